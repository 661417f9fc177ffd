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

// A write the command records, asked of the server before the map acts: a
// right on one column of one table (placeholders for ProjectSql::Filled).
// Every command records the parcels' link status; one that records tasks
// (Records::ParcelsAndTasks) writes the tasks and transactions too.
struct Write {
    const char *table;
    const char *column;
    const char *right;
    bool tasks;
};
const Write kWrites[] = {
    {"{tblParcels}", "{colStatus}", "UPDATE", false},
    {"{tblTasks}", "{colTasksType}", "UPDATE", true},
    {"{tblTasks}", "{colTasksType}", "INSERT", true},
    {"{tblTransactions}", "{colTransactionsRole}", "UPDATE", true},
    {"{tblTransactions}", "{colTransactionsRole}", "INSERT", true},
};

bool recorded(const Write &write, WritableRegister::Records records)
{
    return !write.tasks || records == WritableRegister::Records::ParcelsAndTasks;
}

// The write as a statement that changes no row, in the base dialect.
QString changingNothing(const Write &write)
{
    const QString table = QString::fromLatin1(write.table);
    const QString column = QString::fromLatin1(write.column);
    if (QLatin1String(write.right) == QLatin1String("INSERT"))
        return QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %1 WHERE 1 = 0").arg(table, column);
    return QStringLiteral("UPDATE %1 SET %2 = %2 WHERE 1 = 0").arg(table, column);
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
    for (const Write &write : kWrites) {
        if (recorded(write, records))
            sql.Change(sql.Convert(sql.Filled(changingNothing(write))));
    }
}

void WritableRegister::checkPostgresRights(const ProjectSql &sql, Records records)
{
    // One read on PostgreSQL (natively and through ODBC): whether the server
    // may only be read (a standby, or read-only transactions by default), and
    // whether the login may write what the command records: the right each
    // of the other servers' writes that change no row needs, on the same
    // column of the same table. It takes no lock, so another program's work
    // on those tables never holds it up. Each table and column goes as a
    // bound value, named as the command's statements name it, and the server
    // reads it as it reads them (quoted names, the schema the connection
    // uses; parse_ident gives the column's own name). A login given rights
    // column by column is not refused on a guess: the column asked is the
    // one the command writes.
    QStringList rights;
    QVariantList names;
    for (const Write &write : kWrites) {
        if (!recorded(write, records))
            continue;
        rights << QStringLiteral("has_column_privilege(CAST(? AS regclass), (parse_ident(?))[1], '%1')")
                      .arg(QLatin1String(write.right));
        names << sql.Filled(QString::fromLatin1(write.table))
              << sql.Filled(QString::fromLatin1(write.column));
    }
    const QString statement =
        QStringLiteral("SELECT (%1), %2")
            .arg(PostgresServer::ReadOnlyExpression(), rights.join(QStringLiteral(" AND ")));
    QSqlQuery read = sql.Select(statement, names);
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
