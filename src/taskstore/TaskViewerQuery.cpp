#include "taskstore/TaskViewerQuery.h"

#include "base/state/ProgramState.h"
#include "base/sql/modSQL.h"

#include "platform/db/SqlDialect.h"
#include "base/sql/ProjectSql.h"

namespace {

QString column(const ProjectSql &sql, const QString &table, const QString &name)
{
    return table + "." + sql.Quoted(name);
}

} // namespace

TaskViewerQuery::Names TaskViewerQuery::NamesOf(const ProgramState &state)
{
    const ProjectSql sql(state);
    const QString tasks = sql.Quoted(state.tblTasks);
    const QString trans = sql.Quoted(state.tblTransactions);
    return {tasks,
            sql.Quoted(state.colTasksID),
            sql.Quoted(state.colTasksTimeOpen),
            column(sql, tasks, state.colTasksID),
            column(sql, tasks, state.colTasksTimeOpen),
            column(sql, trans, state.colTransactionsID)};
}

QString TaskViewerQuery::TasksIn(const ProgramState &state, const QString &taskIds)
{
    return NamesOf(state).taskId + " IN (" + taskIds + ")";
}

namespace {

// SELECT [TOP limit] the fields FROM the tasks (`tasksFrom`, its columns
// named by `tasks`) joined to their transactions and both types, in the base
// dialect.
QString rowsFrom(const ProgramState &state, const QString &tasksFrom, const QString &tasks, int limit)
{
    const ProjectSql sql(state);
    const QString X = sql.Quoted(state.tblTransactions);
    const QString taskTypes = sql.Quoted(state.tblTaskTypes);
    const QString transTypes = sql.Quoted(state.tblTransTypes);
    const auto as = [&](const char *alias) { return " As " + sql.Quoted(QLatin1String(alias)); };

    QString closed = column(sql, X, state.colTransactionsTimeClose);
    modSQL::BuildIsDateExpression(state.databaseType, closed);

    return "SELECT " + (limit > 0 ? "TOP " + QString::number(limit) + " " : QString()) +
           column(sql, tasks, state.colTasksID) + as("TaskID") + ", " +
           column(sql, X, state.colTransactionsID) + as("TransID") + ", " +
           column(sql, tasks, state.colTasksStatus) + as("TaskStatus") + ", " +
           column(sql, tasks, state.colTasksGenesis) + as("Origin") + ", " + closed + as("Status") + ", " +
           column(sql, taskTypes, state.colTaskTypesAlias) + as("TaskType") + ", " +
           column(sql, X, state.colTransactionsRole) + ", " +
           column(sql, transTypes, state.colTransTypesName) + as("TransType") + ", " +
           column(sql, X, state.colTransactionsPIN) + ", " + column(sql, tasks, state.colTasksTimeOpen) +
           as("OpenedAt") + " FROM (((" + tasksFrom + " INNER JOIN " + X + " ON " +
           column(sql, tasks, state.colTasksID) + " = " + column(sql, X, state.colTransactionsTaskID) +
           ") LEFT OUTER JOIN " + taskTypes + " ON " + column(sql, tasks, state.colTasksType) + " = " +
           column(sql, taskTypes, state.colTaskTypesID) + ") LEFT OUTER JOIN " + transTypes + " ON " +
           column(sql, X, state.colTransactionsTypeID) + " = " +
           column(sql, transTypes, state.colTransTypesID) + ")";
}

QString where(const QStringList &conditions)
{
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
    const QString T = sql.Quoted(state.tblTasks);
    return sql.Convert(rowsFrom(state, T, T, limit) + where({tasks, page}) + " ORDER BY " + orderBy);
}

QString TaskViewerQuery::TasksFirst(const ProgramState &state, const QString &tasks, const QString &page,
                                    int limit, bool byTime)
{
    const ProjectSql sql(state);
    const QString T = sql.Quoted(state.tblTasks);
    const QString X = sql.Quoted(state.tblTransactions);
    const QString chosen = QStringLiteral("ChosenTasks");
    const auto order = [&](const QString &table) {
        return (byTime ? column(sql, table, state.colTasksTimeOpen) + "," : QString()) +
               column(sql, table, state.colTasksID);
    };
    const QString picked = "(SELECT TOP " + QString::number(limit) + " " + column(sql, T, state.colTasksID) +
                           ", " + column(sql, T, state.colTasksStatus) + ", " +
                           column(sql, T, state.colTasksGenesis) + ", " + column(sql, T, state.colTasksType) +
                           ", " + column(sql, T, state.colTasksTimeOpen) + " FROM " + T +
                           where({tasks, page}) + " ORDER BY " + order(T) + ") " + chosen;
    return sql.Convert(rowsFrom(state, picked, chosen, limit) + " ORDER BY " + order(chosen) + "," +
                       column(sql, X, state.colTransactionsID));
}
