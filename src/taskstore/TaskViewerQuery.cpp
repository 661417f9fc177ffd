/*
 * Builds statements as text in the base dialect: ProjectSql fills the names in braces, and the
 * finished text is converted last. Statement and TasksFirst share rowsFrom for the fields and
 * joins and where for the conditions; they differ in what the joins start from, the tasks table
 * itself or a subquery of tasks already picked. Nothing is run here, so the values for the "?"
 * marks are bound by whoever runs the text.
 */
#include "taskstore/TaskViewerQuery.h"

#include "base/state/ProgramState.h"
#include "base/sql/modSQL.h"

#include "platform/db/SqlDialect.h"
#include "base/sql/ProjectSql.h"

TaskViewerQuery::Names TaskViewerQuery::NamesOf(const ProgramState &state)
{
    const ProjectSql sql(state);
    // The values fill the members of Names by position, and as all are strings a swapped pair
    // would still compile.
    return {sql.Filled("{tblTasks}"),
            sql.Filled("{colTasksID}"),
            sql.Filled("{colTasksTimeOpen}"),
            sql.Filled("{tblTasks}.{colTasksID}"),
            sql.Filled("{tblTasks}.{colTasksTimeOpen}"),
            sql.Filled("{tblTransactions}.{colTransactionsID}")};
}

QString TaskViewerQuery::TasksIn(const ProgramState &state, const QString &taskIds)
{
    return NamesOf(state).taskId + " IN (" + taskIds + ")";
}

namespace {

// SELECT [TOP limit] the fields FROM the tasks (`tasksFrom`, its columns
// named on `tasks`: "{tblTasks}" or a fixed alias) joined to their
// transactions and both types, in the base dialect.
QString rowsFrom(const ProgramState &state, const QString &tasksFrom, const QString &tasks, int limit)
{
    const ProjectSql sql(state);
    QString closed = QStringLiteral("{tblTransactions}.{colTransactionsTimeClose}");
    // The call rewrites the text in place, so Status is an expression on the closing time and not
    // a stored column.
    modSQL::BuildIsDateExpression(state.databaseType, closed);
    // The order is that of the Field enum, as rows are read by position. Each of the three
    // brackets opened after FROM is closed by one of the joins below.
    const QString fields =
        QStringLiteral(
            "%1.{colTasksID} As [TaskID], {tblTransactions}.{colTransactionsID} As [TransID], "
            "%1.{colTasksStatus} As [TaskStatus], %1.{colTasksGenesis} As [Origin], %2 As [Status], "
            "{tblTaskTypes}.{colTaskTypesAlias} As [TaskType], {tblTransactions}.{colTransactionsRole}, "
            "{tblTransTypes}.{colTransTypesName} As [TransType], {tblTransactions}.{colTransactionsPIN}, "
            "%1.{colTasksTimeOpen} As [OpenedAt] FROM (((")
            .arg(tasks, closed);
    // The inner join drops a task without transactions; the outer joins keep a transaction whose
    // type is not found, with a null name.
    const QString joins =
        QStringLiteral(
            " INNER JOIN {tblTransactions} ON %1.{colTasksID} = {tblTransactions}.{colTransactionsTaskID})"
            " LEFT OUTER JOIN {tblTaskTypes} ON %1.{colTasksType} = {tblTaskTypes}.{colTaskTypesID})"
            " LEFT OUTER JOIN {tblTransTypes}"
            " ON {tblTransactions}.{colTransactionsTypeID} = {tblTransTypes}.{colTransTypesID})")
            .arg(tasks);
    // tasksFrom is added as it comes, so callers pass it with its names already filled in.
    return "SELECT " + (limit > 0 ? "TOP " + QString::number(limit) + " " : QString()) + sql.Filled(fields) +
           tasksFrom + sql.Filled(joins);
}

QString where(const QStringList &conditions)
{
    // The brackets keep an OR inside one condition from reaching into the next: "a OR b" and "c"
    // give "(a OR b) AND (c)", where without them c would narrow b alone.
    QStringList parts;
    for (const QString &condition : conditions)
        if (!condition.isEmpty())
            parts << "(" + condition + ")";
    return parts.isEmpty() ? QString() : " WHERE " + parts.join(" AND ");
}

} // namespace

QString TaskViewerQuery::Statement(const ProgramState &state, const QString &tasks, const QString &page,
                                   int limit, const QString &orderBy)
{
    const ProjectSql sql(state);
    return sql.Convert(rowsFrom(state, sql.Filled("{tblTasks}"), "{tblTasks}", limit) + where({tasks, page}) +
                       " ORDER BY " + orderBy);
}

QString TaskViewerQuery::TasksFirst(const ProgramState &state, const QString &tasks, const QString &page,
                                    int limit, bool byTime)
{
    const ProjectSql sql(state);
    // Used twice: inside, the order decides which tasks are picked; outside, it sorts the joined
    // rows, since a join need not keep a subquery's order. One limit serves both: with 3 and tasks
    // of two transactions each, 3 tasks give 6 rows, of which the first 3 are returned.
    const QString order =
        byTime ? QStringLiteral("%1.{colTasksTimeOpen},%1.{colTasksID}") : QStringLiteral("%1.{colTasksID}");
    const QString picked =
        "(SELECT TOP " + QString::number(limit) + " " +
        sql.Filled("{tblTasks}.{colTasksID}, {tblTasks}.{colTasksStatus}, {tblTasks}.{colTasksGenesis},"
                   " {tblTasks}.{colTasksType}, {tblTasks}.{colTasksTimeOpen} FROM {tblTasks}") +
        where({tasks, page}) + " ORDER BY " + sql.Filled(order.arg("{tblTasks}")) + ") ChosenTasks";
    return sql.Convert(rowsFrom(state, picked, "ChosenTasks", limit) + " ORDER BY " +
                       sql.Filled(order.arg("ChosenTasks") + ",{tblTransactions}.{colTransactionsID}"));
}
