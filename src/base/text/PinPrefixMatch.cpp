/*
 * Writes the SQL condition for PINs that begin with a prefix, either as a range or as a LIKE.
 * Condition asks IsRange, which decides from the prefix and the database type and, on PostgreSQL,
 * from the collation found by pinOrdersByCode. That answer is kept in a process-wide cache shared
 * by all instances, and each access to it holds orderCacheLock. When the collation can't be
 * determined the result is the LIKE.
 */
#include "base/text/PinPrefixMatch.h"

#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "platform/db/DatabaseType.h"
#include "platform/db/QueryRows.h"

#include <QHash>
#include <QMutex>
#include <QSqlQuery>

#include <exception>

namespace {

// The answer for each connection, parcel table and PIN column; a
// connection's name is new at each opening.
QHash<QString, bool> &orderCache()
{
    static QHash<QString, bool> cache;
    return cache;
}

QMutex &orderCacheLock()
{
    static QMutex lock;
    return lock;
}

} // namespace

bool PinPrefixMatch::OrdersByCode(const QString &provider, const QString &locale)
{
    if (provider == QLatin1String("b"))
        return true;
    if (provider != QLatin1String("c"))
        return false;
    // The prefix test takes in spellings such as "C.UTF-8" and "C.utf8".
    return locale == QLatin1String("C") || locale == QLatin1String("POSIX") ||
           locale.startsWith(QLatin1String("C."), Qt::CaseInsensitive);
}

bool PinPrefixMatch::pinOrdersByCode() const
{
    const ProjectSql project(m_state);
    const QString table = project.Filled(QStringLiteral("{tblParcels}"));
    // The line breaks keep the three parts from running together into the key of another
    // combination.
    const QString key = m_state.adoConnection + u'\n' + table + u'\n' + m_state.colPin;
    {
        // The lock covers the lookup alone and is released before the query, so a slow catalogue
        // doesn't hold up other threads. Two threads may then both ask, and the later insert
        // replaces the earlier one.
        QMutexLocker locked(&orderCacheLock());
        const auto known = orderCache().constFind(key);
        if (known != orderCache().constEnd())
            return *known;
    }
    // The column's own collation, else the database's ("d", the default).
    // pg_database has its locale provider since PostgreSQL 15; before, every
    // default collation is the C library's.
    bool byCode = false;
    try {
        // Reading the provider through to_jsonb gives null where pg_database has no such column,
        // whereas naming the column directly would make the statement fail. to_regclass gives null
        // for an unknown table, so no row comes back and byCode stays false.
        QSqlQuery query = project.Select(
            QStringLiteral("SELECT COALESCE(c.collprovider, 'd'), COALESCE(c.collcollate, ''), "
                           "COALESCE(to_jsonb(d) ->> 'datlocprovider', 'c'), d.datcollate "
                           "FROM pg_attribute a JOIN pg_database d ON d.datname = current_database() "
                           "LEFT JOIN pg_collation c ON c.oid = a.attcollation "
                           "WHERE a.attrelid = to_regclass(CAST(? AS TEXT)) AND a.attname = ? "
                           "AND NOT a.attisdropped"),
            {table, m_state.colPin});
        if (QueryRows::Next(query)) {
            const QString provider = query.value(0).toString();
            byCode = provider == QLatin1String("d")
                         ? OrdersByCode(query.value(2).toString(), query.value(3).toString())
                         : OrdersByCode(provider, query.value(1).toString());
        }
    } catch (const std::exception &) {
        // Unknown: the LIKE, which is right under any collation.
        byCode = false;
    }
    QMutexLocker locked(&orderCacheLock());
    // A failed query is stored as false too, so later calls with the same key don't ask again.
    orderCache().insert(key, byCode);
    return byCode;
}

bool PinPrefixMatch::IsRange(const QString &prefix) const
{
    // The successor of the last character stays a character of every
    // encoding.
    if (prefix.isEmpty() || prefix.back().unicode() >= 0x7F)
        return false;
    if (m_state.databaseType == DatabaseType::PostgreSQL)
        return pinOrdersByCode();
    if (m_state.databaseType != DatabaseType::SQLite)
        return false;
    // "12-3" passes and becomes a range, while "12A" or any character beyond ASCII keeps the LIKE.
    for (const QChar c : prefix)
        if (c.unicode() >= 0x80 || c.isLetter())
            return false;
    return true;
}

QString PinPrefixMatch::Condition(const QString &pin, const QString &prefix) const
{
    const ProjectSql project(m_state);
    if (!IsRange(prefix))
        return pin + QLatin1String(" LIKE ") + project.LikePrefix(prefix);
    const auto literal = [&project](const QString &text) {
        return QLatin1Char('\'') + project.Escaped(text) + QLatin1Char('\'');
    };
    // The prefix "12-3" gives pin >= '12-3' AND pin < '12-4'. The last character is raised before
    // Escaped runs because the new one may need escaping itself: "&" is followed by the
    // apostrophe. IsRange has already ruled out an empty prefix, which would have no last
    // character.
    return pin + QLatin1String(" >= ") + literal(prefix) + QLatin1String(" AND ") + pin +
           QLatin1String(" < ") + literal(prefix.chopped(1) + QChar(prefix.back().unicode() + 1));
}
