// The project's SQL on a real connection: LIKE patterns that match a prefix
// literally, and statements run with bound values.
#include "TestDatabases.h"

#include "base/ProgramState.h"
#include "base/ProjectSql.h"

#include "platform/DatabaseError.h"
#include "platform/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

class ProjectSqlTest : public ::testing::TestWithParam<TestDatabases::Kind> {
protected:
    TestDatabases dbs;
    ProgramState state;

    bool open()
    {
        state.adoConnection = dbs.OpenConnection(GetParam());
        if (state.adoConnection.isEmpty())
            return false;
        state.sqlDialect = std::make_unique<SqlDialect>();
        QString error;
        state.databaseType = state.sqlDialect->GetDatabaseType(state.adoConnection, error);
        QSqlQuery q(QSqlDatabase::database(state.adoConnection, false));
        if (!q.exec("CREATE TABLE \"Parcels\" (\"PIN\" VARCHAR(20))"))
            return false;
        for (const char *pin : {"12_4", "1234", "12%4", "12\\4", "12'4", "99"}) {
            q.prepare("INSERT INTO \"Parcels\" VALUES (?)");
            q.addBindValue(QString(pin));
            if (!q.exec())
                return false;
        }
        return true;
    }

    QStringList pins(const QString &where)
    {
        ProjectSql sql(state);
        QSqlQuery q(sql.Database());
        sql.Execute(q,
                    sql.Convert("SELECT [PIN] FROM [Parcels] WHERE [PIN] LIKE " + where + " ORDER BY [PIN]"));
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

} // namespace

TEST_P(ProjectSqlTest, LikePatternsMatchThePrefixAsEachCallerNeedsIt)
{
    if (GetParam() == TestDatabases::Kind::Postgres && !TestDatabases::HavePostgres())
        GTEST_SKIP() << "MARROWBY_TEST_PG not set";
    ASSERT_TRUE(open());
    ProjectSql sql(state);
    // LikeStart: "_" is itself, "%" stays a wildcard, an apostrophe is safe.
    EXPECT_EQ(pins("'" + sql.LikeStart("12_") + "'"), QStringList({"12_4"}));
    EXPECT_EQ(pins("'" + sql.LikeStart("12'") + "'"), QStringList({"12'4"}));
    EXPECT_EQ(pins("'" + sql.LikeStart("12%") + "'").size(), 5);
    // LikePrefix: every character is itself.
    EXPECT_EQ(pins(sql.LikePrefix("12%")), QStringList({"12%4"}));
    EXPECT_EQ(pins(sql.LikePrefix("12\\")), QStringList({"12\\4"}));
    EXPECT_EQ(pins(sql.LikePrefix("12_")), QStringList({"12_4"}));
    EXPECT_EQ(pins(sql.LikePrefix("12'")), QStringList({"12'4"}));
}

TEST_P(ProjectSqlTest, ExecuteBindsValuesAndThrowsWithTheStatement)
{
    if (GetParam() == TestDatabases::Kind::Postgres && !TestDatabases::HavePostgres())
        GTEST_SKIP() << "MARROWBY_TEST_PG not set";
    ASSERT_TRUE(open());
    ProjectSql sql(state);
    const QString select = sql.Convert("SELECT COUNT(*) FROM " + sql.Quoted("Parcels") + " WHERE [PIN] = ?");
    {
        QSqlQuery q(sql.Database());
        sql.Execute(q, select, {QString("12'4")});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
    }
    const QString wrong = sql.Convert("SELECT [PIN] FROM [NoSuchTable]");
    QSqlQuery q(sql.Database());
    try {
        sql.Execute(q, wrong);
        FAIL() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.LastQuery(), wrong);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProjectSqlTest,
                         ::testing::Values(TestDatabases::Kind::Sqlite, TestDatabases::Kind::Postgres),
                         [](const auto &info) { return std::string(TestDatabases::KindName(info.param)); });
