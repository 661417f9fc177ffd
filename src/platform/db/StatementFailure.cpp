/*
 * Both overloads build the error, pass it to Met() for its side effects and return it; nothing is
 * thrown here.
 */
#include "platform/db/StatementFailure.h"

#include "platform/db/BusyEvent.h"
#include "platform/db/LostConnection.h"

#include <QSqlQuery>

DatabaseError StatementFailure::Of(const QSqlQuery &failed, const QString &lastQuery)
{
    DatabaseError error = DatabaseError::OfQuery(failed, lastQuery);
    Met(error, failed.driver());
    return error;
}

DatabaseError StatementFailure::Of(const QSqlError &error, const QString &lastQuery, const QSqlDriver *driver,
                                   const QString &sqlState)
{
    DatabaseError failure = DatabaseError::FromSqlError(error, lastQuery, driver, sqlState);
    Met(failure, driver);
    return failure;
}

void StatementFailure::Met(const DatabaseError &error, const QSqlDriver *driver)
{
    // The number alone decides: a busy one marks the event whatever the driver, a lost one marks
    // that driver's connection, and any other leaves both alone.
    const long number = error.Number();
    if (number == ErrorNumber::RegisterBusy || number == ErrorNumber::RegisterBusyReading)
        BusyEvent::Met();
    else if (number == ErrorNumber::ConnectionLost || number == ErrorNumber::ConnectionLostNothingSaved)
        LostConnection::Mark(driver);
}
