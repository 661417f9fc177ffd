#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>

// A fresh copy of the sample project "Sample County" (sample/*.sql) for one
// test: a new SQLite file in the test's own temporary folder, or a new schema
// on the PostgreSQL server that MARROWBY_TEST_PG names. The copy is loaded in
// a single transaction; the PostgreSQL schema is dropped again when the object
// goes away.
//
//   auto sample = SampleProject::Create(SampleBackend::SQLite);
//   ASSERT_TRUE(sample->IsValid()) << qPrintable(sample->Error());
//   QSqlQuery q(sample->Database());
class SampleProject {
public:
    enum class Backend { SQLite, PostgreSQL };

    // Makes the copy. Never null; check IsValid(). On PostgreSQL without
    // MARROWBY_TEST_PG the result is invalid with Skipped() true.
    static std::unique_ptr<SampleProject> Create(Backend backend);

    // True when MARROWBY_TEST_PG names a server for the PostgreSQL tests.
    static bool PostgresAvailable();

    // The statements of the sample SQL for one backend, in order, with the
    // placeholders filled in (schema: empty, or the schema the tables live in).
    static QStringList Statements(Backend backend, const QString &schema, QString *error = nullptr);

    ~SampleProject();
    SampleProject(const SampleProject &) = delete;
    SampleProject &operator=(const SampleProject &) = delete;

    bool IsValid() const { return m_valid; }
    bool Skipped() const { return m_skipped; }
    QString Error() const { return m_error; }
    Backend Kind() const { return m_backend; }

    // Connection source text of a project line: "sqlite:PATH" or
    // "pgsql:host=...;port=...;dbname=...".
    QString DataSource() const { return m_dataSource; }
    // Login and password of the project line (PostgreSQL; empty on SQLite).
    QString Login() const { return m_login; }
    QString Password() const { return m_password; }
    // The schema that holds the tables; empty on SQLite.
    QString Schema() const { return m_schema; }
    // The SQLite file; empty on PostgreSQL.
    QString FilePath() const { return m_filePath; }

    // A "project" line of the project list file for this copy (password
    // field empty: the test servers need none).
    QString ProjectLine(const QString &name = QStringLiteral("Sample County")) const;

    // The open connection to the copy (its own connection name).
    QSqlDatabase Database() const;
    QString ConnectionName() const { return m_connectionName; }

    // A table name as the program writes it: schema-qualified on PostgreSQL.
    QString Table(const QString &name) const;

    // The id of the parcel with this PIN, or -1.
    long ParcelId(const QString &pin) const;

private:
    SampleProject() = default;
    bool Load(const QStringList &statements);

    Backend m_backend = Backend::SQLite;
    bool m_valid = false;
    bool m_skipped = false;
    QString m_error;
    QString m_dataSource;
    QString m_login;
    QString m_password;
    QString m_schema;
    QString m_filePath;
    QString m_connectionName;
};

using SampleBackend = SampleProject::Backend;
