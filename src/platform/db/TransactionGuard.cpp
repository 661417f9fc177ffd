#include "platform/db/TransactionGuard.h"

#include "platform/db/BusyEvent.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DatabaseType.h"
#include "platform/db/DriverMarks.h"
#include "platform/db/LockWait.h"
#include "platform/db/LostConnection.h"
#include "platform/db/QueryRows.h"
#include "platform/db/OdbcDriverManager.h"
#include "platform/db/PostgresServer.h"
#include "platform/db/StandbyWait.h"
#include "platform/db/StatementFailure.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <optional>

namespace {

// The connection's driver is marked while a guard's transaction is open
// (DriverMarks::TransactionOpen), so a second guard on it sees it.
// The event-loop level the transaction began at.
constexpr const char *LoopLevelMark = "marrowbyTransactionLoopLevel";
// Marks a transaction begun, and so ended, by statements of the guard's own
// rather than the driver's calls (SQLite behind ODBC).
constexpr const char *OwnStatementsMark = "marrowbyTransactionOwnStatements";
// Marks a transaction none of whose statements has run yet.
constexpr const char *FreshMark = "marrowbyTransactionFresh";

bool sqliteBehindOdbc(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QODBC") &&
           OdbcDriverManager::DbmsName(db).contains(QLatin1String("sqlite"), Qt::CaseInsensitive);
}

// Runs one of the guard's own transaction statements; the error it met, if any.
std::optional<DatabaseError> runOwn(const QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    if (query.exec(statement))
        return std::nullopt;
    return StatementFailure::Of(query.lastError(), statement, db.driver(),
                                OdbcDriverManager::StatementState(query));
}

// The values of a one-row statement, or the error it met.
QVariantList readRow(const QSqlDatabase &db, const QString &statement, int columns)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(statement))
        throw StatementFailure::Of(query.lastError(), statement, db.driver(),
                                   OdbcDriverManager::StatementState(query));
    QVariantList row;
    const bool found = QueryRows::Next(query);
    for (int i = 0; i < columns; ++i)
        row << (found ? query.value(i) : QVariant());
    return row;
}

// What a PostgreSQL commit needs to know of its transaction before it asks:
// the transaction's number (none when it wrote nothing), the server it runs
// on, and the session's process.
struct Committing {
    std::optional<qlonglong> transactionId;
    QString server;
    qlonglong backendPid = 0;
};

Committing readCommitting(const QSqlDatabase &db)
{
    const QVariantList row =
        readRow(db,
                QStringLiteral("SELECT txid_current_if_assigned(), pg_backend_pid(), CASE WHEN "
                               "txid_current_if_assigned() IS NULL THEN NULL ELSE %1 END")
                    .arg(PostgresServer::IdentityExpression()),
                3);
    Committing c;
    if (!row[0].isNull())
        c.transactionId = row[0].toLongLong();
    c.backendPid = row[1].toLongLong();
    c.server = row[2].toString();
    return c;
}

// What became of a PostgreSQL transaction whose commit met a lost
// connection, read on a new connection: nothing when it was kept; else the
// error that tells the clerk it was not, or that the register could not say.
// Only the server asked to commit can say: after a fail-over the connection
// reaches another (its standby, promoted), where the same number may be
// another clerk's transaction.
void settleLostCommit(QSqlDatabase &db, const Committing &committing)
{
    const QString statement = QStringLiteral("SELECT %1, txid_status(%2)")
                                  .arg(PostgresServer::IdentityExpression())
                                  .arg(*committing.transactionId);
    QString status;
    try {
        LostConnection::ReopenIfLost(db);
        const QVariantList row = readRow(db, statement, 2);
        if (row[0].toString() != committing.server)
            throw DatabaseError::Of(ErrorNumber::ConnectionLostAtCommit, QStringLiteral("COMMIT"));
        status = row[1].toString();
    } catch (const DatabaseError &) {
        throw DatabaseError::Of(ErrorNumber::ConnectionLostAtCommit, QStringLiteral("COMMIT"));
    }
    if (status == QLatin1String("committed"))
        return;
    throw DatabaseError::Of(status == QLatin1String("aborted") ? ErrorNumber::ConnectionLostNothingSaved
                                                               : ErrorNumber::ConnectionLostAtCommit,
                            QStringLiteral("COMMIT"));
}

std::function<void(bool)> &beginHook()
{
    static std::function<void(bool)> hook;
    return hook;
}

} // namespace

void TransactionGuard::SetBeginHook(std::function<void(bool takesWriteLock)> hook)
{
    beginHook() = std::move(hook);
}

bool TransactionGuard::IsOpenOn(const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    return db.isValid() && IsOpenOn(db.driver());
}

bool TransactionGuard::IsOpenOn(const QSqlDriver *driver)
{
    return DriverMarks::TransactionOpen(driver);
}

bool TransactionGuard::RunningInsideOn(const QSqlDriver *driver)
{
    if (!driver)
        return false;
    const QVariant level = driver->property(LoopLevelMark);
    return level.isValid() && QThread::currentThread()->loopLevel() > level.toInt();
}

TransactionGuard::TransactionGuard(const QString &connectionName, long databaseType)
    : m_connectionName(connectionName)
{
    if (databaseType == DatabaseType::NoTransactions)
        return;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    LostConnection::ReopenIfLost(db);
    if (!db.isOpen())
        throw DatabaseError(ErrorNumber::DatabaseFailure,
                            QStringLiteral("The database connection is not open."));
    // A transaction inside another would end the outer one with its own
    // commit (PostgreSQL only warns at the second BEGIN).
    if (IsOpenOn(connectionName))
        throw DatabaseError(
            ErrorNumber::RegisterInUse,
            QStringLiteral("Another command is writing to the database; try again when it ends."));
    begin(db);
    m_active = true;
    db.driver()->setProperty(FreshMark, true);
    DriverMarks::SetTransactionOpen(db.driver(), true);
    db.driver()->setProperty(LoopLevelMark, QThread::currentThread()->loopLevel());
}

void TransactionGuard::begin(QSqlDatabase &db)
{
    // Every guarded transaction writes. SQLite's plain BEGIN starts a reader
    // that asks for the write lock at its first write: two such readers that
    // meet cannot wait for each other (each holds what the other needs), so
    // SQLite refuses one at once. Taken at the start, the lock makes the
    // second command wait its turn (up to the connection's lock wait) before it
    // has read anything. Behind ODBC the driver's manual commit would begin
    // with a plain BEGIN, so there the guard's own statements begin and end
    // the transaction, the connection staying in auto-commit.
    const bool native = db.driverName() == QLatin1String("QSQLITE");
    const bool odbc = !native && sqliteBehindOdbc(db);
    if (const std::function<void(bool)> &hook = beginHook())
        hook(native || odbc);
    const RegisterStep step(db);
    if (native || odbc) {
        if (const auto error = runOwn(db, QStringLiteral("BEGIN IMMEDIATE")))
            throw *error;
        db.driver()->setProperty(OwnStatementsMark, odbc);
        return;
    }
    if (db.transaction())
        return;
    const DatabaseError error = StatementFailure::Of(db.lastError(), QString(), db.driver(),
                                                     OdbcDriverManager::ConnectionState(db.driver()));
    // A connection found lost as the transaction begins has done nothing
    // yet: the transaction begins on a new one.
    if (error.Number() != ErrorNumber::ConnectionLost || !LostConnection::ReopenIfLost(db))
        throw error;
    if (!db.transaction())
        throw StatementFailure::Of(db.lastError(), QString(), db.driver(),
                                   OdbcDriverManager::ConnectionState(db.driver()));
}

void TransactionGuard::Ran(const QSqlDriver *driver)
{
    if (driver && driver->property(FreshMark).toBool())
        const_cast<QSqlDriver *>(driver)->setProperty(FreshMark, false);
}

bool TransactionGuard::BeginAgain(QSqlDatabase &db)
{
    QSqlDriver *driver = db.driver();
    if (!IsOpenOn(driver) || !driver->property(FreshMark).toBool() ||
        driver->property(OwnStatementsMark).toBool())
        return false;
    DriverMarks::SetTransactionOpen(driver, false);
    LostConnection::ReopenIfLost(db);
    begin(db);
    DriverMarks::SetTransactionOpen(driver, true);
    return true;
}

TransactionGuard::~TransactionGuard()
{
    Rollback();
}

void TransactionGuard::release()
{
    m_active = false;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isValid() && db.driver()) {
        DriverMarks::SetTransactionOpen(db.driver(), false);
        db.driver()->setProperty(LoopLevelMark, QVariant());
        db.driver()->setProperty(OwnStatementsMark, QVariant());
        db.driver()->setProperty(FreshMark, QVariant());
    }
}

void TransactionGuard::Commit()
{
    // Told once the commit's step (and its pointer) has ended.
    if (commit())
        StandbyWait::Tell();
}

bool TransactionGuard::commit()
{
    if (!m_active)
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    const RegisterStep step(db, false);
    if (db.driver()->property(OwnStatementsMark).toBool()) {
        if (const auto error = runOwn(db, QStringLiteral("COMMIT"))) {
            Rollback();
            throw *error;
        }
        release();
        return false;
    }
    // A commit whose connection is lost on the way may have been kept or
    // not: the transaction's number lets a new connection ask which. It is
    // one more round trip a command; a transaction that wrote nothing has
    // none (and none is given it), and nothing of it can be lost.
    Committing committing;
    const bool askable = PostgresServer::Speaks(db);
    if (askable) {
        try {
            committing = readCommitting(db);
        } catch (const DatabaseError &) {
            Rollback();
            throw;
        }
    }
    // A commit that wrote may wait for the server's synchronous standby:
    // that wait ends within the lock wait.
    std::optional<StandbyWait> standbyWait;
    if (committing.transactionId)
        standbyWait.emplace(m_connectionName, committing.backendPid, LockWait::Of(db));
    const bool committed = db.commit();
    const bool standbyNotWaitedFor = standbyWait && standbyWait->Finish();
    if (!committed) {
        // Read before the rollback, which clears what an ODBC driver said.
        const DatabaseError error = StatementFailure::Of(db.lastError(), QString(), db.driver(),
                                                         OdbcDriverManager::ConnectionState(db.driver()));
        if (askable && LostConnection::IsLostNumber(error.Number())) {
            release();
            if (committing.transactionId)
                settleLostCommit(db, committing);
            return false;
        }
        Rollback();
        // A server that cannot be asked may have kept it before the link went.
        if (LostConnection::IsLostNumber(error.Number()))
            throw DatabaseError::Of(ErrorNumber::ConnectionLostAtCommit, QStringLiteral("COMMIT"));
        throw error;
    }
    release();
    return standbyNotWaitedFor;
}

void TransactionGuard::Rollback()
{
    if (!m_active)
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen() && db.driver()->property(OwnStatementsMark).toBool())
        runOwn(db, QStringLiteral("ROLLBACK"));
    else if (db.isOpen())
        db.rollback();
    release();
}
