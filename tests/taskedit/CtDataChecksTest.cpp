// The data checks of a composed task: the required values of new children,
// and whether a parcel number is in use.

#include "TaskPageFixture.h"

#include "platform/fields/FieldDefinitions.h"

#include <gtest/gtest.h>

namespace {

// Every test runs once on SQLite and once on PostgreSQL. The tests don't check the rows of the
// grid itself: row() fills a separate array, check() hands it to the page's IsTaskDataValid, and
// the prompter shows what the user would have been told.
class CtDataChecks : public TaskPageFixture, public ::testing::WithParamInterface<SampleBackend> {
protected:
    SampleBackend Backend() const override { return GetParam(); }

    void pageStarted() override
    {
        // Only these fields ask for a value in the tests: Legal is required,
        // the PIN takes no Null.
        for (const FieldDefinitionPtr &field : *state.parcelFields) {
            // The demands of all fields are lifted first, so that no other field of the sample can
            // add a message of its own.
            field->setAllowsNull(true);
            field->setRequired(false);
        }
        state.parcelFields->ItemByName("PIN")->setAllowsNull(false);
        state.parcelFields->ItemByName("LEGAL")->setRequired(true);
        // The array is as wide as the grid's rows, so the column indexes in ctGridCols hold for it
        // too.
        task = GridArray(rows().ColumnCount());
    }

    // Gives -1 for a field without a column. row() passes the result on unchecked, so the names
    // given to it must be those of grid columns.
    long col(const QString &dataField)
    {
        for (int c = 0; c < editor->Grid().Columns().size(); ++c)
            if (editor->Grid().Columns()[c].dataField == dataField)
                return c;
        return -1;
    }

    // Appends a row: role, transaction and the named field values.
    void row(const QString &role, const QVariant &transaction, const QList<QPair<QString, QVariant>> &values)
    {
        task.AppendRows(1);
        const int r = task.UpperBound();
        task.SetValue(r, state.ctGridCols.Role, role);
        task.SetValue(r, state.ctGridCols.Transaction, transaction);
        for (const auto &[field, value] : values)
            task.SetValue(r, col(field), value);
    }
    QVariant add() const { return qlonglong(state.addTransTypeID); }

    bool check()
    {
        // Cleared before the check, so that a test afterwards sees the messages of this one call
        // only.
        prompter.clear();
        return editor->IsTaskDataValid(task);
    }

    GridArray task;
};

const QString Pin = "0104001900000";

} // namespace

TEST_P(CtDataChecks, ExistingParcelsAndTheHeaderRowPass)
{
    // Each row passes for a reason of its own: the first is a parent, the second is the header
    // with words in place of values, and the third has an ID, so its empty PIN is not asked about.
    row("P", qlonglong(state.retireTransTypeID), {{"ID", "7"}});
    row("ROLE", "TRANSACTION", {{"PIN", "Parcel Number"}});
    row("C", add(), {{"ID", "12"}, {"PIN", ""}}); // an existing child
    EXPECT_TRUE(check());
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_P(CtDataChecks, TheFirstMissingValueOfANewChildIsNamed)
{
    struct Case {
        QList<QPair<QString, QVariant>> values;
        const char *message;
    } cases[] = {
        {{{"PIN", Pin}, {"LEGAL", "LOT 9"}}, ""},
        {{{"PIN", Pin}, {"LEGAL", "<Null>"}},
         "The field, Legal Description, requires a value before the task can be created."},
        {{{"PIN", ""}, {"LEGAL", "LOT 9"}},
         "The field, Parcel Number, does not allow <Null> values, so a value is required before the task can "
         "be "
         "created."},
        {{{"ID", "<Null>"}, {"PIN", Pin}}, ""}, // "<Null>" is an id: not a new child
    };
    for (const Case &c : cases) {
        // Drops the former case's row. Otherwise the second case's missing Legal would still be
        // the first gap when the third case expects the PIN's message.
        task.ReDim(task.ColumnCount());
        row("C", add(), c.values);
        EXPECT_EQ(check(), QString(c.message).isEmpty()) << c.message;
        EXPECT_EQ(prompter.texts(), QString(c.message).isEmpty() ? QStringList() : QStringList{c.message});
    }
    // A required field that cannot be edited is passed over; so is a child
    // recorded under another transaction.
    state.parcelFields->ItemByName("LEGAL")->setEditable(false);
    task.ReDim(task.ColumnCount());
    // LEGAL is left out of this row and is still required, so only its being not editable lets the
    // row pass.
    row("C", add(), {{"PIN", Pin}});
    row("C", qlonglong(state.modifyTransTypeID), {{"PIN", ""}});
    EXPECT_TRUE(check());
}

TEST_P(CtDataChecks, OnlyTheFirstChildsFirstGapIsReported)
{
    row("ROLE", "TRANSACTION", {});
    // The transaction is given as text here and counts like the number. Were it passed over, the
    // next child's empty PIN would be the first gap and the message another one.
    row("C", QString::number(state.addTransTypeID), {{"PIN", Pin}});
    row("C", add(), {{"PIN", ""}, {"LEGAL", "LOT 9"}});
    row("C", add(), {{"PIN", Pin}});
    EXPECT_FALSE(check());
    ASSERT_EQ(prompter.shown().size(), 1);
    // The fields stand in the order of their columns: Legal before the PIN.
    EXPECT_TRUE(prompter.texts().first().startsWith("The field, Legal Description, requires"));
    EXPECT_EQ(prompter.shown().first().caption, "Marrowby Administrator");

    task.ReDim(task.ColumnCount());
    // The word cannot be compared with a transaction id. The check then fails with an error report
    // instead of a message about a field.
    row("C", "ADD", {{"PIN", Pin}});
    EXPECT_FALSE(check()) << "a transaction that is no number";
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("An error occurred in the Function, frmStart.IsTaskDataValid, of "))
        << errors[0].toStdString();
}

TEST_P(CtDataChecks, AParcelNumberInUseIsFoundWhateverItHolds)
{
    EXPECT_TRUE(editor->ParcelExists("0104001003000")) << "a retired parcel too";
    EXPECT_FALSE(editor->ParcelExists(Pin));
    // The whole text is looked up as one value. Were the quote to end the value, the OR would hold
    // for every row and the answer would be true.
    EXPECT_FALSE(editor->ParcelExists("0104001003000' OR '1'='1"));
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, CtDataChecks,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return std::string(info.param == SampleBackend::SQLite ? "SQLite"
                                                                                    : "PostgreSQL");
                         });
