/*
 * Offers a drop-down list, which the caller fills through cboParents(), and records which of three
 * buttons ended the dialog. Each button goes through finish, which stores the result and the list
 * position before closing, so the caller can read both afterwards.
 */
#include "taskedit/dialogs/frmParentSelector.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

frmParentSelector::frmParentSelector(QWidget *owner)
    : QDialog(owner,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmParentSelector"));
    setWindowTitle(QStringLiteral("Inheritance"));
    setModal(true);
    auto *frame = new QGroupBox(QStringLiteral("Select parent to inherit from:"), this);
    frame->setObjectName(QStringLiteral("fraParents"));
    m_parents = new QComboBox(frame);
    m_parents->setObjectName(QStringLiteral("cboParents"));
    m_parents->setEditable(false);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_parents);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const struct {
        const char *name, *caption;
        int result;
    } kinds[] = {{"cmdOK", "&OK", OK}, {"cmdSkip", "&Skip", Skip}, {"cmdCancel", "&Cancel", Cancel}};
    for (const auto &kind : kinds) {
        auto *button = new QPushButton(QString::fromLatin1(kind.caption), this);
        button->setObjectName(QString::fromLatin1(kind.name));
        buttons->addWidget(button);
        // Copied by value because the lambda outlives both the loop and the local array kinds.
        const int result = kind.result;
        // Only OK passes on the list position, which is -1 when the list is empty.
        connect(button, &QPushButton::clicked, this,
                [this, result] { finish(result, result == OK ? m_parents->currentIndex() : -1); });
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Skip ends in accept() just as OK does, so the dialog code cannot tell them apart; Result() can.
void frmParentSelector::finish(int result, int index)
{
    m_result = result;
    m_selectedIndex = index;
    result == Cancel ? reject() : accept();
}
