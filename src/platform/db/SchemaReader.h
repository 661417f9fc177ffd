#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class SchemaRecordset;

// Reads the schema of an open connection into SchemaRecordset rows, the
// way the database kind (SqlDialect::GetDatabaseType) allows: SQLite's
// catalogue, PostgreSQL's information_schema, or what the Qt driver reports.
class SchemaReader {
public:
    SchemaReader(const QString &connectionName, long databaseType);

    // Every table and view; TABLE_SCHEMA is null where the database has no owners.
    std::shared_ptr<SchemaRecordset> Tables() const;
    // The columns of a table, in their order. Without an owner: the table of
    // that name (on PostgreSQL the one a bare name reaches, first on the
    // search path). Table and owner names match without regard to letter case.
    std::shared_ptr<SchemaRecordset> Columns(const QString &owner, const QString &table) const;

    // The columns that tell the table's rows apart, in the key's order: its
    // primary key, else its unique index over whole columns (no condition,
    // no expression) with the fewest of them; either only over columns that
    // refuse NULL (NULLs repeat in a unique index). None when it has neither
    // (or the driver cannot tell). Owner and table as Columns.
    QStringList RowKey(const QString &owner, const QString &table) const;

private:
    std::shared_ptr<SchemaRecordset> SqliteColumns(const QString &owner, const QString &table) const;
    std::shared_ptr<SchemaRecordset> PostgresColumns(const QString &owner, const QString &table) const;
    std::shared_ptr<SchemaRecordset> DriverColumns(const QString &owner, const QString &table) const;
    QStringList SqliteRowKey(const QString &owner, const QString &table) const;
    QStringList PostgresRowKey(const QString &owner, const QString &table) const;

    QString m_connectionName;
    long m_type;
};
