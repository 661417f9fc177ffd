/*
 * Prepares a program state for a test and points it at a database, from TestDatabases or in SQLite
 * memory; only the in-memory connection's name is remembered, so only that one is removed at
 * destruction.
 */
#include "BareProgramState.h"

#include "base/state/TableNames.h"
#include "platform/db/DatabaseType.h"
#include "platform/db/SqlDialect.h"

#include <QSqlDatabase>

BareProgramState::BareProgramState()
{
    state.prompter = &prompter;
    state.productTitle = QStringLiteral("Marrowby Administrator");
    state.productVersion = QStringLiteral("4.2");
    state.sqlDialect = std::make_unique<SqlDialect>();
}

BareProgramState::~BareProgramState()
{
    if (m_memoryConnection.isEmpty())
        return;
    // False keeps the lookup from opening the connection again; the temporary handle ends with
    // this statement, since removeDatabase needs none left in use.
    QSqlDatabase::database(m_memoryConnection, false).close();
    QSqlDatabase::removeDatabase(m_memoryConnection);
}

QString BareProgramState::OpenProject(TestDatabases &databases, TestDatabases::Kind kind)
{
    state.adoConnection = databases.OpenConnection(kind);
    // On failure the state keeps the empty connection name, its project and database type
    // unchanged.
    if (state.adoConnection.isEmpty())
        return QString();
    state.currentProject = databases.ProjectOf(state.adoConnection);
    QString error;
    state.databaseType = state.sqlDialect->GetDatabaseType(state.adoConnection, error);
    TableNames::SetDefaultNames(state);
    return state.adoConnection;
}

bool BareProgramState::OpenMemoryDatabase(const QString &connectionName)
{
    // Noted before the open, so the destructor also removes a connection that failed to open.
    m_memoryConnection = connectionName;
    state.adoConnection = connectionName;
    state.databaseType = DatabaseType::SQLite;
    TableNames::SetDefaultNames(state);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(QStringLiteral(":memory:"));
    return db.open();
}
