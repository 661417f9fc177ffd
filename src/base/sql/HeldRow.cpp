#include "base/sql/HeldRow.h"

#include "base/sql/ProjectSql.h"
#include "base/state/ProgramState.h"
#include "platform/system/ErrorNumbers.h"

namespace {

void hold(const ProgramState &state, const QString &statement, const QString &what, qint64 id,
          const QString &table)
{
    const ProjectSql project(state);
    const QString sql = project.Statement(statement);
    if (project.Change(sql, {id}) <= 0)
        throw HeldRow::Gone(what, id, table, sql);
}

} // namespace

void HeldRow::Task(const ProgramState &state, qint64 taskId)
{
    hold(state, "UPDATE {tblTasks} SET {colTasksType}={colTasksType} WHERE {colTasksID}=?", "task", taskId,
         state.tblTasks);
}

void HeldRow::Parcel(const ProgramState &state, qint64 parcelId)
{
    hold(state, "UPDATE {tblParcels} SET {colPin}={colPin} WHERE {colParcelID}=?", "parcel", parcelId,
         state.tblParcels);
}

void HeldRow::TasksOfTransactions(const ProgramState &state, const QString &filledCondition,
                                  const QVariantList &values)
{
    const ProjectSql sql(state);
    sql.Change(
        sql.Convert(sql.Filled("UPDATE {tblTasks} SET {colTasksType}={colTasksType} WHERE {colTasksID} IN"
                               " (SELECT {colTransactionsTaskID} FROM {tblTransactions} WHERE ") +
                    filledCondition + ")"),
        values);
}

DatabaseError HeldRow::Gone(const QString &what, qint64 id, const QString &table, const QString &lastQuery)
{
    return DatabaseError(ErrorNumber::NoCurrentRecord,
                         "The " + what + " " + QString::number(id) + " is no longer in the " + table +
                             " table; it has been deleted in the meantime. Nothing was saved.",
                         lastQuery);
}
