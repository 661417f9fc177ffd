#pragma once

#include "platform/db/ProjectConnection.h"
#include "TestDatabases.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>

class Prompter;
struct ProgramState;

// A fresh copy of the sample project "Sample County" (sample/*.sql) for one
// test, on a fresh database of TestDatabases: a new SQLite file, a new schema
// on the PostgreSQL server that MARROWBY_TEST_PG names, or a SQLite file
// behind an ODBC data source. The copy is loaded in a single transaction; all
// of it goes away with the object.
//
//   auto sample = SampleProject::Create(SampleBackend::SQLite);
//   ASSERT_TRUE(sample->IsValid()) << qPrintable(sample->Error());
//   QSqlQuery q(sample->Database());
class SampleProject {
public:
    enum class Backend { SQLite, PostgreSQL, OdbcSqlite };

    // Makes the copy. Never null; check IsValid(). On PostgreSQL without
    // MARROWBY_TEST_PG the result is invalid with Skipped() true.
    static std::unique_ptr<SampleProject> Create(Backend backend);

    // True when MARROWBY_TEST_PG names a server for the PostgreSQL tests.
    static bool PostgresAvailable();

    // The statements of the sample SQL, in order, with the placeholders
    // filled in: the id column for SQLite or PostgreSQL, and the schema the
    // tables live in (empty for none).
    static QStringList Statements(bool postgres, const QString &schema, QString *error = nullptr);

    // An SQL script cut into its statements (at the semicolons outside
    // quotes), without "--" comments.
    static QStringList SplitStatements(const QString &script);

    ~SampleProject();
    SampleProject(const SampleProject &) = delete;
    SampleProject &operator=(const SampleProject &) = delete;

    bool IsValid() const { return m_valid; }
    bool Skipped() const { return m_skipped; }
    QString Error() const { return m_error; }
    Backend Kind() const { return m_backend; }

    // The project: its connection source ("sqlite:PATH", "pgsql:...", an
    // ODBC DSN), login and schema, and its open connection.
    std::shared_ptr<ProjectConnection> Project() const { return m_project; }
    QString DataSource() const;
    QString Login() const;
    // The schema that holds the tables; empty on SQLite.
    QString Schema() const;
    // The SQLite file (also behind the ODBC source); empty on PostgreSQL.
    QString FilePath() const { return m_filePath; }

    // A "project" line of the project list file for this copy (password
    // field empty: the test servers need none).
    QString ProjectLine(const QString &name = QStringLiteral("Sample County")) const;
    // Writes the project list file of the data folder (LocalFiles) with this
    // copy as its only project. False when the file cannot be written.
    bool WriteProjectList(const QString &name = QStringLiteral("Sample County")) const;

    // The open connection to the copy (the project's connection).
    QSqlDatabase Database() const;
    QString ConnectionName() const;

    // A table name as the program writes it: schema-qualified on PostgreSQL.
    QString Table(const QString &name) const;

    // The id of the parcel with this PIN, or -1.
    long ParcelId(const QString &pin) const;

    // Points the program state at this copy: the prompter, the product, the
    // SQL dialect, the open connection and its database kind.
    void PrepareState(ProgramState &state, Prompter &prompter) const;
    // Makes the program speak ODBC to this PostgreSQL copy's schema through
    // a data source of that name: the state's connection and database kind
    // become the data source's. The error when it cannot, else empty.
    QString SpeakOdbc(ProgramState &state, const QString &dsn) const;
    // Puts the copy into the program state as the start dialog leaves it
    // when it opens the project "Sample County" (the only one listed): the
    // prompter, the product, local files in that folder, the SQL dialect,
    // the project and its connection and database kind.
    void OpenAsCurrentProject(ProgramState &state, Prompter &prompter, const QString &localFolder) const;

private:
    SampleProject() = default;
    bool Load(const QString &connectionName);

    Backend m_backend = Backend::SQLite;
    bool m_valid = false;
    bool m_skipped = false;
    QString m_error;
    QString m_filePath;
    std::unique_ptr<TestDatabases> m_databases;
    std::shared_ptr<ProjectConnection> m_project;
};

using SampleBackend = SampleProject::Backend;
