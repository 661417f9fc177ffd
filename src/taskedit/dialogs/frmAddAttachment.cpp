/*
 * Builds the attachment dialog in code, fills it from a record or with defaults in ShowDialog, and
 * reads the controls back through Record. Changes to the name, type, date or file run EnableOK,
 * which decides whether OK can be pressed. m_result carries the answer from the button handlers to
 * ShowDialog: it is zeroed just before the dialog runs, and only the value 1 lets the caller's map
 * be replaced.
 */
#include "taskedit/dialogs/frmAddAttachment.h"

#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"
#include "platform/system/ProgramError.h"
#include "platform/ui/Prompter.h"
#include "platform/system/RegionalDate.h"
#include "platform/ui/TypedDateEdit.h"
#include "taskedit/dialogs/AttachmentFileChoice.h"
#include "taskedit/dialogs/CtAttachmentList.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

frmAddAttachment::frmAddAttachment(ProgramState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName("frmAddAttachment");
    setWindowTitle("Attachment");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto *layout = new QVBoxLayout(this);
    auto *frame = new QGroupBox("Attachment:", this);
    frame->setObjectName("fraAttachment");
    auto *grid = new QGridLayout(frame);
    auto label = [frame, grid](const char *name, const char *text, int row) {
        auto *l = new QLabel(text, frame);
        l->setObjectName(name);
        grid->addWidget(l, row, 0);
    };
    label("lblName", "Name:", 0);
    m_txtName = new QLineEdit(frame);
    m_txtName->setObjectName("txtName");
    grid->addWidget(m_txtName, 0, 1, 1, 2);
    label("lblType", "Type:", 1);
    m_cboType = new QComboBox(frame);
    m_cboType->setObjectName("cboType");
    grid->addWidget(m_cboType, 1, 1, 1, 2);
    label("lblDate", "Date:", 2);
    m_dtDate = new TypedDateEdit(frame);
    m_dtDate->setObjectName("dtDate");
    m_dtDate->setCalendarPopup(true);
    grid->addWidget(m_dtDate, 2, 1, 1, 2);
    label("lblLocation", "File:", 3);
    m_txtLocation = new QLineEdit(frame);
    m_txtLocation->setObjectName("txtLocation");
    // The file box takes one column where the boxes above span two, which leaves column 2 for the
    // browse button.
    grid->addWidget(m_txtLocation, 3, 1);
    auto *browse = new QPushButton(frame);
    browse->setObjectName("cmdBrowse");
    browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    grid->addWidget(browse, 3, 2);
    layout->addWidget(frame);
    auto *buttons = new QHBoxLayout;
    m_cmdOK = new QPushButton("OK", this);
    m_cmdOK->setObjectName("cmdOK");
    m_cmdOK->setEnabled(false);
    auto *cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    buttons->addStretch(1);
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(m_txtName, &QLineEdit::textChanged, this, &frmAddAttachment::EnableOK);
    connect(m_txtLocation, &QLineEdit::textChanged, this, &frmAddAttachment::EnableOK);
    connect(m_dtDate, &TypedDateEdit::dateChanged, this, &frmAddAttachment::EnableOK);
    connect(m_dtDate, &TypedDateEdit::Refused, this,
            [this](const QString &refusal) { modMessaging::ShowWarning(m_state, refusal, "Invalid Value"); });
    connect(m_cboType, &QComboBox::currentIndexChanged, this, &frmAddAttachment::EnableOK);
    connect(m_cboType, &QComboBox::editTextChanged, this, &frmAddAttachment::EnableOK);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmAddAttachment::cmdOK_Click);
    connect(browse, &QPushButton::clicked, this, &frmAddAttachment::cmdBrowse_Click);
    connect(cancel, &QPushButton::clicked, this, [this] {
        // ShowDialog reads m_result and not the dialog's return code, so it has to be set along
        // with done.
        m_result = 2;
        done(2);
    });
}

void frmAddAttachment::EnableOK()
{
    // Disabling first means that the early return below leaves OK off. A name or type made only of
    // spaces counts as empty. The file path is not tested here; cmdOK_Click asks about an empty
    // one.
    m_cmdOK->setEnabled(false);
    if (m_txtName->text().trimmed().isEmpty() || m_cboType->currentText().trimmed().isEmpty())
        return;
    if (m_dtDate->date().isValid())
        m_cmdOK->setEnabled(true);
}

QVariantMap frmAddAttachment::Record() const
{
    QVariantMap record;
    // The name is stored as typed; EnableOK trims it only for its test.
    record["AttachName"] = m_txtName->text();
    record["AttachType"] = m_cboType->currentText();
    // With no type selected the index is -1 and the id becomes 0; otherwise the id is the item
    // data ShowDialog attached to the entry.
    record["AttachTypeID"] = m_cboType->currentIndex() >= 0 ? QVariant(m_cboType->currentData().toLongLong())
                                                            : QVariant(qlonglong(0));
    // The date is kept as text, and ShowDialog reads such text back through DateAttached when a
    // record is edited.
    record["AttachDate"] = RegionalDate::Text(m_dtDate->date());
    record["AttachPath"] = m_txtLocation->text();
    return record;
}

void frmAddAttachment::cmdOK_Click()
{
    // The date as typed; one refused keeps the dialog open.
    if (!m_dtDate->Commit())
        return;
    // Answering no returns to the open dialog with m_result still 0, so the user can add a path.
    if (m_txtLocation->text().isEmpty() &&
        !modMessaging::AskYesNo(m_state, "The attachment does not have a file path specified.\r\nDo you want "
                                         "to save the attachment?"))
        return;
    m_result = 1;
    done(1);
}

void frmAddAttachment::cmdBrowse_Click()
{
    const QString path = modUtilities::SelectAttachment(m_state, this);
    // A cancelled or failed choice comes back empty and leaves the path already in the box.
    if (!path.isEmpty())
        m_txtLocation->setText(path);
}

int frmAddAttachment::ShowDialog(bool isTask, const QList<TaskTypes::Entry> &types, QVariantMap &attachment)
{
    m_cboType->clear();
    for (const TaskTypes::Entry &t : types)
        m_cboType->addItem(t.text, qlonglong(t.itemData));
    // Qt selects the first item added to an empty combo box; this undoes that, so an entry is
    // selected only by the steps below.
    m_cboType->setCurrentIndex(-1);
    QString caption;
    // An empty map is the sign for adding, so a record to edit must hold at least one item.
    if (attachment.isEmpty()) {
        caption = "Add ";
        m_dtDate->setDate(QDate::currentDate());
    } else {
        caption = "Edit ";
        m_txtName->setText(attachment.value("AttachName").toString());
        // The type is matched by its text, including case, and not by its id. Without a match
        // findText returns -1, and the fallback below selects the first type.
        m_cboType->setCurrentIndex(m_cboType->findText(attachment.value("AttachType").toString(),
                                                       Qt::MatchExactly | Qt::MatchCaseSensitive));
        const QString dateText = attachment.value("AttachDate").toString();
        const QDateTime when = CtAttachmentList::DateAttached(dateText);
        // This throws before the dialog is shown and before the caller's map is touched.
        if (!when.isValid())
            throw ProgramError::With(ErrorNumber::TypeMismatch, "\"" + dateText + "\" is not a date");
        m_dtDate->setDate(when.date());
        m_txtLocation->setText(attachment.value("AttachPath").toString());
    }
    // Applies to a new attachment and to an unmatched type alike; with an empty type list the
    // index stays -1 and EnableOK keeps OK disabled.
    if (m_cboType->currentIndex() < 0 && m_cboType->count() > 0)
        m_cboType->setCurrentIndex(0);
    setWindowTitle(caption + (isTask ? "Task Attachment" : "Parcel Attachment"));
    // Setting a control to the value it already holds emits no change signal, so the state of OK
    // is settled explicitly here.
    EnableOK();
    // Closing the dialog without either button leaves this 0, which clears any answer from an
    // earlier call.
    m_result = 0;
    m_state.prompter->execDialog(this);
    if (m_result != 1)
        return m_result;
    attachment = Record();
    return 1;
}
