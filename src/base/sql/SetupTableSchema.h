#pragma once

// The schema reads of the configuration: whether a table exists, its columns,
// and a column's schema facts for its field definition. A table name may
// carry an owner ("owner.table"); names match without regard to letter case.

#include <QString>
#include <QStringList>

#include <memory>

class FieldDefinition;
class SchemaRecordset;
struct ProgramState;

class SetupTableSchema {
public:
    // A name without a point matches a table of any owner; one with two
    // points never matches.
    static bool TableExists(const ProgramState &state, const QString &table);
    // The column rows of the table, read once for all of its fields. A name
    // without owner is looked for in the project's schema first.
    static std::shared_ptr<SchemaRecordset> Columns(const ProgramState &state, const QString &table);
    // The column names, sorted ascending with letter case ignored.
    static QStringList GetColumnNames(const SchemaRecordset &columns);
    // Whether the database lets the column hold Null (a column it does not
    // list does not).
    static bool ColumnAllowsNull(const SchemaRecordset &columns, const QString &column);
    // Fills the schema facts of a field whose column name is set.
    static void LoadColumnDefinitions(const ProgramState &state, const SchemaRecordset &columns,
                                      const QString &table, FieldDefinition &field);

private:
    static bool splitName(const QString &table, QString &owner, QString &name);
};
