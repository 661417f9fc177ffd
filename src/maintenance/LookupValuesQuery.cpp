#include "maintenance/LookupValuesQuery.h"

#include "base/state/OpenConnection.h"
#include "base/sql/ProjectSql.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DatabaseType.h"
#include "platform/db/QueryRows.h"

#include <QSqlQuery>

LookupValuesQuery::LookupValuesQuery(const OpenConnection &connection) : m_connection(connection) {}

QString LookupValuesQuery::Statement(const QString &table, const QString &column) const
{
    const ProjectSql sql(m_connection);
    const QString quotedTable = sql.Quoted(table);
    const QString quotedColumn = sql.Quoted(column);
    const QString values = QStringLiteral("\"LookupValues\"");
    if (m_connection.databaseType != DatabaseType::PostgreSQL || quotedTable == values ||
        !indexLeadsWith(quotedTable, column))
        return sql.Convert("SELECT DISTINCT " + quotedColumn + " FROM " + quotedTable + " ORDER BY " +
                           quotedColumn + " ASC");
    // Each step seeks the least value above the one before; the column's
    // own ordering decides both "above" and the order, as it does DISTINCT's.
    const auto least = [&](const QString &condition) {
        return "(SELECT " + quotedColumn + " FROM " + quotedTable + " WHERE " + condition + " ORDER BY " +
               quotedColumn + " LIMIT 1)";
    };
    return "WITH RECURSIVE " + values + "(\"Value\") AS (SELECT " + least(quotedColumn + " IS NOT NULL") +
           " UNION ALL SELECT " + least(quotedColumn + " > " + values + ".\"Value\"") + " FROM " + values +
           " WHERE " + values + ".\"Value\" IS NOT NULL) SELECT \"Value\" FROM " + values +
           " WHERE \"Value\" IS NOT NULL ORDER BY \"Value\"";
}

// Whether the table has a whole b-tree index whose first key is the column,
// with the column's default ordering and collation, so that it serves the
// seeks. A table the catalogue does not know has none: the plain statement
// then reports it.
bool LookupValuesQuery::indexLeadsWith(const QString &quotedTable, const QString &column) const
{
    const ProjectSql sql(m_connection);
    try {
        QSqlQuery index = sql.Select(
            "SELECT 1 FROM pg_catalog.pg_index i "
            "JOIN pg_catalog.pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0] "
            "JOIN pg_catalog.pg_opclass o ON o.oid = i.indclass[0] "
            "JOIN pg_catalog.pg_am m ON m.oid = o.opcmethod "
            "WHERE i.indrelid = pg_catalog.to_regclass(?) AND a.attname = ? AND i.indpred IS NULL "
            "AND m.amname = 'btree' AND o.opcdefault AND i.indcollation[0] = a.attcollation LIMIT 1",
            {quotedTable, column});
        return QueryRows::Next(index);
    } catch (const DatabaseError &) {
        return false;
    }
}
