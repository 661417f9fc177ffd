#include "taskstore/TaskViewerQuery.h"

#include "base/ProgramState.h"
#include "base/modSQL.h"

#include "platform/SqlDialect.h"
#include "base/ProjectSql.h"

namespace {

QString column(const QString &table, const QString &name)
{
    return table + ".[" + name + "]";
}

} // namespace

TaskViewerQuery::Names TaskViewerQuery::NamesOf(const ProgramState &state)
{
    const QString tasks = state.sqlDialect->QuoteIdentifier(state.databaseType, state.tblTasks);
    const QString trans = state.sqlDialect->QuoteIdentifier(state.databaseType, state.tblTransactions);
    return {tasks,
            "[" + state.colTasksID + "]",
            "[" + state.colTasksTimeOpen + "]",
            column(tasks, state.colTasksID),
            column(tasks, state.colTasksTimeOpen),
            column(trans, state.colTransactionsID)};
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
    const SqlDialect &dialect = *state.sqlDialect;
    const long type = state.databaseType;
    const QString X = dialect.QuoteIdentifier(type, state.tblTransactions);
    const QString taskTypes = dialect.QuoteIdentifier(type, state.tblTaskTypes);
    const QString transTypes = dialect.QuoteIdentifier(type, state.tblTransTypes);

    QString closed = column(X, state.colTransactionsTimeClose);
    modSQL::BuildIsDateExpression(type, closed);

    return "SELECT " + (limit > 0 ? "TOP " + QString::number(limit) + " " : QString()) +
           column(tasks, state.colTasksID) + " As [TaskID], " + column(X, state.colTransactionsID) +
           " As [TransID], " + column(tasks, state.colTasksStatus) + " As [TaskStatus], " +
           column(tasks, state.colTasksGenesis) + " as [Origin], " + closed + " As [Status], " +
           column(taskTypes, state.colTaskTypesAlias) + " As [TaskType], " +
           column(X, state.colTransactionsRole) + ", " + column(transTypes, state.colTransTypesName) +
           " As [TransType], " + column(X, state.colTransactionsPIN) + ", " + column(tasks, state.colTasksTimeOpen) +
           " As [OpenedAt] FROM (((" + tasksFrom + " INNER JOIN " + X + " ON " + column(tasks, state.colTasksID) +
           " = " + column(X, state.colTransactionsTaskID) + ") LEFT OUTER JOIN " + taskTypes + " ON " +
           column(tasks, state.colTasksType) + " = " + column(taskTypes, state.colTaskTypesID) +
           ") LEFT OUTER JOIN " + transTypes + " ON " + column(X, state.colTransactionsTypeID) + " = " +
           column(transTypes, state.colTransTypesID) + ")";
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
    const QString T = state.sqlDialect->QuoteIdentifier(state.databaseType, state.tblTasks);
    return state.sqlDialect->ConvertSql(state.databaseType,
                                        rowsFrom(state, T, T, limit) + where({tasks, page}) + " ORDER BY " + orderBy);
}

QString TaskViewerQuery::TasksFirst(const ProgramState &state, const QString &tasks, const QString &page, int limit,
                                    bool byTime)
{
    const SqlDialect &dialect = *state.sqlDialect;
    const long type = state.databaseType;
    const QString T = dialect.QuoteIdentifier(type, state.tblTasks);
    const QString X = dialect.QuoteIdentifier(type, state.tblTransactions);
    const QString chosen = QStringLiteral("ChosenTasks");
    const auto order = [&](const QString &table) {
        return (byTime ? column(table, state.colTasksTimeOpen) + "," : QString()) + column(table, state.colTasksID);
    };
    const QString picked = "(SELECT TOP " + QString::number(limit) + " " + column(T, state.colTasksID) + ", " +
                           column(T, state.colTasksStatus) + ", " + column(T, state.colTasksGenesis) + ", " +
                           column(T, state.colTasksType) + ", " + column(T, state.colTasksTimeOpen) + " FROM " + T +
                           where({tasks, page}) + " ORDER BY " + order(T) + ") " + chosen;
    return dialect.ConvertSql(type, rowsFrom(state, picked, chosen, limit) + " ORDER BY " + order(chosen) + "," +
                                        column(X, state.colTransactionsID));
}
