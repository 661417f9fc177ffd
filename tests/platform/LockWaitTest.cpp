// Every kind of project connection waits for another program's write as long
// as the clerk's lock wait allows and no longer: SQLite, PostgreSQL, and each
// behind ODBC. The statement that gives up is the register busy, in plain
// words; one that waits only for a while has its own wait given back.

#include "LockWaitSetting.h"
#include "OtherProgramHold.h"
#include "TestDatabases.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/LockWait.h"
#include "platform/system/ErrorNumbers.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

enum class Kind { Sqlite, Postgres, OdbcSqlite, OdbcPostgres };

class LockWaitKinds : public ::testing::TestWithParam<Kind> {
protected:
    // A project connection of the kind, opened with the lock wait set.
    QString open()
    {
        switch (GetParam()) {
        case Kind::Sqlite:
            return databases.OpenConnection(TestDatabases::Kind::Sqlite);
        case Kind::OdbcSqlite:
            return databases.OpenConnection(TestDatabases::Kind::OdbcSqlite);
        case Kind::Postgres:
            return databases.OpenConnection(TestDatabases::Kind::Postgres);
        case Kind::OdbcPostgres:
            break;
        }
        const auto pg = databases.PostgresProject();
        if (!pg)
            return {};
        TestDatabases::AddPostgresDataSource("MarrowbyLockWaitPostgres", pg->Schema());
        project.setDataSource("odbc:MarrowbyLockWaitPostgres");
        return project.Connection();
    }
    bool oneWriter() const { return GetParam() == Kind::Sqlite || GetParam() == Kind::OdbcSqlite; }

    TestDatabases databases;
    ProjectConnection project;
};

} // namespace

TEST_P(LockWaitKinds, AWriteHeldLongerThanTheLockWaitEndsTheStatementAsTheRegisterBusy)
{
    const bool postgres = GetParam() == Kind::Postgres || GetParam() == Kind::OdbcPostgres;
    if (postgres && !TestDatabases::HavePostgres())
        GTEST_SKIP() << "MARROWBY_TEST_PG is not set";
    const LockWaitSetting oneSecond(1);
    const QString conn = open();
    ASSERT_FALSE(conn.isEmpty());
    QSqlDatabase db = QSqlDatabase::database(conn);
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE lw (id INTEGER PRIMARY KEY, v INTEGER)"));
        ASSERT_TRUE(q.exec("INSERT INTO lw VALUES (1, 0)"));
        ASSERT_TRUE(q.exec("INSERT INTO lw VALUES (2, 0)"));
    }
    EXPECT_EQ(LockWait::Of(db), 1000);
    const QString update = "UPDATE lw SET v = 2 WHERE id = 1";
    {
        OtherProgramHold hold(conn, oneWriter(), {"UPDATE lw SET v = 1 WHERE id = 1"});
        ASSERT_TRUE(hold.Held()) << hold.error.toStdString();
        QSqlQuery q(db);
        ASSERT_FALSE(q.exec(update));
        EXPECT_TRUE(hold.Held()) << "the statement gave up while the other program still held its write";
        const DatabaseError e = DatabaseError::OfQuery(q, update);
        EXPECT_EQ(e.Number(), ErrorNumber::RegisterBusy) << e.Description().toStdString();
        EXPECT_EQ(e.LastQuery(), update);
        // Another row is another program's business only on a database of
        // many writers.
        EXPECT_EQ(q.exec("UPDATE lw SET v = 3 WHERE id = 2"), !oneWriter());
        // A wait shortened for a while is given back afterwards (SQLite's
        // ODBC driver keeps the one it opened with).
        {
            const LockWait::Shortened shortened(conn, 10);
            EXPECT_EQ(LockWait::Of(db), GetParam() == Kind::OdbcSqlite ? 1000 : 10);
        }
        EXPECT_EQ(LockWait::Of(db), 1000);
    }
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(update)) << "the hold has ended";
    ASSERT_TRUE(q.exec("SELECT v FROM lw WHERE id = 1") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
}

// The setting is a whole number of seconds above 0, a day at most however
// long the number; anything else is the default half minute.
TEST(LockWait, TheSettingIsWholeSecondsAboveNothingElseTheDefault)
{
    EXPECT_EQ(LockWait::SettingMs(), 30000);
    const struct {
        const char *text;
        int ms;
    } cases[] = {{"5", 5000},
                 {"1", 1000},
                 {" 12 ", 12000},
                 {"\t7\n", 7000},
                 {"+4", 4000},
                 {"007", 7000},
                 {"86400", 86400000},
                 {"86401", 86400000},
                 {"2147483648", 86400000},
                 {"99999999999", 86400000},
                 {"000000099999999999999999999999", 86400000},
                 {"0", 30000},
                 {"000", 30000},
                 {"-1", 30000},
                 {"-3", 30000},
                 {"-99999999999", 30000},
                 {"1.5", 30000},
                 {"1e3", 30000},
                 {"1 5", 30000},
                 {"0x10", 30000},
                 {"abc", 30000},
                 {"soon", 30000},
                 {"\u0665", 30000},
                 {"", 30000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        RegistrySettings().Save(LockWaitSetting::Name, c.text);
        EXPECT_EQ(LockWait::SettingMs(), c.ms);
    }
    RegistrySettings().Remove(LockWaitSetting::Name);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LockWaitKinds,
                         ::testing::Values(Kind::Sqlite, Kind::Postgres, Kind::OdbcSqlite,
                                           Kind::OdbcPostgres),
                         [](const auto &info) {
                             switch (info.param) {
                             case Kind::Sqlite:
                                 return std::string("SQLite");
                             case Kind::Postgres:
                                 return std::string("PostgreSQL");
                             case Kind::OdbcSqlite:
                                 return std::string("OdbcSQLite");
                             case Kind::OdbcPostgres:
                                 break;
                             }
                             return std::string("OdbcPostgreSQL");
                         });
