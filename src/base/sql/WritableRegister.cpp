#include "base/sql/WritableRegister.h"

#include "base/errors/ErrorBoundary.h"
#include "base/sql/ProjectSql.h"
#include "base/state/ProgramState.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/LockWait.h"
#include "platform/db/LostConnection.h"
#include "platform/db/OdbcDriverManager.h"
#include "platform/db/PostgresServer.h"
#include "platform/db/QueryRows.h"
#include "platform/db/SqliteWriteProbe.h"
#include "platform/db/TransactionGuard.h"
#include "platform/system/ErrorNumbers.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {

// A SQLite file, through SQLite's own driver or through ODBC.
bool isSqliteFile(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QSQLITE") ||
           OdbcDriverManager::DbmsName(db).compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0;
}

} // namespace

void WritableRegister::Check(ProgramState &state, Records records)
{
    if (LostConnection::UnreachableStands())
        throw DatabaseError::Of(ErrorNumber::RegisterUnreachable, QString());
    QSqlDatabase db = QSqlDatabase::database(state.adoConnection, false);
    // Inside a transaction already open the command is that transaction's.
    if (!db.isValid() || TransactionGuard::IsOpenOn(state.adoConnection))
        return;
    if (isSqliteFile(db)) {
        bool readOnly = false;
        {
            const LockWait::Shortened noWait(state.adoConnection, 1);
            readOnly = LockWait::FixedWhileOpen(db) ? SqliteWriteProbe::RefusesWritesUnwaited(db)
                                                    : SqliteWriteProbe::RefusesWrites(db);
        }
        if (readOnly)
            throw DatabaseError::Of(ErrorNumber::RegisterReadOnly, QString());
        return;
    }
    // A server: one read reaches it, or says it cannot be reached (a lost
    // connection opened again for it).
    const ProjectSql sql(state);
    if (PostgresServer::Speaks(db)) {
        checkPostgresRights(sql, records);
        return;
    }
    QSqlQuery reached = sql.Select(QStringLiteral("SELECT 1"));
    QueryRows::Next(reached);
    // A write that changes no row needs the right to write all the same:
    // the server refuses it to a login that may only read (42501, told in
    // the program's words). Each kind of write the command records is asked
    // for, so a login that may write only some of them is refused before
    // the map acts.
    sql.Change(sql.Convert(sql.Filled("UPDATE {tblParcels} SET {colStatus} = {colStatus} WHERE 1 = 0")));
    if (records == Records::Parcels)
        return;
    static const char *const taskWrites[] = {
        "UPDATE {tblTasks} SET {colTasksType} = {colTasksType} WHERE 1 = 0",
        "INSERT INTO {tblTasks} ({colTasksType}) SELECT {colTasksType} FROM {tblTasks} WHERE 1 = 0",
        "UPDATE {tblTransactions} SET {colTransactionsRole} = {colTransactionsRole} WHERE 1 = 0",
        "INSERT INTO {tblTransactions} ({colTransactionsRole}) SELECT {colTransactionsRole} FROM "
        "{tblTransactions} WHERE 1 = 0",
    };
    for (const char *write : taskWrites)
        sql.Change(sql.Convert(sql.Filled(QString::fromLatin1(write))));
}

void WritableRegister::checkPostgresRights(const ProjectSql &sql, Records records)
{
    // One read on PostgreSQL (natively and through ODBC): whether the server
    // may only be read (a standby, or read-only transactions by default), and
    // whether the login may write what the command records. It takes no lock,
    // so another program's work on those tables never holds it up. Each
    // table goes as a bound value, named as the command's statements name it,
    // and the server reads it as it reads them (quoted names, the schema the
    // connection uses). A right on any of a table's columns is enough here:
    // a login given rights column by column is not refused on a guess.
    QStringList rights;
    QVariantList tables;
    const auto ask = [&](const char *table, const char *right) {
        rights << QStringLiteral("has_any_column_privilege(CAST(? AS regclass), '%1')")
                      .arg(QLatin1String(right));
        tables << sql.Filled(QString::fromLatin1(table));
    };
    ask("{tblParcels}", "UPDATE");
    if (records == Records::ParcelsAndTasks) {
        for (const char *table : {"{tblTasks}", "{tblTransactions}"}) {
            ask(table, "UPDATE");
            ask(table, "INSERT");
        }
    }
    const QString statement =
        QStringLiteral("SELECT (%1), %2")
            .arg(PostgresServer::ReadOnlyExpression(), rights.join(QStringLiteral(" AND ")));
    QSqlQuery read = sql.Select(statement, tables);
    if (!QueryRows::Next(read))
        return;
    if (read.value(0).toBool())
        throw DatabaseError(ErrorNumber::RegisterReadOnly, ErrorNumber::Text(ErrorNumber::ServerReadOnly),
                            QString());
    if (!read.value(1).toBool())
        throw DatabaseError::Of(ErrorNumber::RegisterWriteRefused, statement);
}

bool WritableRegister::ServerMayOnlyBeRead(ProgramState &state)
{
    QSqlDatabase db = QSqlDatabase::database(state.adoConnection, false);
    if (!db.isValid() || !PostgresServer::Speaks(db))
        return false;
    QSqlQuery read = ProjectSql(state).Select(PostgresServer::ReadOnlyQuery());
    return QueryRows::Next(read) && read.value(0).toBool();
}

bool WritableRegister::Before(ProgramState &state, const QString &procedure, const QString &unsent,
                              Records records)
{
    try {
        Check(state, records);
        return true;
    } catch (const std::exception &e) {
        const auto *database = dynamic_cast<const DatabaseError *>(&e);
        ErrorBoundary::Report(state,
                              DatabaseError(ErrorBoundary::NumberOf(e),
                                            ErrorBoundary::DescriptionOf(e) + QLatin1Char(' ') +
                                                (unsent.isEmpty() ? NothingSentText() : unsent),
                                            database ? database->LastQuery() : QString()),
                              procedure, {});
        return false;
    }
}

QString WritableRegister::NothingSentText()
{
    return QStringLiteral("Nothing was sent to the map.");
}
