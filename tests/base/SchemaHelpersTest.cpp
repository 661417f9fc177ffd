// Schema questions, column definitions and deletes by id, on each kind of database.
#include "platform/db/AdoType.h"
#include "platform/db/DatabaseType.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/db/ProjectConnection.h"
#include "QtPrinters.h"
#include "BareProgramState.h"
#include "platform/db/SqlDialect.h"
#include "TestDatabases.h"
#include "base/state/ProgramState.h"
#include "base/state/modGlobals.h"
#include "base/sql/modSQL.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Runs each TEST_P once per kind of database, on a newly made project with a two-row Parcels
// table. The state and the prompter come from BareProgramState, so a test can read the messages
// that the helpers show.
class SchemaHelpers : public ::testing::TestWithParam<TestDatabases::Kind>, protected BareProgramState {
protected:
    void SetUp() override
    {
        // Comes before the project is made, so no server is needed where none is set up. A skip in
        // SetUp also keeps the test body from running.
        if (GetParam() == TestDatabases::Kind::Postgres && !TestDatabases::HavePostgres())
            GTEST_SKIP() << "MARROWBY_TEST_PG is not set";
        state.currentProject = m_dbs.Project(GetParam());
        state.adoConnection = state.currentProject->Connection();
        ASSERT_FALSE(state.adoConnection.isEmpty());
        QString error;
        // Has to be known before the first exec, which hands it to ConvertSql to put the base SQL
        // into the database's own form.
        state.databaseType = state.sqlDialect->GetDatabaseType(state.adoConnection, error);
        // The columns cover whole numbers, decimals, text, a date and a timestamp for the
        // definition test. The lower-case acres_b is there for the sort order of the names.
        exec("CREATE TABLE [Parcels] ([ID] INTEGER NOT NULL, [PIN] VARCHAR(30), [TOTACRES] NUMERIC(10,2), "
             "[ACTDATE] DATE, [MODDATE] TIMESTAMP, [acres_b] INTEGER)");
        exec("INSERT INTO [Parcels] ([ID], [PIN]) VALUES (1, 'A')");
        exec("INSERT INTO [Parcels] ([ID], [PIN]) VALUES (2, 'B')");
    }

    // Takes SQL with names in square brackets and converts it for the database at hand. A failed
    // ASSERT leaves this helper alone: the test is marked as failed but its next line still runs.
    void exec(const QString &base)
    {
        // The false keeps Qt from opening a closed connection, so a lost connection shows up as a
        // failed statement.
        QSqlQuery q(QSqlDatabase::database(state.adoConnection, false));
        ASSERT_TRUE(q.exec(state.sqlDialect->ConvertSql(state.databaseType, base))) << base.toStdString();
    }
    // Gives -1 when the count cannot be read, so that a failed query is not taken for an empty
    // table.
    int rowCount()
    {
        QSqlQuery q(QSqlDatabase::database(state.adoConnection, false));
        q.exec(state.sqlDialect->ConvertSql(state.databaseType, "SELECT COUNT(*) FROM [Parcels]"));
        return q.next() ? q.value(0).toInt() : -1;
    }
    // The owner under which the test's tables lie, as the schema rows name it.
    QString owner() const
    {
        return GetParam() == TestDatabases::Kind::Postgres ? state.currentProject->Schema() : QString();
    }

    TestDatabases m_dbs;
};

} // namespace

TEST_P(SchemaHelpers, TableExistsMatchesNamesWithoutRegardToCase)
{
    const QString conn = state.adoConnection;
    EXPECT_TRUE(modGlobals::TableExists(state, "parcels", conn));
    EXPECT_TRUE(modGlobals::TableExists(state, "PARCELS", conn));
    // Names no other test uses: on a shared server a bare name matches any owner's table.
    EXPECT_FALSE(modGlobals::TableExists(state, "DbHelperLater", conn));
    // With two points the text is not an owner and a table, although its last part is the name of
    // a table that exists.
    EXPECT_FALSE(modGlobals::TableExists(state, "a.b.Parcels", conn)) << "two points never match";
    if (!owner().isEmpty()) {
        // The owner's name is compared without regard to case too. When an owner is given it has
        // to fit: the table exists, but not under public.
        EXPECT_TRUE(modGlobals::TableExists(state, owner().toUpper() + ".parcels", conn));
        EXPECT_FALSE(modGlobals::TableExists(state, "public.Parcels", conn));
    }
    // The schema is read anew for each question: a new table is seen at once.
    exec("CREATE TABLE [DbHelperLater] ([ID] INTEGER)");
    EXPECT_TRUE(modGlobals::TableExists(state, "dbhelperlater", conn));
}

TEST_P(SchemaHelpers, ColumnQuestionsAndSortedNames)
{
    const QString conn = state.adoConnection;
    EXPECT_TRUE(modGlobals::ColumnExists(state, "pin", "Parcels", conn));
    EXPECT_FALSE(modGlobals::ColumnExists(state, "LEGAL", "Parcels", conn));
    // A column that is not there has the type -1 and counts as not numeric; neither question
    // throws.
    EXPECT_EQ(modSQL::GetColumnDataType(state, "LEGAL", "Parcels", conn), -1);
    EXPECT_FALSE(modSQL::IsNumericColumn(state, "LEGAL", "Parcels", conn));
    EXPECT_TRUE(modSQL::IsNumericColumn(state, "ID", "Parcels", conn));
    EXPECT_TRUE(modSQL::IsNumericColumn(state, "TOTACRES", "Parcels", conn));
    EXPECT_FALSE(modSQL::IsNumericColumn(state, "PIN", "Parcels", conn));
    // Sorted without regard to case: acres_b comes before ACTDATE because r precedes t. A binary
    // sort would put the lower-case name last.
    EXPECT_EQ(modSQL::GetColumnNames(state, "Parcels", conn),
              QStringList({"acres_b", "ACTDATE", "ID", "MODDATE", "PIN", "TOTACRES"}));
}

TEST_P(SchemaHelpers, ABareNameMeansTheTableStatementsReachNotOnesOfOtherOwners)
{
    if (GetParam() != TestDatabases::Kind::Postgres)
        GTEST_SKIP() << "only PostgreSQL has owners here";
    // A second project on the same server, with a schema of its own and a table of the same name.
    auto other = m_dbs.PostgresProject();
    const QString otherConn = other->Connection();
    {
        QSqlQuery q(QSqlDatabase::database(otherConn, false));
        // This text goes straight to the driver without ConvertSql, so it is written with
        // PostgreSQL's double quotes, not with brackets.
        ASSERT_TRUE(q.exec("CREATE TABLE \"Parcels\" (\"ELSEWHERE\" INTEGER)"));
    }
    // Parcels has six columns in the test's own schema. Mixing in the other owner's table would
    // add ELSEWHERE and make seven.
    EXPECT_EQ(modSQL::GetColumnNames(state, "Parcels", state.adoConnection).size(), 6);
    EXPECT_EQ(modSQL::GetColumnNames(state, other->Schema() + ".PARCELS", state.adoConnection),
              QStringList({"ELSEWHERE"}));
}

TEST_P(SchemaHelpers, ColumnDefinitionsCarryKindPrecisionScaleAndLength)
{
    // Numbers are expected as kind 1, dates and timestamps as 2, text as 3. NUMERIC(10,2) gives
    // precision 10 and scale 2, and VARCHAR(30) gives length 30. Parts that do not apply to a kind
    // are 0, such as the length of a number.
    struct Expect {
        const char *column;
        int kind, precision, scale, length;
    } expected[] = {
        {"ID", 1, 10, 0, 0},     {"TOTACRES", 1, 10, 2, 0}, {"PIN", 3, 0, 0, 30},
        {"ACTDATE", 2, 0, 0, 0}, {"MODDATE", 2, 0, 0, 0},
    };
    for (const Expect &e : expected) {
        FieldDefinition field;
        // The field says which column to look up, so its name has to be set before the definition
        // is loaded. A new field for each column keeps values of the last one from passing the
        // checks.
        field.setColumnName(e.column);
        modSQL::LoadColumnDefinitions(state, "Parcels", field);
        EXPECT_EQ(field.DataKind(), e.kind) << e.column;
        EXPECT_EQ(field.Precision(), e.precision) << e.column;
        EXPECT_EQ(field.Scale(), e.scale) << e.column;
        EXPECT_EQ(field.Length(), e.length) << e.column;
    }
    FieldDefinition missing;
    missing.setColumnName("LEGAL");
    // An unknown column throws here, unlike the questions about type and existence, which answer
    // with -1 or false.
    EXPECT_ANY_THROW(modSQL::LoadColumnDefinitions(state, "Parcels", missing));
}

TEST_P(SchemaHelpers, DeleteRecordsByIdDeletesOnlyForAWholeNumber)
{
    EXPECT_TRUE(modSQL::DeleteRecordsByID(state, "Parcels", "ID", "2"));
    EXPECT_EQ(rowCount(), 1);
    EXPECT_TRUE(prompter.shown().isEmpty());

    // Row 1 is still in the table and would match this text if it became part of the WHERE clause.
    // The unchanged count shows that the id is turned down before a delete runs.
    EXPECT_FALSE(modSQL::DeleteRecordsByID(state, "Parcels", "ID", "1 OR 1=1"));
    EXPECT_EQ(rowCount(), 1) << "an id that is not a whole number deletes nothing";
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(
        prompter.shown()[0].text.contains("An error occurred in the Function, frmStart.DeleteRecordsByID"));

    // The message of the refused id is still listed; without this the count of one below would be
    // two.
    prompter.clear();
    // The id is a whole number, so this call gets as far as the database and fails on the table.
    // The report then carries the statement that was tried.
    EXPECT_FALSE(modSQL::DeleteRecordsByID(state, "NoTable", "ID", "1"));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.shown()[0].text.contains("Last Query: DELETE FROM "))
        << prompter.shown()[0].text.toStdString();
}

// The last argument names each run after its kind of database, so a failure tells where it
// happened and one kind can be picked by a test filter.
INSTANTIATE_TEST_SUITE_P(AllKinds, SchemaHelpers,
                         ::testing::Values(TestDatabases::Kind::Sqlite, TestDatabases::Kind::Postgres,
                                           TestDatabases::Kind::OdbcSqlite),
                         [](const auto &info) { return std::string(TestDatabases::KindName(info.param)); });

// Needs no database: the type is passed in and the result is text.
TEST(SchemaHelpers, IsDateExpressionForEachKind)
{
    // The expression is passed by reference and is overwritten with the result, so it has to be
    // set again before the second call.
    QString expression = "[DocDate]";
    EXPECT_EQ(modSQL::BuildIsDateExpression(DatabaseType::Oracle, expression), " NVL2([DocDate], 1, 0) ");
    EXPECT_EQ(expression, " NVL2([DocDate], 1, 0) ");
    expression = "[DocDate]";
    EXPECT_EQ(modSQL::BuildIsDateExpression(DatabaseType::PostgreSQL, expression), " ISDATE([DocDate]) ");
}
