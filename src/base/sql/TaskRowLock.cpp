/*
 * Turns a condition on transactions into an UPDATE that sets each matching task's type to itself,
 * which locks the rows while their values stay the same.
 */
#include "base/sql/TaskRowLock.h"

#include "base/sql/ProjectSql.h"

void TaskRowLock::TasksOf(const QString &filledCondition, const QVariantList &values) const
{
    const ProjectSql sql(m_state);
    sql.Change(
        sql.Convert(sql.Filled("UPDATE {tblTasks} SET {colTasksType}={colTasksType} WHERE {colTasksID} IN"
                               " (SELECT {colTransactionsTaskID} FROM {tblTransactions} WHERE ") +
                    filledCondition + ")"),
        values);
}
