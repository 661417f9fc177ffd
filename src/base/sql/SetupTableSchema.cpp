/*
 * Answers the configuration's schema questions by reading the database's schema rows through
 * SchemaReader and matching them in memory. TableExists and Columns make a reader of their own at
 * each call; the other calls work on rows already read, so a caller fetches the columns once and
 * passes them on. Nothing is kept between calls.
 */
#include "base/sql/SetupTableSchema.h"

#include "platform/fields/FieldDefinition.h"
#include "base/state/ProgramState.h"
#include "platform/db/ProjectConnection.h"
#include "platform/db/SchemaReader.h"
#include "platform/db/SchemaRecordset.h"
#include "platform/db/SqlDialect.h"

#include <algorithm>

// Cuts "dbo.Parcels" into owner "dbo" and name "Parcels"; "Parcels" alone gives an empty owner.
// Three parts or more return false and leave both outputs as they were.
bool SetupTableSchema::splitName(const QString &table, QString &owner, QString &name)
{
    const QStringList parts = table.split(QLatin1Char('.'));
    if (parts.size() > 2)
        return false;
    owner = parts.size() == 2 ? parts.at(0) : QStringLiteral("");
    name = parts.last();
    return true;
}

bool SetupTableSchema::TableExists(const ProgramState &state, const QString &table)
{
    QString owner, name;
    if (table.isEmpty() || !splitName(table, owner, name))
        return false;
    const auto tables = SchemaReader(state.adoConnection, state.databaseType).Tables();
    for (int row = 0; row < tables->Count(); ++row) {
        if (tables->Text(row, QStringLiteral("TABLE_NAME")).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // A row of another owner does not end the search, since the same table name may be listed
        // again under a further schema.
        if (owner.isEmpty() ||
            tables->Text(row, QStringLiteral("TABLE_SCHEMA")).compare(owner, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::shared_ptr<SchemaRecordset> SetupTableSchema::Columns(const ProgramState &state, const QString &table)
{
    QString owner, name;
    splitName(table, owner, name);
    const SchemaReader reader(state.adoConnection, state.databaseType);
    // A name without owner is the table the project's statements reach: the
    // one in the project's schema when there is one there.
    const QString schema = state.currentProject ? state.currentProject->Schema() : QString();
    // A name that brings its own owner skips this step. No rows here means the project's schema
    // has no such table, and the lookup falls through to the reader with an empty owner.
    if (owner.isEmpty() && !schema.isEmpty()) {
        auto columns = reader.Columns(schema, name);
        if (columns->Count() > 0)
            return columns;
    }
    return reader.Columns(owner, name);
}

QStringList SetupTableSchema::GetColumnNames(const SchemaRecordset &columns)
{
    QStringList names;
    for (int row = 0; row < columns.Count(); ++row)
        names.append(columns.Text(row, QStringLiteral("COLUMN_NAME")));
    // Names that differ only in letter case compare as equal, and std::sort leaves their order
    // among themselves open.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

bool SetupTableSchema::ColumnAllowsNull(const SchemaRecordset &columns, const QString &column)
{
    for (int row = 0; row < columns.Count(); ++row)
        if (columns.Text(row, QStringLiteral("COLUMN_NAME")).compare(column, Qt::CaseInsensitive) == 0)
            return columns.Value(row, QStringLiteral("IS_NULLABLE")).toBool();
    return false;
}

void SetupTableSchema::LoadColumnDefinitions(const ProgramState &state, const SchemaRecordset &columns,
                                             const QString &table, FieldDefinition &field)
{
    state.sqlDialect->FillFieldDefinition(columns, state.databaseType, table, field);
}
