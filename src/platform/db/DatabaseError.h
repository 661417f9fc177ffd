#pragma once

#include "platform/system/ProgramError.h"

#include <QString>

class QSqlDriver;
class QSqlError;
class QSqlQuery;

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
    // The description is the driver's text (TextOf); driver is the one that
    // failed, when known, and sqlState the SQLSTATE an ODBC driver gave
    // beside the error. A clash with another clerk's transaction (IsClash)
    // is ErrorNumber::ChangedAtTheSameMoment, a lock held past the lock wait
    // (IsBusy) ErrorNumber::RegisterBusy, each in plain words; a busy
    // register met by a read outside the program's transactions is
    // ErrorNumber::RegisterBusyReading (nothing was being saved). A lost
    // connection (IsLost) is ErrorNumber::ConnectionLostNothingSaved inside
    // a guard's transaction (the server rolled it back), else
    // ErrorNumber::ConnectionLost, each in plain words. Building the error
    // changes nothing: what owns the connection and the event takes it in
    // (StatementFailure).
    // A write refused on a register that may only be read (IsReadOnly) is
    // ErrorNumber::RegisterReadOnly, a journal of a save cut short that
    // cannot be rolled back there ErrorNumber::InterruptedSaveReadOnly, a
    // disk with no room for the write (IsFull) ErrorNumber::RegisterFull, a
    // damaged file or one that is no register (IsDamaged)
    // ErrorNumber::RegisterDamaged, a login without the right the statement
    // needs (IsWriteRefused) ErrorNumber::RegisterWriteRefused.
    static DatabaseError FromSqlError(const QSqlError &error, const QString &lastQuery = QString(),
                                      const QSqlDriver *driver = nullptr,
                                      const QString &sqlState = QString());
    // The error of a failed query, with its driver and, through ODBC, the
    // SQLSTATE the driver left on the statement (QtSql's error of an ODBC
    // call carries the ODBC driver's own number, never the state).
    static DatabaseError OfQuery(const QSqlQuery &failed, const QString &lastQuery);
    static long NumberOf(const QSqlError &error);
    // True when the database undid the statement's transaction because
    // another transaction held what it needed and the two could not both go
    // on: PostgreSQL's deadlock (SQLSTATE 40P01) and serialization failure
    // (40001), as the error's code or, through ODBC, as its sqlState;
    // SQLite's locked database (6 and its extended codes) and its busy
    // snapshot (517), a read made stale by another's write. SQLite's codes
    // count only when the driver is known: SQLite's own, or ODBC to a SQLite
    // file.
    static bool IsClash(const QSqlError &error, const QSqlDriver *driver = nullptr,
                        const QString &sqlState = QString());
    // True when another transaction held a lock the statement waited for
    // until the lock wait ran out (LockWait): PostgreSQL's lock_not_available
    // (55P03), SQLite's busy database (5 and its other extended codes).
    static bool IsBusy(const QSqlError &error, const QSqlDriver *driver = nullptr,
                       const QString &sqlState = QString());
    // True when the connection to the server was lost: the server ended the
    // session (PostgreSQL's 57P01-57P03: shut down, restarted, a backend
    // terminated) or the link broke (SQLSTATE class 08, ODBC's 08S01 among
    // them), or PostgreSQL's driver found its connection bad; as the error's
    // code, through ODBC as its sqlState.
    static bool IsLost(const QSqlError &error, const QSqlDriver *driver = nullptr,
                       const QString &sqlState = QString());
    // True when SQLite refused a write on a file it may only read (8 and its
    // extended codes), directly or through ODBC to a SQLite file.
    static bool IsReadOnly(const QSqlError &error, const QSqlDriver *driver = nullptr);
    // True when the disk that holds the register had no room for a write:
    // SQLite's full database (13 and its extended codes), PostgreSQL's
    // disk_full (53100).
    static bool IsFull(const QSqlError &error, const QSqlDriver *driver = nullptr,
                       const QString &sqlState = QString());
    // True when SQLite found its file damaged (11 and its extended codes) or
    // no database file at all (26), directly or through ODBC to a SQLite
    // file.
    static bool IsDamaged(const QSqlError &error, const QSqlDriver *driver = nullptr);
    // True when a server answered a connection's opening by refusing its
    // login: SQLSTATE class 28 (a wrong password, a role that may not log in
    // or that the server's access rules turn away), or, where the driver
    // gives an opening no state (PostgreSQL's own), the server's words for
    // those refusals.
    static bool IsLoginRefused(const QSqlError &error, const QString &sqlState = QString());
    // True when the server refused the statement because the login lacks
    // the right it needs (SQLSTATE 42501, insufficient privilege), as the
    // error's code or, through ODBC, as its sqlState.
    static bool IsWriteRefused(const QSqlError &error, const QString &sqlState = QString());
    // True for either: the command met another clerk's transaction.
    bool MetAnotherTransaction() const;
    // True when the error says what happened in the program's own plain
    // words (another transaction met, a register that may only be read, is
    // full or is damaged, a lost connection), which a procedure's own number
    // must not replace.
    bool HasPlainWords() const;
    // True for the numbers that tell what the register's file refused: it
    // may only be read, its disk is full, it is damaged.
    static bool IsRegisterFileNumber(long number);
    // True for the numbers of a lost connection or an unreachable server.
    static bool IsLostNumber(long number);
    // True when the error tells what the register itself met, which every
    // other step on it meets too and the clerk is told once an event: busy
    // past the lock wait, a lost connection or a server out of reach, a
    // file that refused (IsRegisterFileNumber) or cannot be read as it
    // stands.
    bool MetTheRegister() const;
    // True for the numbers that tell a register busy past the lock wait: a
    // write's, a read's, a map reply's that could not be recorded.
    static bool IsBusyNumber(long number);
    // The driver's text of the error. A call refused before it reached the
    // driver carries none (Qt refuses a statement on a connection that is no
    // longer open without a word): then the connection's state, or that no
    // reason was given.
    static QString TextOf(const QSqlError &error, const QSqlDriver *driver = nullptr);

private:
    QString m_lastQuery;
};
