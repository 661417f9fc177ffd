/*
 * Builds the dialog from the caller's texts and object names and records which button ended it.
 * The list starts empty; the caller fills it through List() and afterwards reads the choice there
 * and the outcome from Result().
 */
#include "platform/ui/ListChoiceDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ListChoiceDialog::ListChoiceDialog(const Parts &parts, QWidget *owner)
    : QDialog(owner,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(parts.objectName);
    setWindowTitle(parts.caption);
    setModal(true);
    m_frame = new QGroupBox(parts.frameCaption, this);
    m_frame->setObjectName(parts.frameName);
    m_list = new QComboBox(m_frame);
    m_list->setObjectName(parts.listName);
    m_list->setEditable(false);
    auto *frameLayout = new QVBoxLayout(m_frame);
    frameLayout->addWidget(m_list);
    m_ok = new QPushButton(parts.okCaption, this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_cancel = new QPushButton(parts.cancelCaption, this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_frame);
    layout->addLayout(buttons);
    // The layout holds the dialog at its size hint, so it follows its contents and the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, &ListChoiceDialog::cmdCancel_Click);
}

void ListChoiceDialog::cmdOK_Click()
{
    // Set before accept() ends the dialog, so the code is ready for whoever waited on it. After a
    // Cancel, Result() gives 2 where exec() gives 0.
    m_result = DialogResult::OK;
    accept();
}

void ListChoiceDialog::cmdCancel_Click()
{
    m_result = DialogResult::Cancel;
    reject();
}
