#pragma once

#include "platform/system/ProgramError.h"

#include <QString>

class QSqlError;

// A failure of the database client or of a database component: the error
// number and description that the program's error texts print, and the
// statement that failed when there was one.
class DatabaseError : public ProgramError {
public:
    DatabaseError(long number, const QString &description, const QString &lastQuery = QString());

    // The number's text from the table, for the statement that failed.
    static DatabaseError Of(long number, const QString &lastQuery)
    {
        return DatabaseError(number, ErrorNumber::Text(number), lastQuery);
    }

    QString LastQuery() const { return m_lastQuery; }

    // The error of a failed QtSql call: the driver's numeric error code when
    // it has one, else the general failure number -2147467259.
    static DatabaseError FromSqlError(const QSqlError &error, const QString &lastQuery = QString());
    static long NumberOf(const QSqlError &error);

private:
    QString m_lastQuery;
};
