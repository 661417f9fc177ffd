#include "platform/db/TransactionGuard.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/DatabaseType.h"
#include "platform/db/OdbcDriverManager.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QVariant>

namespace {

// Marks the connection's driver while a guard's transaction is open, so a
// second guard on the same connection sees it.
constexpr const char *OpenMark = "marrowbyTransactionOpen";
// The event-loop level the transaction began at.
constexpr const char *LoopLevelMark = "marrowbyTransactionLoopLevel";

} // namespace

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
    if (!db.transaction())
        throw DatabaseError::FromSqlError(db.lastError(), QString(), db.driver());
    m_active = true;
    db.driver()->setProperty(OpenMark, true);
    db.driver()->setProperty(LoopLevelMark, QThread::currentThread()->loopLevel());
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
