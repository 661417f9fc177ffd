/*
 * Serves schema rows from two parallel lists, keys and recordsets, that share an index. Get
 * answers from an entry while its rows are open and otherwise reads anew through Fetch, which
 * finds the database type and asks a SchemaReader.
 */
#include "platform/db/SchemaCache.h"

#include "platform/db/SchemaReader.h"
#include "platform/db/SchemaRecordset.h"
#include "platform/db/SqlDialect.h"

#include <QSqlDatabase>

#include <exception>

namespace {

// What keeps one connection's entries apart from another's.
QString connectionKey(const QString &connectionName)
{
    // The driver and database names are part of the key, so a connection name used again for
    // another database does not find the former one's rows.
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    return connectionName + QLatin1Char('|') + db.driverName() + QLatin1Char('|') + db.databaseName();
}

} // namespace

std::shared_ptr<SchemaRecordset> SchemaCache::Get(const QString &kind, const QString &connectionName,
                                                  const std::optional<QString> &objectName)
{
    const QString key = kind + connectionKey(connectionName) + objectName.value_or(QString());
    const qsizetype at = m_keys.indexOf(key);
    if (at >= 0) {
        if (m_rows[at] && m_rows[at]->IsOpen())
            return m_rows[at]->Clone();
        // Rows that were closed, or null after a failed read, are dropped at the same index in
        // both lists, which keeps them aligned.
        m_keys.removeAt(at);
        m_rows.removeAt(at);
    }
    std::shared_ptr<SchemaRecordset> rows;
    try {
        rows = Fetch(kind, connectionName, objectName);
    } catch (const std::exception &) {
        rows.reset(); // a failing read leaves the entry without rows
    }
    m_keys.append(key);
    // The caller gets this very object, not a copy, so closing it makes the entry stale.
    m_rows.append(rows);
    return rows;
}

std::shared_ptr<SchemaRecordset> SchemaCache::Fetch(const QString &kind, const QString &connectionName,
                                                    const std::optional<QString> &objectName)
{
    QString error;
    const long type = SqlDialect().GetDatabaseType(connectionName, error);
    if (!error.isEmpty())
        return nullptr;
    const SchemaReader reader(connectionName, type);
    if (!objectName)
        return reader.Tables();
    const QStringList parts = objectName->split(QLatin1Char('.'));
    // "sales.orders" gives owner sales and table orders; "orders" alone leaves the owner empty.
    const QString owner = parts.size() > 1 ? parts[0] : QString();
    const QString table = parts.size() > 1 ? parts[1] : parts[0];
    if (kind == QLatin1String(Column))
        return reader.Columns(owner, table);
    if (kind != QLatin1String(Table))
        return nullptr;
    // Tables() returns rows or throws, so the result needs no null test.
    const auto all = reader.Tables();
    auto rows = std::make_shared<SchemaRecordset>();
    for (int row = 0; row < all->Count(); ++row) {
        const bool sameTable = all->Text(row, "TABLE_NAME").compare(table, Qt::CaseInsensitive) == 0;
        const bool sameOwner =
            owner.isEmpty() || all->Text(row, "TABLE_SCHEMA").compare(owner, Qt::CaseInsensitive) == 0;
        if (sameTable && sameOwner)
            rows->AppendRow({{"TABLE_SCHEMA", all->Value(row, "TABLE_SCHEMA")},
                             {"TABLE_NAME", all->Value(row, "TABLE_NAME")},
                             {"TABLE_TYPE", all->Value(row, "TABLE_TYPE")}});
    }
    return rows;
}
