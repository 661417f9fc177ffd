#pragma once

// The second database of the sample project (sample/linked.sql: appraisal
// cards with photos by PIN) on a fresh database behind its own ODBC data
// source: a SQLite file through the SQLite3 driver, or a schema of the test
// PostgreSQL server through "PostgreSQL Unicode". Configure() gives a sample
// project the linked view of sample/linked-setup.sql over that data source.
//
//   auto linked = LinkedSample::Create(LinkedSample::Backend::SqliteOdbc);
//   ASSERT_TRUE(linked->IsValid()) << qPrintable(linked->Error());
//   ASSERT_TRUE(linked->Configure(*sample));

#include "TestDatabases.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>

class SampleProject;

class LinkedSample {
public:
    enum class Backend { SqliteOdbc, PostgresOdbc };

    // Never null; check IsValid(). Without MARROWBY_TEST_PG the PostgreSQL
    // one is invalid with Skipped() true.
    static std::unique_ptr<LinkedSample> Create(Backend backend);
    // The statements of sample/linked.sql for SQLite or PostgreSQL.
    static QStringList Statements(bool postgres);

    bool IsValid() const { return m_error.isEmpty() && !m_skipped; }
    bool Skipped() const { return m_skipped; }
    QString Error() const { return m_error; }
    // The ODBC data source name of the linked database.
    QString Dsn() const { return m_dsn; }
    // The PostgreSQL schema that holds it; empty for SQLite.
    QString Schema() const;
    // A direct connection to the linked database.
    QSqlDatabase Database() const;
    // The table as a statement names it.
    QString Table() const { return QStringLiteral("\"APPRAISAL\""); }

    // Adds the linked view's Setup rows to the sample project's Setup table,
    // naming this data source (and the view name, when given).
    bool Configure(const SampleProject &sample, const QString &viewName = QString());

private:
    LinkedSample() = default;

    TestDatabases m_databases;
    std::shared_ptr<ProjectConnection> m_project;
    QString m_dsn;
    QString m_error;
    bool m_skipped = false;
};
