#include "platform/system/ProductInfo.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#ifndef MARROWBY_VERSION_TEXT
#define MARROWBY_VERSION_TEXT "4.2"
#endif

namespace {

QString withSlash(const QString &folder)
{
    return folder.endsWith('/') ? folder : folder + '/';
}

QLabel *addLabel(QVBoxLayout *layout, const QString &name, const QString &text, int pointDelta)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(font.pointSize() + pointDelta);
    label->setFont(font);
    layout->addWidget(label);
    return label;
}

} // namespace

ProductInfo::ProductInfo(const QString &installFolder)
    : m_installFolder(installFolder.isEmpty() ? QCoreApplication::applicationDirPath() : installFolder)
{
}

ProductInfo::~ProductInfo()
{
    CloseSplash();
}

QString ProductInfo::ProductName() const
{
    return QStringLiteral("Marrowby Administrator");
}

QString ProductInfo::VersionText() const
{
    return QStringLiteral(MARROWBY_VERSION_TEXT);
}

QString ProductInfo::InstallFolder() const
{
    return withSlash(QDir::cleanPath(m_installFolder));
}

QString ProductInfo::LegalNotice()
{
    return QStringLiteral("Copyright \u00A9 Brenvik. All rights reserved.");
}

void ProductInfo::ShowSplash(const QString &legalNotice, const QString &projectName)
{
    CloseSplash();
    auto *splash = new QFrame(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    splash->setObjectName("ProductSplash");
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->setFrameShape(QFrame::Box);
    auto *layout = new QVBoxLayout(splash);
    layout->setContentsMargins(24, 24, 24, 24);
    addLabel(layout, "lblProduct", ProductName(), 6);
    addLabel(layout, "lblVersion", "Version " + VersionText(), 0);
    addLabel(layout, "lblProject", projectName, 2);
    addLabel(layout, "lblLegal", legalNotice, -1);
    splash->adjustSize();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        splash->move(screen->availableGeometry().center() - splash->rect().center());
    splash->show();
    QApplication::processEvents();
    m_splash = splash;
}

void ProductInfo::CloseSplash()
{
    if (m_splash)
        m_splash->close();
    m_splash = nullptr;
}
