#include "base/sql/WritableRegister.h"

#include "base/errors/ErrorBoundary.h"
#include "base/sql/ProjectSql.h"
#include "base/state/ProgramState.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/LockWait.h"
#include "platform/db/LostConnection.h"
#include "platform/db/PostgresServer.h"
#include "platform/db/QueryRows.h"
#include "platform/db/SqliteWriteProbe.h"
#include "platform/db/TransactionGuard.h"
#include "platform/system/ErrorNumbers.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

void WritableRegister::Check(ProgramState &state)
{
    if (LostConnection::UnreachableStands())
        throw DatabaseError::Of(ErrorNumber::RegisterUnreachable, QString());
    QSqlDatabase db = QSqlDatabase::database(state.adoConnection, false);
    // Inside a transaction already open the command is that transaction's.
    if (!db.isValid() || TransactionGuard::IsOpenOn(state.adoConnection))
        return;
    if (db.driverName() == QLatin1String("QSQLITE")) {
        bool readOnly = false;
        {
            const LockWait::Shortened noWait(state.adoConnection, 1);
            readOnly = SqliteWriteProbe::RefusesWrites(db);
        }
        if (readOnly)
            throw DatabaseError::Of(ErrorNumber::RegisterReadOnly, QString());
        return;
    }
    // A server: one read reaches it, or says it cannot be reached (a lost
    // connection opened again for it), and on PostgreSQL whether it may only
    // be read.
    if (!PostgresServer::Speaks(db)) {
        QSqlQuery reached = ProjectSql(state).Select(QStringLiteral("SELECT 1"));
        QueryRows::Next(reached);
        return;
    }
    if (ServerMayOnlyBeRead(state))
        throw DatabaseError(ErrorNumber::RegisterReadOnly, ErrorNumber::Text(ErrorNumber::ServerReadOnly),
                            QString());
}

bool WritableRegister::ServerMayOnlyBeRead(ProgramState &state)
{
    QSqlDatabase db = QSqlDatabase::database(state.adoConnection, false);
    if (!db.isValid() || !PostgresServer::Speaks(db))
        return false;
    QSqlQuery read = ProjectSql(state).Select(PostgresServer::ReadOnlyQuery());
    return QueryRows::Next(read) && read.value(0).toBool();
}

bool WritableRegister::Before(ProgramState &state, const QString &procedure)
{
    try {
        Check(state);
        return true;
    } catch (const std::exception &e) {
        const auto *database = dynamic_cast<const DatabaseError *>(&e);
        ErrorBoundary::Report(
            state,
            DatabaseError(ErrorBoundary::NumberOf(e),
                          ErrorBoundary::DescriptionOf(e) + QLatin1Char(' ') + NothingSentText(),
                          database ? database->LastQuery() : QString()),
            procedure, {});
        return false;
    }
}

QString WritableRegister::NothingSentText()
{
    return QStringLiteral("Nothing was sent to the map.");
}
