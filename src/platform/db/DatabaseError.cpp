#include "platform/db/DatabaseError.h"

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

DatabaseError DatabaseError::FromSqlError(const QSqlError &error, const QString &lastQuery)
{
    return DatabaseError(NumberOf(error), error.text(), lastQuery);
}
