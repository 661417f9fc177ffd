#include "todotasks/TaskViewerFilter.h"

#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/text/TaskVocabulary.h"

#include <QSqlQuery>

namespace {

// The status condition of an entry; empty for "Display All Tasks".
QString statusCondition(const ProjectSql &sql, const ProgramState &state, int entry)
{
    const QString TS = sql.Quoted(state.tblTasks) + "." + sql.Quoted(state.colTasksStatus);
    const QString completed = Literal(TaskStatus::Completed);
    if (entry == 0 || entry == 2)
        return "(" + TS + " < " + completed + " OR " + TS + " > " + completed + ")";
    if (entry == 1 || entry == 3)
        return TS + " = " + completed;
    return QString();
}

// The condition that a task has a transaction in the folder: a semi-join,
// which reads the folder's transactions once through the index on their PIN
// and task id, however many of a task's transactions match.
QString inFolder(const ProjectSql &sql, const ProgramState &state, const QString &prefix)
{
    const QString X = sql.Quoted(state.tblTransactions);
    return sql.Quoted(state.tblTasks) + "." + sql.Quoted(state.colTasksID) + " IN (SELECT " + X + "." +
           sql.Quoted(state.colTransactionsTaskID) + " FROM " + X + " WHERE " + X + "." +
           sql.Quoted(state.colTransactionsPIN) + " LIKE '" + sql.LikeStart(prefix) + "')";
}

QString joined(const QString &first, const QString &second)
{
    return first.isEmpty() || second.isEmpty() ? first + second : first + " AND " + second;
}

} // namespace

std::optional<QString> TaskViewerFilter::Condition(const ProgramState &state, const QString &prefix,
                                                   int entry)
{
    if (entry < 2 || entry >= Entries)
        return std::nullopt;
    const ProjectSql sql(state);
    return joined(prefix.isEmpty() ? QString() : inFolder(sql, state, prefix),
                  statusCondition(sql, state, entry));
}

QString TaskViewerFilter::Statement(const ProgramState &state, const QString &prefix, int entry)
{
    if (entry < 0 || entry >= Entries)
        return QString();
    const ProjectSql sql(state);
    const QString T = sql.Quoted(state.tblTasks);
    const QString TI = T + "." + sql.Quoted(state.colTasksID);
    const bool oracle = state.databaseType == 4;
    const bool top = Limited(entry);
    const QString status = statusCondition(sql, state, entry);

    // A task is chosen once however many of its transactions lie in the
    // folder, so no DISTINCT is needed.
    QString statement = "SELECT " + QString(top && !oracle ? "TOP 100 " : "") + TI + " FROM " + T;
    QString condition = prefix.isEmpty() ? QString() : inFolder(sql, state, prefix);
    if (top && oracle)
        condition = joined(condition, "ROWNUM <= 100");
    condition = joined(condition, status);
    if (!condition.isEmpty())
        statement += " WHERE " + condition;
    // With a folder the 100 are the lowest task ids.
    if (top && !oracle && !prefix.isEmpty())
        statement += " ORDER BY " + TI + " ASC";
    return statement;
}

QString TaskViewerFilter::CountStatement(const ProgramState &state, const QString &statement)
{
    return ProjectSql(state).Convert("SELECT COUNT(*) FROM (" + statement + ") TaskIds");
}

long TaskViewerFilter::Count(const ProgramState &state, const QString &countSql)
{
    const ProjectSql sql(state);
    QSqlQuery query = sql.Select(countSql);
    return query.next() ? query.value(0).toLongLong() : 0;
}
