/*
 * Asks the user to choose one common area out of database rows and hands back its id and PIN.
 * SelectCondoCommonParcel turns the rows into entries, fills the list from them, runs the dialog
 * and maps the chosen list position back to an entry. The button handlers only set the result and
 * hide the dialog, which ends the modal run.
 */
#include "taskedit/frmCondo.h"

#include "base/ProgramState.h"
#include "platform/Prompter.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

frmCondo::frmCondo(ProgramState &state, QWidget *parent)
    : QDialog(parent), m_state(state), m_cboCondoCommonArea(new QComboBox(this)),
      m_cmdOK(new QPushButton(QStringLiteral("OK"), this)),
      m_cmdCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("frmCondo"));
    setWindowTitle(QStringLiteral("Parent Condo Common Parcel"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    m_cboCondoCommonArea->setObjectName(QStringLiteral("cboCondoCommonArea"));
    m_cboCondoCommonArea->setEditable(false);
    m_cboCondoCommonArea->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *frame = new QGroupBox(QStringLiteral("Select Parent Condo Common Parcel:"), this);
    frame->setObjectName(QStringLiteral("fraCondoCommonArea"));
    auto *inFrame = new QVBoxLayout(frame);
    inFrame->addWidget(m_cboCondoCommonArea);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_cmdOK, &QPushButton::clicked, this, &frmCondo::cmdOK_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmCondo::cmdCancel_Click);
}

long frmCondo::SelectCondoCommonParcel(QWidget *owner, const QList<QSqlRecord> *rows, long &parentId,
                                       QString &parentPin)
{
    // Cleared before the early returns, so a second call does not keep the entries of the first.
    m_cboCondoCommonArea->clear();
    m_entries.clear();
    if (!rows || rows->isEmpty())
        return 0;
    m_entries = CondoCommonAreaList::Entries(m_state, *rows);
    if (m_entries.isEmpty())
        return 0;
    // Items are added in the order of m_entries, so a list position is also an index into
    // m_entries; sorting or filtering the list alone would break the lookup below.
    for (const auto &entry : m_entries)
        m_cboCondoCommonArea->addItem(entry.text, qlonglong(entry.id));
    m_cboCondoCommonArea->setCurrentIndex(0);
    // setParent without flags would make the dialog a plain child widget inside the owner, so its
    // present window flags are passed along.
    if (owner && owner != parentWidget())
        setParent(owner, windowFlags());
    m_state.prompter->execDialog(this);
    const int chosen = m_cboCondoCommonArea->currentIndex();
    if (m_result == 1 && chosen >= 0) {
        parentId = m_entries.at(chosen).id;
        parentPin = m_entries.at(chosen).pin;
    } else {
        parentId = -1;
        parentPin.clear();
    }
    return m_result;
}

void frmCondo::cmdOK_Click()
{
    m_result = 1;
    hide();
}

void frmCondo::cmdCancel_Click()
{
    m_result = 2;
    hide();
}
