#include "taskstore/TaskViewerQuery.h"

#include "base/ProgramState.h"
#include "base/modSQL.h"

#include "platform/DatabaseError.h"
#include "platform/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

QString TaskViewerQuery::Statement(const ProgramState &state, const QString &taskIds)
{
    const SqlDialect &dialect = *state.sqlDialect;
    const long type = state.databaseType;
    const QString tasks = dialect.QuoteIdentifier(type, state.tblTasks);
    const QString trans = dialect.QuoteIdentifier(type, state.tblTransactions);
    const QString taskTypes = dialect.QuoteIdentifier(type, state.tblTaskTypes);
    const QString transTypes = dialect.QuoteIdentifier(type, state.tblTransTypes);
    const auto col = [](const QString &table, const QString &column) { return table + ".[" + column + "]"; };

    QString closed = col(trans, state.colTransactionsTimeClose);
    modSQL::BuildIsDateExpression(type, closed);

    const QString sql =
        "SELECT " + col(tasks, state.colTasksID) + " As [TaskID], " + col(trans, state.colTransactionsID) +
        " As [TransID], " + col(tasks, state.colTasksStatus) + " As [TaskStatus], " +
        col(tasks, state.colTasksGenesis) + " as [Origin], " + closed + " As [Status], " +
        col(taskTypes, state.colTaskTypesAlias) + " As [TaskType], " + col(trans, state.colTransactionsRole) + ", " +
        col(transTypes, state.colTransTypesName) + " As [TransType], " + col(trans, state.colTransactionsPIN) +
        " FROM (((" + tasks + " INNER JOIN " + trans + " ON " + col(tasks, state.colTasksID) + " = " +
        col(trans, state.colTransactionsTaskID) + ") LEFT OUTER JOIN " + taskTypes + " ON " +
        col(tasks, state.colTasksType) + " = " + col(taskTypes, state.colTaskTypesID) + ") LEFT OUTER JOIN " +
        transTypes + " ON " + col(trans, state.colTransactionsTypeID) + " = " +
        col(transTypes, state.colTransTypesID) + ") WHERE (" + col(tasks, state.colTasksID) + " IN (" + taskIds +
        ")) ORDER BY " + col(tasks, state.colTasksTimeOpen) + "," + col(tasks, state.colTasksID) + "," +
        col(trans, state.colTransactionsID);
    return dialect.ConvertSql(type, sql);
}

QList<QVariantList> TaskViewerQuery::Read(const ProgramState &state, const QString &statement)
{
    QSqlQuery query(QSqlDatabase::database(state.adoConnection, false));
    query.setForwardOnly(true);
    if (!query.exec(statement))
        throw DatabaseError(ErrorNumber::DatabaseFailure, query.lastError().text(), statement);
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        row.reserve(FieldCount);
        for (int field = 0; field < FieldCount; ++field)
            row << query.value(field);
        rows << row;
    }
    return rows;
}
