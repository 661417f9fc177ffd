#include "todotasks/TaskViewerFilter.h"

#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/text/TaskVocabulary.h"
#include "platform/db/QueryRows.h"

#include <QSqlQuery>

namespace {

// The status condition of an entry; empty for "Display All Tasks".
QString statusCondition(const ProjectSql &sql, int entry)
{
    const QString TS = sql.Filled("{tblTasks}.{colTasksStatus}");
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
QString inFolder(const ProjectSql &sql, const QString &prefix)
{
    return sql.Filled("{tblTasks}.{colTasksID} IN (SELECT {tblTransactions}.{colTransactionsTaskID}"
                      " FROM {tblTransactions} WHERE {tblTransactions}.{colTransactionsPIN} LIKE ") +
           "'" + sql.LikeStart(prefix) + "')";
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
    return joined(prefix.isEmpty() ? QString() : inFolder(sql, prefix), statusCondition(sql, entry));
}

QString TaskViewerFilter::Statement(const ProgramState &state, const QString &prefix, int entry)
{
    if (entry < 0 || entry >= Entries)
        return QString();
    const ProjectSql sql(state);
    const QString TI = sql.Filled("{tblTasks}.{colTasksID}");
    const bool oracle = state.databaseType == 4;
    const bool top = Limited(entry);
    const QString status = statusCondition(sql, entry);

    // A task is chosen once however many of its transactions lie in the
    // folder, so no DISTINCT is needed.
    QString statement =
        "SELECT " + QString(top && !oracle ? "TOP 100 " : "") + TI + sql.Filled(" FROM {tblTasks}");
    QString condition = prefix.isEmpty() ? QString() : inFolder(sql, prefix);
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
    return QueryRows::Next(query) ? query.value(0).toLongLong() : 0;
}

QString TaskViewerFilter::Caption(const QString &count)
{
    return count.isEmpty() ? QStringLiteral("&Task Viewer") : "&Task Viewer (" + count + ")";
}
