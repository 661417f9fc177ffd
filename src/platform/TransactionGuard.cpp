#include "TransactionGuard.h"

#include "DatabaseError.h"
#include "DatabaseType.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace {

long errorNumber(const QSqlError &error)
{
    bool ok = false;
    const long n = error.nativeErrorCode().toLong(&ok);
    return ok && n != 0 ? n : -1;
}

} // namespace

TransactionGuard::TransactionGuard(const QString &connectionName, long databaseType)
    : m_connectionName(connectionName)
{
    if (databaseType == DatabaseType::NoTransactions)
        return;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isOpen())
        throw DatabaseError(-1, QStringLiteral("The database connection is not open."));
    if (!db.transaction())
        throw DatabaseError(errorNumber(db.lastError()), db.lastError().text());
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
        const QSqlError error = db.lastError();
        Rollback();
        throw DatabaseError(errorNumber(error), error.text());
    }
    m_active = false;
}

void TransactionGuard::Rollback()
{
    if (!m_active)
        return;
    m_active = false;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen())
        db.rollback();
}
