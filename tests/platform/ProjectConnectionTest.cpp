/*
 * Opens a project connection on each kind of database, checks which database type is reported for
 * it, and closes it again. The connection's name ties the steps together: the project hands it
 * out, and the dialect, the query and the last checks use it.
 */
#include "platform/db/DatabaseType.h"
#include "platform/db/ProjectConnection.h"
#include "platform/db/SqlDialect.h"
#include "TestDatabases.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

class ConnectionKinds : public ::testing::TestWithParam<TestDatabases::Kind> {};

TEST_P(ConnectionKinds, OpensAndReportsTheKindBehindTheDriver)
{
    if (GetParam() == TestDatabases::Kind::Postgres)
        SKIP_WITHOUT_TEST_PG();
    TestDatabases dbs;
    auto project = dbs.Project(GetParam());
    const QString name = project->Connection();
    ASSERT_FALSE(name.isEmpty()) << project->LastError().toStdString();
    EXPECT_EQ(project->Connection(), name) << "a second call reuses the open connection";

    QString error;
    const long type = SqlDialect().GetDatabaseType(name, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // The ODBC kind also expects SQLite, since the type follows the database reached and not the
    // driver in front of it.
    EXPECT_EQ(type,
              GetParam() == TestDatabases::Kind::Postgres ? DatabaseType::PostgreSQL : DatabaseType::SQLite);

    {
        // The inner block destroys the query before CloseConnection(), because Qt wants no query
        // left on a connection being removed. Passing false looks the connection up without
        // opening it.
        QSqlQuery query(QSqlDatabase::database(name, false));
        if (GetParam() == TestDatabases::Kind::Postgres) {
            ASSERT_TRUE(query.exec("SHOW max_parallel_workers_per_gather") && query.next());
            EXPECT_EQ(query.value(0).toString(), "0") << "a screen's statement waits for no parallel workers";
        }
        ASSERT_TRUE(query.exec("CREATE TABLE t (a INTEGER)"));
        ASSERT_TRUE(query.exec("INSERT INTO t VALUES (7)"));
    }
    project->CloseConnection();
    EXPECT_FALSE(QSqlDatabase::contains(name));
    EXPECT_TRUE(project->ConnectionName().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(AllKinds, ConnectionKinds,
                         ::testing::Values(TestDatabases::Kind::Sqlite, TestDatabases::Kind::Postgres,
                                           TestDatabases::Kind::OdbcSqlite),
                         [](const auto &info) { return std::string(TestDatabases::KindName(info.param)); });
