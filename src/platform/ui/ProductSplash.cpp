/*
 * Builds a frameless window of four centred labels, shows it in the middle of the primary screen
 * and keeps a guarded pointer to it. Show can be called again: it closes the splash before it
 * first.
 */
#include "platform/ui/ProductSplash.h"

#include "platform/system/ProductInfo.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The point size is relative to the label's default font, so 6 enlarges a 10 point font to 16 and
// -1 makes it 9.
QLabel *addSplashLabel(QVBoxLayout *layout, const QString &name, const QString &text, int pointDelta)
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

ProductSplash::~ProductSplash()
{
    Close();
}

void ProductSplash::Show(const ProductInfo &product, const QString &legalNotice, const QString &projectName)
{
    Close();
    auto *splash = new QFrame(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    splash->setObjectName("ProductSplash");
    // Closing also deletes the window; the QPointer then turns null by itself, even when something
    // else closed it.
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->setFrameShape(QFrame::Box);
    auto *layout = new QVBoxLayout(splash);
    layout->setContentsMargins(24, 24, 24, 24);
    addSplashLabel(layout, "lblProduct", product.ProductName(), 6);
    addSplashLabel(layout, "lblVersion", "Version " + product.VersionText(), 0);
    addSplashLabel(layout, "lblProject", projectName, 2);
    addSplashLabel(layout, "lblLegal", legalNotice, -1);
    splash->adjustSize();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        splash->move(screen->availableGeometry().center() - splash->rect().center());
    splash->show();
    // Lets the splash be painted now, as the caller may go on working without returning to the
    // event loop.
    QApplication::processEvents();
    m_splash = splash;
}

void ProductSplash::Close()
{
    if (m_splash)
        m_splash->close();
    m_splash = nullptr;
}
