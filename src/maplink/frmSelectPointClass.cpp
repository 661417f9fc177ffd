#include "maplink/frmSelectPointClass.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kPlaceholder = QStringLiteral("<PointType>");
}

frmSelectPointClass::frmSelectPointClass(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmSelectPointClass"));
    setWindowTitle(QStringLiteral("Select <PointType> Class Type"));
    setModal(true);
    m_frame = new QGroupBox(QStringLiteral("Select <PointType> Class Type:"), this);
    m_frame->setObjectName(QStringLiteral("fraClassCode"));
    m_classes = new QComboBox(m_frame);
    m_classes->setObjectName(QStringLiteral("cboPointClassType"));
    m_classes->setEditable(false);
    auto *frameLayout = new QVBoxLayout(m_frame);
    frameLayout->addWidget(m_classes);
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_frame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_ok, &QPushButton::clicked, this, &frmSelectPointClass::cmdOK_Click);
    connect(m_cancel, &QPushButton::clicked, this, &frmSelectPointClass::cmdCancel_Click);
    connect(m_classes, &QComboBox::currentIndexChanged, this, [this] { updateOk(); });
    updateOk();
}

void frmSelectPointClass::SetPointType(const QString &typeText)
{
    setWindowTitle(windowTitle().replace(kPlaceholder, typeText));
    m_frame->setTitle(m_frame->title().replace(kPlaceholder, typeText));
}

void frmSelectPointClass::AddClass(const QString &name, long code)
{
    const QSignalBlocker quiet(m_classes);
    m_classes->addItem(name, qlonglong(code));
    m_classes->setCurrentIndex(-1);
    updateOk();
}

void frmSelectPointClass::SelectClass(int index)
{
    m_classes->setCurrentIndex(index);
    updateOk();
}

bool frmSelectPointClass::SelectedCode(long &code) const
{
    if (m_classes->currentIndex() < 0)
        return false;
    code = static_cast<long>(m_classes->currentData().toLongLong());
    return true;
}

void frmSelectPointClass::updateOk()
{
    m_ok->setEnabled(m_classes->currentIndex() >= 0);
}

void frmSelectPointClass::cmdOK_Click()
{
    if (m_classes->currentIndex() < 0)
        return;
    m_result = DialogResult::OK;
    accept();
}

void frmSelectPointClass::cmdCancel_Click()
{
    m_result = DialogResult::Cancel;
    reject();
}
