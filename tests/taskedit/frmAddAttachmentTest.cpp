// The one-attachment dialog and the attachment file chooser: captions,
// what the dialog gives back, when OK is open, the empty-path question, and
// the folder the chooser opens in.

#include "BareProgramState.h"
#include "ScriptedPrompter.h"

#include "base/state/ProgramState.h"
#include "taskedit/dialogs/AttachmentFileChoice.h"
#include "taskedit/dialogs/frmAddAttachment.h"
#include "platform/ui/TypedDateEdit.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives the attachment dialog and the file chooser without a user. show() plans a callback with
// the prompter, which receives the dialog when ShowDialog would display it, sets its fields,
// clicks its buttons and hands back the dialog's result. Tests then compare that result, the
// caption and the record the dialog was given, which changes on OK and stays as it was on Cancel.
// Answers to further questions, such as a file or a Yes or No, have to be planned before the
// dialog runs.
class AddAttachmentDialog : public ::testing::Test, protected BareProgramState {
protected:
    // Runs the dialog, handing it to drive before it would be shown.
    int show(bool isTask, QVariantMap &record, std::function<void(QDialog *)> drive)
    {
        // The caption is copied while the dialog is open, because the dialog is a local object and
        // gone once show() returns.
        prompter.planDialog([this, drive](QDialog *d) {
            caption = d->windowTitle();
            drive(d);
            return d->result();
        });
        frmAddAttachment dialog(state);
        return dialog.ShowDialog(isTask, types, record);
    }

    // Finds a widget by its Qt object name and type. A wrong name gives null, which the callers
    // use unchecked, so renaming a widget in the dialog means renaming it here too.
    template <typename T> static T *child(QDialog *d, const char *name) { return d->findChild<T *>(name); }
    static void click(QDialog *d, const char *name) { child<QPushButton>(d, name)->click(); }

    // The order matters: tests pick types by index, so index 1 is "Survey plat" with id 7.
    QList<TaskTypes::Entry> types{{"Deed", 4}, {"Survey plat", 7}};
    QString caption;
};

TEST_F(AddAttachmentDialog, AddingStartsTodayWithTheFirstTypeAndAnswersAllFiveItems)
{
    QVariantMap record;
    // This is the answer the Browse button gets later; without a planned file the chooser counts
    // as cancelled.
    prompter.planFile("/tmp/plat.pdf");
    const int result = show(true, record, [](QDialog *d) {
        EXPECT_FALSE(child<QPushButton>(d, "cmdOK")->isEnabled()) << "no name yet";
        EXPECT_EQ(child<QComboBox>(d, "cboType")->currentText(), "Deed");
        EXPECT_EQ(child<TypedDateEdit>(d, "dtDate")->date(), QDate::currentDate());
        child<QLineEdit>(d, "txtName")->setText("Plat, O'Neill's");
        child<QComboBox>(d, "cboType")->setCurrentIndex(1);
        // Browse comes before OK, as OK with an empty path would bring up the question about the
        // missing file.
        click(d, "cmdBrowse");
        click(d, "cmdOK");
    });
    EXPECT_EQ(caption, "Add Task Attachment");
    ASSERT_EQ(result, 1);
    EXPECT_EQ(record.value("AttachName").toString(), "Plat, O'Neill's");
    EXPECT_EQ(record.value("AttachType").toString(), "Survey plat");
    EXPECT_EQ(record.value("AttachTypeID").toLongLong(), 7);
    EXPECT_EQ(record.value("AttachDate").toString(), QDate::currentDate().toString("MM/dd/yyyy"));
    // The path is stored with the platform's own separators, so the expected value is converted in
    // the same way.
    EXPECT_EQ(record.value("AttachPath").toString(), QDir::toNativeSeparators("/tmp/plat.pdf"));
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::YesNo).isEmpty()) << "a path was given";
}

TEST_F(AddAttachmentDialog, EditingFillsFromTheRecordWithoutATypeId)
{
    // The record has no AttachTypeID. The dialog finds "Survey plat" by its text and adds the id 7
    // on OK, which turns the four items into five.
    QVariantMap record{{"AttachName", "Deed 1998"},
                       {"AttachType", "Survey plat"},
                       {"AttachDate", "03/05/1998"},
                       {"AttachPath", "/docs/deed.pdf"}};
    const int result = show(false, record, [](QDialog *d) {
        EXPECT_EQ(child<QLineEdit>(d, "txtName")->text(), "Deed 1998");
        EXPECT_EQ(child<QComboBox>(d, "cboType")->currentText(), "Survey plat");
        EXPECT_EQ(child<TypedDateEdit>(d, "dtDate")->date(), QDate(1998, 3, 5));
        EXPECT_EQ(child<QLineEdit>(d, "txtLocation")->text(), "/docs/deed.pdf");
        EXPECT_TRUE(child<QPushButton>(d, "cmdOK")->isEnabled());
        child<TypedDateEdit>(d, "dtDate")->setDate(QDate(2001, 12, 31));
        click(d, "cmdOK");
    });
    EXPECT_EQ(caption, "Edit Parcel Attachment");
    ASSERT_EQ(result, 1);
    EXPECT_EQ(record.value("AttachTypeID").toLongLong(), 7);
    EXPECT_EQ(record.value("AttachDate").toString(), "12/31/2001") << "the time of day is not kept";
    EXPECT_EQ(record.size(), 5);
}

TEST_F(AddAttachmentDialog, AnUnknownTypeOpensWithTheFirstAndAnUnreadableDateThrows)
{
    // "Gone" is not among the types, so the list falls back to its first entry rather than opening
    // without a choice.
    QVariantMap record{{"AttachName", "Old"}, {"AttachType", "Gone"}, {"AttachDate", "01/02/2003"}};
    show(true, record, [](QDialog *d) {
        EXPECT_EQ(child<QComboBox>(d, "cboType")->currentText(), "Deed");
        click(d, "cmdCancel");
    });
    // The date is read inside ShowDialog, and the exception reaches the caller. The dialog is
    // therefore called directly, with no callback planned.
    QVariantMap bad{{"AttachName", "Old"}, {"AttachType", "Deed"}, {"AttachDate", "not a date"}};
    frmAddAttachment dialog(state);
    EXPECT_THROW(dialog.ShowDialog(true, types, bad), std::exception);
}

TEST_F(AddAttachmentDialog, OKIsClosedWhileTheNameOrTheTypeIsBlankButNotForAnEmptyPath)
{
    // Added as the third type, index 2, to have an entry that can be chosen but whose text is
    // blank.
    types << TaskTypes::Entry{"   ", 9};
    QVariantMap record;
    show(true, record, [](QDialog *d) {
        auto *ok = child<QPushButton>(d, "cmdOK");
        auto *name = child<QLineEdit>(d, "txtName");
        // OK is re-evaluated at every change of the name or type, so each check follows its change
        // directly, without a click in between.
        name->setText("   ");
        EXPECT_FALSE(ok->isEnabled()) << "blanks alone are blank";
        name->setText("Deed");
        EXPECT_TRUE(ok->isEnabled()) << "an empty path does not close it";
        child<QComboBox>(d, "cboType")->setCurrentIndex(2);
        EXPECT_FALSE(ok->isEnabled()) << "a blank type";
        child<QComboBox>(d, "cboType")->setCurrentIndex(0);
        EXPECT_TRUE(ok->isEnabled());
        click(d, "cmdCancel");
    });
}

TEST_F(AddAttachmentDialog, OKWithoutAPathAsksFirst)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        prompter.clear();
        // Answers the question that OK raises when the path is empty.
        prompter.planYesNo(yes);
        QVariantMap record;
        bool stayedOpen = false;
        const int result = show(true, record, [&stayedOpen](QDialog *d) {
            child<QLineEdit>(d, "txtName")->setText("No file");
            click(d, "cmdOK");
            // The result stays 0 until OK or Cancel closes the dialog, so 0 right after the click
            // means that No kept it open.
            stayedOpen = d->result() == 0;
            if (stayedOpen) {
                EXPECT_EQ(child<QLineEdit>(d, "txtName")->text(), "No file") << "input kept";
                // Closes the dialog that No left open; the result is then 2 and not 0.
                click(d, "cmdCancel");
            }
        });
        EXPECT_EQ(
            prompter.textsOf(ScriptedPrompter::Kind::YesNo),
            QStringList{"The attachment does not have a file path specified.\r\nDo you want to save the "
                        "attachment?"});
        EXPECT_EQ(stayedOpen, !yes);
        // The dialog answers 1 for OK and 2 for Cancel, not Qt's own 0 for a rejected dialog.
        EXPECT_EQ(result, yes ? 1 : 2);
        // This holds for both answers, since a missing item reads as empty text too. The next
        // check tells them apart: after Yes the record is filled, after No it is still empty.
        EXPECT_EQ(record.value("AttachPath").toString(), QString());
        EXPECT_EQ(record.isEmpty(), !yes);
    }
}

TEST_F(AddAttachmentDialog, CancelLeavesTheRecordAsItWas)
{
    // The path is an empty item, not a missing one, and comparing whole maps would notice if
    // Cancel added, dropped or altered an item.
    const QVariantMap before{
        {"AttachName", "Deed"}, {"AttachType", "Deed"}, {"AttachDate", "03/05/1998"}, {"AttachPath", ""}};
    QVariantMap record = before;
    const int result = show(true, record, [](QDialog *d) {
        child<QLineEdit>(d, "txtName")->setText("Changed");
        click(d, "cmdCancel");
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(record, before);
}

class SelectAttachment : public ::testing::Test, protected BareProgramState {};

TEST_F(SelectAttachment, OpensInTheAttachmentsFolderOnlyWhenItExists)
{
    QTemporaryDir home;
    // The three folders are one that exists, one never created and an empty setting. The last two
    // must both open the chooser without a start folder.
    for (const QString &base : {home.path(), home.filePath("missing"), QString()}) {
        state.attachmentsBaseDir = base;
        // No file is planned, so each call ends as cancelled, but the prompter still notes the
        // folder it was asked to open.
        modUtilities::SelectAttachment(state, nullptr);
    }
    EXPECT_EQ(prompter.fileDirs(), (QStringList{home.path(), QString(), QString()}));
    EXPECT_EQ(prompter.shown().first().caption, "Select An Attachment");
}

TEST_F(SelectAttachment, AnswersTheChosenPathOrNothingOnCancel)
{
    // One planned file serves one call, so the second call below finds none and gets the cancelled
    // answer.
    prompter.planFile("/srv/docs/a.pdf");
    EXPECT_EQ(modUtilities::SelectAttachment(state, nullptr), QDir::toNativeSeparators("/srv/docs/a.pdf"));
    EXPECT_EQ(modUtilities::SelectAttachment(state, nullptr), QString()) << "cancelled";
    EXPECT_TRUE(prompter.texts().filter("Error").isEmpty());
}

} // namespace
