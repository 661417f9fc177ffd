/*
 * Collects a plan's name, description, surveyor and two dates and keeps them as a CreatePlanInfo
 * for the caller. The text boxes are cleaned as they change: the field separator is taken out at
 * once, and the Create button follows the cleaned name. Create commits both date pickers, copies
 * the fields, sets the result and hides the dialog; Skip empties the fields and hides it. The
 * caller reads result and plan once ShowModal has returned.
 */
#include "taskedit/dialogs/frmCreatePlan.h"

#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/TypedDateEdit.h"
#include "taskedit/page/CreatePlanText.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

const int kNameLimit = 128;
// QPlainTextEdit has no length limit of its own, so fitDescription applies this one by hand; the
// other two go to setMaxLength.
const int kDescriptionLimit = 255;
const int kSurveyorLimit = 50;
const QDate kFirstDate(1776, 7, 4);
const QDate kLastDate(9999, 12, 31);

} // namespace

// makeDatePicker is static, so it can run in the initializer list while the dialog is still being
// built.
frmCreatePlan::frmCreatePlan(ProgramState &state, QWidget *parent)
    : QDialog(parent), m_state(state), m_txtPlanName(new QLineEdit(this)),
      m_txtDescription(new QPlainTextEdit(this)), m_txtSurveyorName(new QLineEdit(this)),
      m_dtSurveyDate(makeDatePicker(QStringLiteral("dtSurveyDate"), QStringLiteral("Survey Date"), this)),
      m_dtLegalDate(makeDatePicker(QStringLiteral("dtLegalDate"), QStringLiteral("Legal Date"), this)),
      m_cmdCreate(new QPushButton(QStringLiteral("&Create"), this)),
      m_cmdSkip(new QPushButton(QStringLiteral("&Skip"), this))
{
    setObjectName(QStringLiteral("frmCreatePlan"));
    setWindowTitle(QStringLiteral("Create Plan"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    m_txtPlanName->setObjectName(QStringLiteral("txtPlanName"));
    m_txtPlanName->setMaxLength(kNameLimit);
    m_txtDescription->setObjectName(QStringLiteral("txtDescription"));
    // Without this the Tab key would put a tab character into the description instead of moving on
    // to the surveyor name.
    m_txtDescription->setTabChangesFocus(true);
    m_txtSurveyorName->setObjectName(QStringLiteral("txtSurveyorName"));
    m_txtSurveyorName->setMaxLength(kSurveyorLimit);
    m_cmdCreate->setObjectName(QStringLiteral("cmdCreate"));
    m_cmdCreate->setEnabled(false);
    m_cmdSkip->setObjectName(QStringLiteral("cmdSkip"));

    auto *frame = new QGroupBox(QStringLiteral("Plan Properties:"), this);
    frame->setObjectName(QStringLiteral("fraPlanProperties"));
    auto *form = new QFormLayout(frame);
    form->addRow(QStringLiteral("Name:"), m_txtPlanName);
    form->addRow(QStringLiteral("Description:"), m_txtDescription);
    form->addRow(QStringLiteral("Surveryor Name:"), m_txtSurveyorName);
    form->addRow(QStringLiteral("Survey Date:"), m_dtSurveyDate);
    form->addRow(QStringLiteral("Legal Date:"), m_dtLegalDate);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdCreate);
    buttons->addWidget(m_cmdSkip);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(m_txtPlanName, m_txtDescription);
    setTabOrder(m_txtDescription, m_txtSurveyorName);
    setTabOrder(m_txtSurveyorName, m_dtSurveyDate);
    setTabOrder(m_dtSurveyDate, m_dtLegalDate);
    setTabOrder(m_dtLegalDate, m_cmdCreate);
    setTabOrder(m_cmdCreate, m_cmdSkip);

    connect(m_txtPlanName, &QLineEdit::textChanged, this, [this] {
        // The order matters: the button is judged on the text that refuseSeparator leaves. A lone
        // "|" typed into an empty box is taken out first, so Create stays disabled.
        refuseSeparator(m_txtPlanName);
        txtPlanName_Change();
    });
    connect(m_txtSurveyorName, &QLineEdit::textChanged, this, [this] { refuseSeparator(m_txtSurveyorName); });
    for (TypedDateEdit *picker : {m_dtSurveyDate, m_dtLegalDate})
        connect(picker, &TypedDateEdit::Refused, this, [this](const QString &refusal) {
            modMessaging::ShowWarning(m_state, refusal, "Invalid Value");
        });
    connect(m_txtDescription, &QPlainTextEdit::textChanged, this, &frmCreatePlan::fitDescription);
    connect(m_cmdCreate, &QPushButton::clicked, this, &frmCreatePlan::cmdCreate_Click);
    connect(m_cmdSkip, &QPushButton::clicked, this, &frmCreatePlan::cmdSkip_Click);
}

TypedDateEdit *frmCreatePlan::makeDatePicker(const QString &name, const QString &caption, QWidget *parent)
{
    auto *picker = new TypedDateEdit(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->AllowBlank(kFirstDate, kLastDate);
    picker->SetBlank();
    picker->SetCaption(caption);
    return picker;
}

QDate frmCreatePlan::PickedDate(const TypedDateEdit *picker)
{
    return picker->ShownDate();
}

int frmCreatePlan::ShowModal()
{
    m_state.prompter->execDialog(this);
    return m_result;
}

QString frmCreatePlan::PlanName() const
{
    return m_txtPlanName->text().trimmed();
}

void frmCreatePlan::txtPlanName_Change()
{
    // Trimmed, so a name made of spaces alone does not enable Create.
    m_cmdCreate->setEnabled(!m_txtPlanName->text().trimmed().isEmpty());
}

// The check stops at the first refusal: a refused survey date leaves the legal date uncommitted,
// and m_plan and m_result as they were.
void frmCreatePlan::cmdCreate_Click()
{
    // The dates as typed; one refused keeps the dialog open.
    if (!m_dtSurveyDate->Commit() || !m_dtLegalDate->Commit())
        return;
    m_plan = {m_txtPlanName->text(), m_txtDescription->toPlainText(), m_txtSurveyorName->text(),
              CreatePlanText::DateText(PickedDate(m_dtSurveyDate)),
              CreatePlanText::DateText(PickedDate(m_dtLegalDate))};
    m_result = 1;
    hide();
}

void frmCreatePlan::cmdSkip_Click()
{
    // Keeps Plan() empty for a skipped plan, whatever the boxes still hold.
    m_plan = {};
    m_result = 5;
    hide();
}

void frmCreatePlan::refuseSeparator(QLineEdit *box)
{
    if (!box->text().contains(CreatePlanText::FieldSeparator))
        return;
    int position = box->cursorPosition();
    const QString kept = CreatePlanText::WithoutSeparators(box->text(), position);
    {
        // setText would emit textChanged and run this handler again from within itself. It also
        // moves the cursor to the end, so the position is put back afterwards.
        const QSignalBlocker block(box);
        box->setText(kept);
        box->setCursorPosition(position);
    }
    // The message comes last, when the box already holds the cleaned text and emits its signals
    // again.
    showRefusal();
}

// Applies both rules of the description in one pass: separators are taken out first, then the rest
// is cut to the limit. A pasted text of 300 characters without a separator is cut to its first 255
// with no message; only a separator brings one up.
void frmCreatePlan::fitDescription()
{
    const QString text = m_txtDescription->toPlainText();
    const bool refused = text.contains(CreatePlanText::FieldSeparator);
    if (!refused && text.size() <= kDescriptionLimit)
        return;
    int position = m_txtDescription->textCursor().position();
    const QString kept = CreatePlanText::WithoutSeparators(text, position).left(kDescriptionLimit);
    {
        const QSignalBlocker block(m_txtDescription);
        m_txtDescription->setPlainText(kept);
        QTextCursor cursor = m_txtDescription->textCursor();
        // setPlainText puts the cursor at the start, and the saved position may lie past the cut:
        // 300 becomes 255 here.
        cursor.setPosition(qMin(position, int(kept.size())));
        m_txtDescription->setTextCursor(cursor);
    }
    if (refused)
        showRefusal();
}

void frmCreatePlan::showRefusal()
{
    modMessaging::ShowInfo(m_state, QStringLiteral("A plan's properties cannot hold the character \"|\"."));
}
