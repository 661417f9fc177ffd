#pragma once

// A statement of one of the program's own connections (the window's thread)
// that failed. Its DatabaseError is worked out from the connection and the
// statement alone; then what owns the event and the connection takes it in,
// once: a busy register marks the event being handled (BusyEvent), a lost
// connection marks the connection to be opened again at its next use
// (LostConnection). A reader on a connection of its own (ThreadConnection)
// builds its DatabaseError alone and marks neither.

#include "platform/db/DatabaseError.h"

#include <QString>

class QSqlDriver;
class QSqlError;
class QSqlQuery;

class StatementFailure {
public:
    // The failed query's error (DatabaseError::OfQuery), taken in.
    static DatabaseError Of(const QSqlQuery &failed, const QString &lastQuery);
    // A failed QtSql call's error (DatabaseError::FromSqlError), taken in.
    static DatabaseError Of(const QSqlError &error, const QString &lastQuery, const QSqlDriver *driver,
                            const QString &sqlState = QString());
    // Takes in an error met on the driver's connection.
    static void Met(const DatabaseError &error, const QSqlDriver *driver);
};
