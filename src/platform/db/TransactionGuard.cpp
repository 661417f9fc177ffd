#include "platform/db/TransactionGuard.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/DatabaseType.h"
#include "platform/db/OdbcDriverManager.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace {

// Marks the connection's driver while a guard's transaction is open, so a
// second guard on the same connection sees it.
constexpr const char *OpenMark = "marrowbyTransactionOpen";
// The event-loop level the transaction began at.
constexpr const char *LoopLevelMark = "marrowbyTransactionLoopLevel";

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
    return db.isValid() && db.driver() && db.driver()->property(OpenMark).toBool();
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
    db.driver()->setProperty(OpenMark, true);
    db.driver()->setProperty(LoopLevelMark, QThread::currentThread()->loopLevel());
}

void TransactionGuard::begin(QSqlDatabase &db)
{
    // Every guarded transaction writes. SQLite's plain BEGIN starts a reader
    // that asks for the write lock at its first write: two such readers that
    // meet cannot wait for each other (each holds what the other needs), so
    // SQLite refuses one at once. Taken at the start, the lock makes the
    // second command wait its turn (the connection's busy timeout) before it
    // has read anything.
    const bool immediate = db.driverName() == QLatin1String("QSQLITE");
    if (const std::function<void(bool)> &hook = beginHook())
        hook(immediate);
    if (immediate) {
        QSqlQuery immediate(db);
        if (!immediate.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw DatabaseError::FromSqlError(immediate.lastError(), QStringLiteral("BEGIN IMMEDIATE"),
                                              db.driver());
        return;
    }
    if (!db.transaction())
        throw DatabaseError::FromSqlError(db.lastError(), QString(), db.driver());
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
        db.driver()->setProperty(OpenMark, false);
        db.driver()->setProperty(LoopLevelMark, QVariant());
    }
}

void TransactionGuard::Commit()
{
    if (!m_active)
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.commit()) {
        // Read before the rollback, which clears what an ODBC driver said.
        const DatabaseError error = DatabaseError::FromSqlError(
            db.lastError(), QString(), db.driver(), OdbcDriverManager::ConnectionState(db.driver()));
        Rollback();
        throw error;
    }
    release();
}

void TransactionGuard::Rollback()
{
    if (!m_active)
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen())
        db.rollback();
    release();
}
