#include "base/sql/WritableRegister.h"

#include "base/errors/ErrorBoundary.h"
#include "base/sql/ProjectSql.h"
#include "base/state/ProgramState.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/LockWait.h"
#include "platform/db/LostConnection.h"
#include "platform/db/QueryRows.h"
#include "platform/db/TransactionGuard.h"
#include "platform/system/ErrorNumbers.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// True when a write to the file is refused because it may only be read. The
// write (the header's own user version written back) is taken back at once;
// a lock another program holds ends the try without a word.
bool sqliteReadOnly(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return DatabaseError::IsReadOnly(query.lastError(), db.driver());
    bool readOnly = false;
    if (query.exec(QStringLiteral("PRAGMA user_version")) && QueryRows::Next(query)) {
        const qlonglong version = query.value(0).toLongLong();
        query.finish();
        if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version)))
            readOnly = DatabaseError::IsReadOnly(query.lastError(), db.driver());
    }
    query.finish();
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    return readOnly;
}

} // namespace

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
            readOnly = sqliteReadOnly(db);
        }
        if (readOnly)
            throw DatabaseError::Of(ErrorNumber::RegisterReadOnly, QString());
        return;
    }
    // A server: one read reaches it, or says it cannot be reached.
    const ProjectSql sql(state);
    QSqlQuery reached = sql.Select(QStringLiteral("SELECT 1"));
    QueryRows::Next(reached);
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
