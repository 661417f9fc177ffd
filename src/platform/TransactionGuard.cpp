/*
 * Keeps a database transaction open while the guard lives: the constructor begins it, Commit ends
 * it, and a guard destroyed before that rolls it back. For a database type without transactions
 * m_active stays false, and Commit and Rollback do nothing.
 */
#include "platform/TransactionGuard.h"

#include "platform/DatabaseError.h"
#include "platform/DatabaseType.h"

#include <QSqlDatabase>
#include <QSqlError>

TransactionGuard::TransactionGuard(const QString &connectionName, long databaseType)
    : m_connectionName(connectionName)
{
    if (databaseType == DatabaseType::NoTransactions)
        return;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isOpen())
        throw DatabaseError(-1, QStringLiteral("The database connection is not open."));
    if (!db.transaction())
        throw DatabaseError::FromSqlError(db.lastError());
    m_active = true;
}

TransactionGuard::~TransactionGuard()
{
    Rollback();
}

void TransactionGuard::Commit()
{
    if (!m_active)
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.commit()) {
        // Kept before the rollback, which could replace the connection's last error.
        const QSqlError error = db.lastError();
        Rollback();
        throw DatabaseError::FromSqlError(error);
    }
    m_active = false;
}

void TransactionGuard::Rollback()
{
    if (!m_active)
        return;
    // Cleared first, so the destructor does not roll back a second time.
    m_active = false;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen())
        db.rollback();
}
