// The read-back of a written value on PostgreSQL compares in the column's
// own type, which the program asks the catalog once: a project changed under
// the same connection name (another schema, database, server or user) is
// asked again, so a column of the same name and another type is read back
// in its own type.
#include "TestDatabases.h"

#include "base/sql/HeldRow.h"
#include "base/state/ProgramState.h"

#include "platform/db/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

const QString SameName = QStringLiteral("held-row-same-name");

// Opens the project's connection again under SameName, with a table "T"
// whose column "C" is of the given type and holds the value in row 1.
void openAs(ProgramState &state, const QString &projectConnection, const QString &type, const QString &value)
{
    {
        QSqlDatabase same = QSqlDatabase::cloneDatabase(projectConnection, SameName);
        ASSERT_TRUE(same.open()) << same.lastError().text().toStdString();
        QSqlQuery q(same);
        ASSERT_TRUE(q.exec("CREATE TABLE \"T\" (\"ID\" INTEGER PRIMARY KEY, \"C\" " + type + ")"))
            << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec("INSERT INTO \"T\" VALUES (1, " + value + ")"))
            << q.lastError().text().toStdString();
    }
    state.adoConnection = SameName;
    state.sqlDialect = std::make_unique<SqlDialect>();
    QString error;
    state.databaseType = state.sqlDialect->GetDatabaseType(state.adoConnection, error);
}

void close()
{
    QSqlDatabase::database(SameName, false).close();
    QSqlDatabase::removeDatabase(SameName);
}

} // namespace

TEST(HeldRowTest, AProjectChangedUnderTheSameConnectionNameIsAskedItsColumnTypesAgain)
{
    SKIP_WITHOUT_TEST_PG();
    TestDatabases dbs;
    ProgramState state;
    const auto first = dbs.PostgresProject();
    const auto second = dbs.PostgresProject();
    ASSERT_TRUE(first && second);

    openAs(state, first->Connection(), "POINT", "'(1,2)'");
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    EXPECT_TRUE(HeldRow::Holds(state, "\"T\"", "\"ID\"", 1, "\"C\"", QString("(1,2)")));
    close();

    openAs(state, second->Connection(), "INTEGER", "5");
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    bool holds = false;
    EXPECT_NO_THROW(holds = HeldRow::Holds(state, "\"T\"", "\"ID\"", 1, "\"C\"", qlonglong(5)));
    EXPECT_TRUE(holds);
    EXPECT_FALSE(HeldRow::Holds(state, "\"T\"", "\"ID\"", 1, "\"C\"", qlonglong(6)));
    close();
}
