/*
 * Sets a named savepoint on construction and ends it either by Release or by the destructor's
 * rollback, with m_set telling both whether there is one to end.
 */
#include "base/sql/TransactionSavepoint.h"

#include "base/state/OpenConnection.h"
#include "base/sql/ProjectSql.h"
#include "platform/db/DatabaseType.h"
#include "platform/db/TransactionGuard.h"

TransactionSavepoint::TransactionSavepoint(const OpenConnection &connection, const QString &name)
    : m_connection(connection), m_name(name)
{
    const long kind = connection.databaseType;
    if (kind != DatabaseType::SQLite && kind != DatabaseType::PostgreSQL)
        return;
    if (!TransactionGuard::IsOpenOn(connection.adoConnection))
        return;
    ProjectSql(connection).Change("SAVEPOINT " + m_name);
    m_set = true;
}

TransactionSavepoint::~TransactionSavepoint()
{
    if (!m_set)
        return;
    try {
        ProjectSql(m_connection).Change("ROLLBACK TO SAVEPOINT " + m_name);
        // Rolling back to a savepoint leaves it defined, so it is released too; otherwise it would
        // stay until the transaction ends.
        ProjectSql(m_connection).Change("RELEASE SAVEPOINT " + m_name);
    } catch (...) {
        // The command's own commit reports a transaction the rollback left unusable.
    }
}

void TransactionSavepoint::Release()
{
    if (!m_set)
        return;
    // Cleared before the statement runs, so the destructor issues no rollback even when this
    // RELEASE throws.
    m_set = false;
    ProjectSql(m_connection).Change("RELEASE SAVEPOINT " + m_name);
}
