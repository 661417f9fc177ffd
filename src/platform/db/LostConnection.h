#pragma once

// A connection to a database server that the server ended or that was cut
// (a restart, a fail-over, a network fault) is opened again at its next
// use, under the same name, with the session settings a new connection gets
// (SerialPlans, LockWait; a PostgreSQL search path given in the connection's
// options or its data source comes with the options). Only server
// connections are opened again (QPSQL, QODBC); a SQLite file's connection
// closed by the program stays closed.
//
// A failure DatabaseError::IsLost names marks the connection's driver as
// lost (PostgreSQL's driver also says so itself: it is no longer open; an
// ODBC driver keeps saying it is open). A connection that cannot be opened
// again leaves the event being handled (a click) marked (HandledEvent, the
// same event a busy register marks, ended the same way): its further steps
// fail at once as unreachable, without another try, and the clerk is told
// once (FirstReport).

#include <QString>

class QSqlDatabase;
class QSqlDriver;

class LostConnection {
public:
    // The program keeps this connection and opens it again once lost, when
    // met through its driver (Kept): a linked view's.
    static void Remember(const QSqlDatabase &db);
    // The remembered connection of the driver; an invalid one for any other.
    static QSqlDatabase Kept(const QSqlDriver *driver);
    // The driver's connection met a lost connection.
    static void Mark(const QSqlDriver *driver);
    // True when the connection is a server's that was lost: marked, or no
    // longer open.
    static bool IsLost(const QSqlDatabase &db);
    // Opens the connection again when it is lost, or when it reads a SQLite
    // file as one nothing changes and the file changed (UnchangingFile,
    // whose refusals it throws); true when it did. Throws
    // DatabaseError ErrorNumber::RegisterUnreachable (with the statement)
    // when it cannot be opened, ErrorNumber::RegisterLoginRefused when the
    // server refused its login, and the same for the rest of the event
    // without trying;
    // ErrorNumber::ConnectionLostNothingSaved while a guard's transaction is
    // open on it (the transaction went with the connection).
    static bool ReopenIfLost(QSqlDatabase &db, const QString &statement = QString());
    // How many times the connection was opened again: what was prepared on
    // it before is gone.
    static int Generation(const QSqlDatabase &db);
    static int Generation(const QSqlDriver *driver);
    // True while the event being handled found the server unreachable.
    static bool UnreachableStands();
    // True for the first report of a lost connection or an unreachable
    // server in the event, false for every further one.
    static bool FirstReport();
    // True for the numbers of a lost connection or an unreachable server.
    static bool IsLostNumber(long number);
    // Ends the event's mark now (HandledEvent::End).
    static void EndEvent();
};
