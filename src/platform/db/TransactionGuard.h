#pragma once

#include <QString>

#include <functional>

class QSqlDatabase;
class QSqlDriver;

// Runs database work that belongs together in one transaction: begins it on
// construction (not for database kind 0) and rolls it back on every exit but
// an explicit Commit(). Guards do not nest: a second guard on a connection
// whose transaction is open is refused, so no inner commit can end an outer
// transaction. On SQLite the transaction takes the database's one write
// lock when it begins (BEGIN IMMEDIATE): every guarded transaction writes.
class TransactionGuard {
public:
    // Throws DatabaseError when the transaction cannot be begun or another
    // guard's transaction is open on the connection.
    TransactionGuard(const QString &connectionName, long databaseType);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    // Commits the work; throws DatabaseError when the commit fails (the
    // work is then rolled back). Does nothing for database kind 0. A commit
    // whose wait for a synchronous standby outlasted the lock wait is kept,
    // and told (StandbyWait::Tell).
    void Commit();
    // Rolls back now; a later destruction does nothing.
    void Rollback();
    // True while a transaction is open.
    bool IsActive() const { return m_active; }
    // True while a guard's transaction is open on the connection.
    static bool IsOpenOn(const QString &connectionName);
    static bool IsOpenOn(const QSqlDriver *driver);
    // True while a guard's transaction is open on the driver's connection and
    // the code running now is not its command's: it runs in an event loop
    // nested inside the one the transaction began in (a dialog's).
    static bool RunningInsideOn(const QSqlDriver *driver);

    // For tests: while set, each guard calls the hook on its own thread just
    // before its transaction begins, saying whether the begin takes the
    // database's write lock (and so may wait for another connection's
    // transaction). Set it while no other thread begins one.
    static void SetBeginHook(std::function<void(bool takesWriteLock)> hook);
    // A statement of the transaction open on the driver ran.
    static void Ran(const QSqlDriver *driver);
    // The transaction open on db met a lost connection before any of its
    // statements ran (a driver that begins it only with its first
    // statement): it begins again on a new connection, and true. False
    // when a statement ran: what it did went with the connection.
    static bool BeginAgain(QSqlDatabase &db);

private:
    static void begin(QSqlDatabase &db);
    // Commit without the telling: true when the wait for the standby was
    // stopped.
    bool commit();
    void release();

    QString m_connectionName;
    bool m_active = false;
};
