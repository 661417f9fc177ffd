#include "platform/db/DatabaseError.h"

#include "platform/db/OdbcDriverManager.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

DatabaseError::DatabaseError(long number, const QString &description, const QString &lastQuery)
    : ProgramError(number, description), m_lastQuery(lastQuery)
{
}

long DatabaseError::NumberOf(const QSqlError &error)
{
    bool ok = false;
    const long n = error.nativeErrorCode().toLong(&ok);
    return ok && n != 0 ? n : ErrorNumber::GeneralFailure;
}

bool DatabaseError::IsClash(const QSqlError &error, const QSqlDriver *driver, const QString &sqlState)
{
    const QString code = error.nativeErrorCode().trimmed();
    for (const QString &state : {code, sqlState.trimmed()})
        if (state == QLatin1String("40P01") || state == QLatin1String("40001"))
            return true;
    // SQLite's numbers mean nothing of the kind to another database.
    if (!driver ||
        (driver->dbmsType() != QSqlDriver::SQLite &&
         OdbcDriverManager::DbmsName(driver).compare(QLatin1String("SQLite"), Qt::CaseInsensitive)))
        return false;
    constexpr int busy = 5, locked = 6; // SQLITE_BUSY, SQLITE_LOCKED
    bool ok = false;
    const int primary = code.toInt(&ok) & 0xff;
    return ok && (primary == busy || primary == locked);
}

DatabaseError DatabaseError::FromSqlError(const QSqlError &error, const QString &lastQuery,
                                          const QSqlDriver *driver, const QString &sqlState)
{
    if (IsClash(error, driver, sqlState))
        return Of(ErrorNumber::ChangedAtTheSameMoment, lastQuery);
    return DatabaseError(NumberOf(error), TextOf(error, driver), lastQuery);
}

DatabaseError DatabaseError::OfQuery(const QSqlQuery &failed, const QString &lastQuery)
{
    return FromSqlError(failed.lastError(), lastQuery, failed.driver(),
                        OdbcDriverManager::StatementState(failed));
}

QString DatabaseError::TextOf(const QSqlError &error, const QSqlDriver *driver)
{
    const QString text = error.text();
    if (!text.trimmed().isEmpty())
        return text;
    if (driver && !driver->isOpen())
        return QStringLiteral("The database connection is not open.");
    return QStringLiteral("The database gave no reason for the failure.");
}
