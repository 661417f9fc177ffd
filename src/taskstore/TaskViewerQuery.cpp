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

QString TaskViewerQuery::Statement(const ProgramState &state, const QString &tasks, const QString &page,
                                   int limit, const QString &orderBy)
{
    const SqlDialect &dialect = *state.sqlDialect;
    const long type = state.databaseType;
    const QString T = dialect.QuoteIdentifier(type, state.tblTasks);
    const QString X = dialect.QuoteIdentifier(type, state.tblTransactions);
    const QString taskTypes = dialect.QuoteIdentifier(type, state.tblTaskTypes);
    const QString transTypes = dialect.QuoteIdentifier(type, state.tblTransTypes);

    QString closed = column(X, state.colTransactionsTimeClose);
    modSQL::BuildIsDateExpression(type, closed);

    QStringList conditions;
    if (!tasks.isEmpty())
        conditions << "(" + tasks + ")";
    if (!page.isEmpty())
        conditions << "(" + page + ")";
    const QString sql =
        "SELECT " + (limit > 0 ? "TOP " + QString::number(limit) + " " : QString()) +
        column(T, state.colTasksID) + " As [TaskID], " + column(X, state.colTransactionsID) +
        " As [TransID], " + column(T, state.colTasksStatus) + " As [TaskStatus], " +
        column(T, state.colTasksGenesis) + " as [Origin], " + closed + " As [Status], " +
        column(taskTypes, state.colTaskTypesAlias) + " As [TaskType], " +
        column(X, state.colTransactionsRole) + ", " + column(transTypes, state.colTransTypesName) +
        " As [TransType], " + column(X, state.colTransactionsPIN) + ", " + column(T, state.colTasksTimeOpen) +
        " As [OpenedAt] FROM (((" + T + " INNER JOIN " + X + " ON " + column(T, state.colTasksID) + " = " +
        column(X, state.colTransactionsTaskID) + ") LEFT OUTER JOIN " + taskTypes + " ON " +
        column(T, state.colTasksType) + " = " + column(taskTypes, state.colTaskTypesID) +
        ") LEFT OUTER JOIN " + transTypes + " ON " + column(X, state.colTransactionsTypeID) + " = " +
        column(transTypes, state.colTransTypesID) + ")" +
        (conditions.isEmpty() ? QString() : " WHERE " + conditions.join(" AND ")) + " ORDER BY " + orderBy;
    return dialect.ConvertSql(type, sql);
}
