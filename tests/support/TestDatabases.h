#pragma once

// Fresh, empty databases for tests, one of each kind the program speaks to:
// a SQLite file, a PostgreSQL schema on the server named by MARROWBY_TEST_PG,
// and an ODBC data source (SQLite3 driver through unixODBC) over a SQLite
// file, registered in test-owned odbc.ini/odbcinst.ini files.
//
// The object owns what it makes: its folder, its PostgreSQL schemas (dropped
// at destruction) and the projects it hands out.

#include "platform/db/ProjectConnection.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class TestDatabases {
public:
    enum class Kind { Sqlite, Postgres, OdbcSqlite };

    TestDatabases();
    ~TestDatabases();
    TestDatabases(const TestDatabases &) = delete;
    TestDatabases &operator=(const TestDatabases &) = delete;

    // True when MARROWBY_TEST_PG names a server.
    static bool HavePostgres();
    // One setting of MARROWBY_TEST_PG ("host", "port", "user", "dbname"), or
    // `otherwise` where it names none.
    static QString PostgresSetting(const QString &key, const QString &otherwise = {});
    // A readable name of a kind, for parameterised tests.
    static const char *KindName(Kind kind);

    // A project over a new, empty SQLite file ("sqlite:PATH").
    std::shared_ptr<ProjectConnection> SqliteProject();
    // A project over a new, empty schema of a unique name on the test
    // server; the project's Schema is that name and unqualified names resolve
    // into it. nullptr when MARROWBY_TEST_PG is not set (skip the test).
    std::shared_ptr<ProjectConnection> PostgresProject();
    // A project whose source is a new ODBC user DSN over a new SQLite file.
    std::shared_ptr<ProjectConnection> OdbcSqliteProject();
    // One of the above by kind.
    std::shared_ptr<ProjectConnection> Project(Kind kind);

    // Makes a project of the kind and opens it: its connection name, empty
    // when it could not be opened. The project stays owned by this object.
    QString OpenConnection(Kind kind);
    // The project of a connection handed out by OpenConnection.
    std::shared_ptr<ProjectConnection> ProjectOf(const QString &connectionName) const;

    QString Folder() const { return m_dir.path(); }
    // The path of the last SQLite file made (also behind the ODBC DSN).
    QString LastSqliteFile() const { return m_lastSqliteFile; }
    // Registers an ODBC user data source of that name over a SQLite file
    // (driver SQLite3), or over a schema of the test PostgreSQL server
    // (driver "PostgreSQL Unicode", the schema first on the search path; on
    // that port in place of the server's when one is given).
    static void AddOdbcDataSource(const QString &dsn, const QString &databaseFile);
    // pooled: through a driver section the driver manager pools (CPTimeout);
    // settings: lines of the source's own ("pqopt=...\n").
    static void AddPostgresDataSource(const QString &dsn, const QString &schema, int port = 0,
                                      bool pooled = false, const QString &settings = {});
    // The test's current odbc.ini (ODBCINI, empty before the first data
    // source) and the folder of its odbcinst.ini (ODBCSYSINI).
    static QString OdbcIniFile();
    static QString OdbcSysIniFolder();
    // A new ODBC data source ("PostgreSQL Unicode" driver) over the server
    // MARROWBY_TEST_PG names; empty without one.
    static QString AddPostgresOdbcDataSource();
    // Adds a data source section of the test's own ("[Name]\nDriver=...\n\n")
    // to the test's odbc.ini, the drivers registered.
    static void AddOdbcSection(const QString &section);

private:
    QString NewSqliteFile();
    static void EnsureOdbcConfiguration();

    QTemporaryDir m_dir;
    int m_counter = 0;
    QString m_lastSqliteFile;
    QList<QString> m_pgSchemas;
    QList<std::shared_ptr<ProjectConnection>> m_projects;
};

// Skips the running test when no PostgreSQL test server is named.
#define SKIP_WITHOUT_TEST_PG()                                                                               \
    do {                                                                                                     \
        if (!TestDatabases::HavePostgres())                                                                  \
            GTEST_SKIP() << "MARROWBY_TEST_PG is not set";                                                   \
    } while (0)
