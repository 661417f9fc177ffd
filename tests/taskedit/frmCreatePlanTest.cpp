// The plan dialog driven through its controls, as the task commit shows it.

#include "HangGuard.h"
#include "BareProgramState.h"
#include "DateKeys.h"
#include "platform/fields/DateText.h"
#include "ScriptedPrompter.h"
#include "base/state/ProgramState.h"
#include "taskedit/page/CreatePlanText.h"
#include "taskedit/dialogs/frmCreatePlan.h"
#include "platform/ui/TypedDateEdit.h"

#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The message the task commit sends with the dialog's plan.
QString sent(const frmCreatePlan &dialog)
{
    // The fields after the word are name, description, surveyor, survey date and legal date, so an
    // empty plan gives five bars in a row.
    return MapLinkMessage::CreatePlan(dialog.Plan());
}

// Types into a real dialog as a clerk would, lets it close, then checks the plan it holds through
// the message built from it. run() plans the typing, builds the dialog and shows it; the dialog
// stays in a member afterwards, so a test can still read its result, plan and controls. Expected
// messages therefore cover both the dialog's reading of its fields and the way they are joined.
class frmCreatePlanTest : public ::testing::Test, protected BareProgramState {
protected:
    // Shows a new dialog; fill types into it and presses a button (or none).
    int run(const std::function<void(QDialog *)> &fill, const char *button)
    {
        // Planned before ShowModal, which runs it. Capturing by reference is sound because
        // ShowModal returns before run() does, while fill and button still exist.
        prompter.planDialog([&](QDialog *d) {
            // Shown for real so that focus, clicks and isVisible() behave as they do for a clerk.
            d->show();
            fill(d);
            if (button)
                QTest::mouseClick(d->findChild<QPushButton *>(button), Qt::LeftButton);
            // This value does not decide the outcome: pressing Create still makes ShowModal return
            // 1.
            return 0;
        });
        dialog = std::make_unique<frmCreatePlan>(state);
        return dialog->ShowModal();
    }

    static void type(QDialog *d, const char *name, const QString &text)
    {
        // The name must be the object name of a child of the dialog, as findChild gives null for
        // an unknown one.
        QWidget *box = d->findChild<QWidget *>(name);
        box->setFocus();
        QTest::keyClicks(box, text);
    }

    std::unique_ptr<frmCreatePlan> dialog;
};

TEST_F(frmCreatePlanTest, CreateJoinsTheTrimmedFieldsAndDoublesApostrophes)
{
    const int result = run(
        [](QDialog *d) {
            EXPECT_EQ(d->windowTitle(), "Create Plan");
            EXPECT_FALSE(d->findChild<QPushButton *>("cmdCreate")->isEnabled());
            type(d, "txtPlanName", "  River's Edge ");
            type(d, "txtSurveyorName", "Crew 7");
        },
        "cmdCreate");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog->Result(), 1);
    // The outer blanks go and the apostrophe is doubled for the message, while PlanName() below
    // still gives the single one.
    EXPECT_EQ(sent(*dialog), "CREATEPLAN|River''s Edge||Crew 7||");
    EXPECT_EQ(dialog->PlanName(), "River's Edge");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->findChild<QLineEdit *>("txtSurveyorName")->text(), "Crew 7")
        << "the controls keep their text";
}

TEST_F(frmCreatePlanTest, DatesAndLineBreaksStayInTheirFields)
{
    // Both days are below 13, so a swap of day and month would still be a valid date and shows up
    // only in the text: 4 March must give 03/04/2024.
    const QDate survey(2024, 3, 4);
    const QDate legal(1776, 7, 4);
    run(
        [&](QDialog *d) {
            type(d, "txtPlanName", "Plan 9");
            auto *description = d->findChild<QPlainTextEdit *>("txtDescription");
            description->setFocus();
            QTest::keyClicks(description, "Lot A");
            // Return must add a line to the description, not press a button of the dialog; the
            // break then travels inside the field as "\n".
            QTest::keyClick(description, Qt::Key_Return);
            QTest::keyClicks(description, "Lot B");
            d->findChild<TypedDateEdit *>("dtSurveyDate")->setDate(survey);
            d->findChild<TypedDateEdit *>("dtLegalDate")->setDate(legal);
        },
        "cmdCreate");
    // The dates in the one short form the window shows them in.
    EXPECT_EQ(sent(*dialog), "CREATEPLAN|Plan 9|Lot A\nLot B||03/04/2024|07/04/1776");
}

// Dates typed with slashes, with and without leading zeros, into the blank
// pickers are the dates sent.
TEST_F(frmCreatePlanTest, DatesTypedWithSlashesAreTheDatesSent)
{
    run(
        [](QDialog *d) {
            type(d, "txtPlanName", "Plan 9");
            type(d, "dtSurveyDate", "7/8/2022");
            type(d, "dtLegalDate", "07/09/1999");
        },
        "cmdCreate");
    EXPECT_EQ(sent(*dialog), "CREATEPLAN|Plan 9|||07/08/2022|07/09/1999");
}

// Every way a clerk's keys and clicks reach a picker, in the C and de_DE
// locales: the date typed is the date sent, or it is refused by name and
// Create, pressed again, sends the date the picker kept.
TEST_F(frmCreatePlanTest, EveryWayOfTypingADateSendsTheDateTypedOrIsRefusedByName)
{
    const QDate before(2023, 6, 6);
    // German, French and British short dates put the day before the month, so a picker that
    // followed the locale would read some of these keys differently.
    for (const char *locale : {"C", "de_DE", "fr_FR", "en_GB"}) {
        QLocale::setDefault(QLocale(locale));
        for (const DateKeys &keys : DateKeySequences()) {
            SCOPED_TRACE(std::string(locale) + ": " + keys.name);
            // The messages are compared as a whole list below, so those of the previous key
            // sequence must go first.
            prompter.clear();
            bool refused = false;
            run(
                [&](QDialog *d) {
                    // Keyboard focus needs an active window, and the wait is bounded so that a
                    // missing activation fails the test instead of hanging it.
                    d->activateWindow();
                    EXPECT_TRUE(QTest::qWaitForWindowActive(d, HangGuardMs));
                    type(d, "txtPlanName", "Plan 9");
                    // A known date to fall back on, which shows whether a refused entry leaves the
                    // picker's earlier date in place.
                    d->findChild<TypedDateEdit *>("dtSurveyDate")->setDate(before);
                    keys.hands(d->findChild<QWidget *>("dtSurveyDate"), ClickInto);
                    auto *create = d->findChild<QPushButton *>("cmdCreate");
                    QTest::mouseClick(create, Qt::LeftButton);
                    // An accepted plan closes the dialog, so one still visible after the click was
                    // refused. The second click then sends the date kept.
                    refused = d->isVisible();
                    if (refused)
                        QTest::mouseClick(create, Qt::LeftButton);
                },
                nullptr);
            // An invalid date in the sequence marks keys that must be refused; the plan then
            // carries 6 June 2023.
            const QDate sentDate = keys.date.isValid() ? keys.date : before;
            EXPECT_EQ(sent(*dialog), "CREATEPLAN|Plan 9|||" + CreatePlanText::DateText(sentDate) + "|");
            EXPECT_EQ(refused, !keys.date.isValid());
            EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message),
                      keys.date.isValid() ? QStringList()
                                          : QStringList{"Survey Date must be a date in the form " +
                                                        DateText::ShownForm() + "."});
        }
    }
    // The default locale belongs to the whole process, so later tests would otherwise run under
    // en_GB, the last in the list.
    QLocale::setDefault(QLocale::c());
}

TEST_F(frmCreatePlanTest, ANameOfBlanksKeepsCreateDisabled)
{
    run(
        [](QDialog *d) {
            auto *create = d->findChild<QPushButton *>("cmdCreate");
            type(d, "txtPlanName", "   ");
            EXPECT_FALSE(create->isEnabled());
            // Typed after the three blanks already there, so the Backspace below leaves blanks
            // again and not an empty box.
            type(d, "txtPlanName", "A");
            EXPECT_TRUE(create->isEnabled());
            QTest::keyClick(d->findChild<QLineEdit *>("txtPlanName"), Qt::Key_Backspace);
            EXPECT_FALSE(create->isEnabled());
        },
        "cmdSkip");
    // Skip has a result of its own, 5, and its plan is empty: the blanks in the name box do not
    // reach it.
    EXPECT_EQ(dialog->Result(), 5);
    EXPECT_EQ(sent(*dialog), "CREATEPLAN|||||");
}

TEST_F(frmCreatePlanTest, ClosingByTheFrameIsNoChoice)
{
    const int result = run(
        [](QDialog *d) {
            type(d, "txtPlanName", "Plan");
            d->close();
        },
        nullptr);
    EXPECT_EQ(result, 0);
    // The name was typed but Create was not pressed, so the plan stays empty.
    EXPECT_EQ(sent(*dialog), "CREATEPLAN|||||");
}

TEST_F(frmCreatePlanTest, AFieldSeparatorIsRefusedInEveryTextField)
{
    run(
        [&](QDialog *d) {
            type(d, "txtPlanName", "North|South");
            type(d, "txtDescription", "a|b");
            type(d, "txtSurveyorName", "|Crew");
            // One message for each bar typed, three in all; the letters around it are kept, so
            // "North|South" becomes "NorthSouth".
            EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message).size(), 3);
            EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message).first(),
                      "A plan's properties cannot hold the character \"|\".");
        },
        "cmdCreate");
    EXPECT_EQ(sent(*dialog), "CREATEPLAN|NorthSouth|ab|Crew||");
}

TEST_F(frmCreatePlanTest, TheTextFieldsKeepToTheirLengths)
{
    run(
        [](QDialog *d) {
            // Each text is longer than its field takes: 130 against 128, 260 against 255 and 52
            // against 50. The surplus keys are dropped and the plan is still created.
            type(d, "txtPlanName", QString(130, 'n'));
            type(d, "txtDescription", QString(260, 'd'));
            type(d, "txtSurveyorName", QString(52, 's'));
        },
        "cmdCreate");
    EXPECT_EQ(sent(*dialog),
              "CREATEPLAN|" + QString(128, 'n') + '|' + QString(255, 'd') + '|' + QString(50, 's') + "||");
}

TEST(CreatePlanTextTest, RemovingSeparatorsKeepsTheCursorInPlace)
{
    int position = 4; // after "a|b|"
    // Two of the removed bars stand before the cursor, so it moves from 4 to 2, just after "ab";
    // the last bar lies behind it and does not count.
    EXPECT_EQ(CreatePlanText::WithoutSeparators("a|b|c|", position), "abc");
    EXPECT_EQ(position, 2);
    // A null date becomes an empty field.
    EXPECT_EQ(CreatePlanText::DateText(QDate()), "");
}

} // namespace
