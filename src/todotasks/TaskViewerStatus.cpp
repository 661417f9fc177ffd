#include "todotasks/TaskViewerStatus.h"

#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/text/TaskVocabulary.h"

#include <QDateTime>

void TaskViewerStatus::CloseTransaction(qlonglong transId) const
{
    const ProjectSql sql(m_state);
    sql.Change(sql.Statement("UPDATE {tblTransactions} SET {colTransactionsTimeClose}=?"
                             " WHERE {colTransactionsID}=?"),
               {sql.DateValue(QDateTime::currentDateTime()), transId});
}

void TaskViewerStatus::ReopenTransaction(qlonglong transId) const
{
    const ProjectSql sql(m_state);
    sql.Change(sql.Statement("UPDATE {tblTransactions} SET {colTransactionsTimeClose} = NULL"
                             " WHERE {colTransactionsID} = ?"),
               {transId});
}

void TaskViewerStatus::ReopenTask(qlonglong taskId) const
{
    const ProjectSql sql(m_state);
    sql.Change(sql.Statement("UPDATE {tblTasks} SET {colTasksStatus} = ? WHERE {colTasksID} = ?"),
               {QString(Code(TaskStatus::Open)), taskId});
}
