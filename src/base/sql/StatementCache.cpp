#include "base/sql/StatementCache.h"

#include "platform/db/LostConnection.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QLatin1String>
#include <QSqlQuery>

StatementCache::StatementCache() = default;
StatementCache::~StatementCache() = default;

bool StatementCache::Keeps(const QSqlDatabase &db)
{
    // By the driver, not the database behind it: ODBC reaches PostgreSQL too.
    const QString driver = db.driverName();
    return db.isOpen() && (driver == QLatin1String("QSQLITE") || driver == QLatin1String("QPSQL"));
}

std::shared_ptr<QSqlQuery> StatementCache::Find(const QString &connection, const QSqlDatabase &db,
                                                const QString &sql)
{
    // A connection opened again after it was lost has none of them.
    if (connection != m_connection || db.driver() != m_driver || !db.isOpen() ||
        LostConnection::Generation(db) != m_generation) {
        Clear();
        m_connection = connection;
        m_driver = db.driver();
        m_generation = LostConnection::Generation(db);
        return nullptr;
    }
    auto kept = m_kept.find(sql);
    if (kept == m_kept.end() || kept->query.use_count() > 1)
        return nullptr;
    // A query whose driver went away (the connection was removed and another
    // made in its place) is stale, and so is every other.
    if (kept->query->driver() != m_driver) {
        Clear();
        return nullptr;
    }
    kept->lastUse = ++m_uses;
    return kept->query;
}

void StatementCache::Add(const QString &sql, std::shared_ptr<QSqlQuery> query)
{
    if (m_kept.contains(sql))
        return;
    if (m_kept.size() >= Capacity)
        dropOldest();
    m_kept.insert(sql, Kept{std::move(query), ++m_uses});
}

void StatementCache::Remove(const QString &sql, const std::shared_ptr<QSqlQuery> &query)
{
    auto kept = m_kept.find(sql);
    if (kept != m_kept.end() && kept->query == query)
        m_kept.erase(kept);
}

void StatementCache::Clear()
{
    m_kept.clear();
}

void StatementCache::dropOldest()
{
    auto oldest = m_kept.end();
    for (auto k = m_kept.begin(); k != m_kept.end(); ++k)
        if (k->query.use_count() == 1 && (oldest == m_kept.end() || k->lastUse < oldest->lastUse))
            oldest = k;
    if (oldest != m_kept.end())
        m_kept.erase(oldest);
}
