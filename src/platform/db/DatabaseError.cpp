#include "platform/db/DatabaseError.h"

#include <QSqlDriver>
#include <QSqlError>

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

DatabaseError DatabaseError::FromSqlError(const QSqlError &error, const QString &lastQuery,
                                          const QSqlDriver *driver)
{
    return DatabaseError(NumberOf(error), TextOf(error, driver), lastQuery);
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
