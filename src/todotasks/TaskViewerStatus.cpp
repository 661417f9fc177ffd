#include "todotasks/TaskViewerStatus.h"

#include "base/ProgramState.h"
#include "base/ProjectSql.h"
#include "base/TaskVocabulary.h"

#include <QDateTime>

void TaskViewerStatus::CloseTransaction(qlonglong transId) const
{
    const ProjectSql sql(m_state);
    sql.Change(sql.Convert("UPDATE " + sql.Quoted(m_state.tblTransactions) + " SET " +
                           sql.Quoted(m_state.colTransactionsTimeClose) + "=? WHERE " +
                           sql.Quoted(m_state.colTransactionsID) + "=?"),
               {sql.DateValue(QDateTime::currentDateTime()), transId});
}

void TaskViewerStatus::ReopenTransaction(qlonglong transId) const
{
    const ProjectSql sql(m_state);
    sql.Change(sql.Convert("UPDATE " + sql.Quoted(m_state.tblTransactions) + " SET " +
                           sql.Quoted(m_state.colTransactionsTimeClose) + " = NULL WHERE " +
                           sql.Quoted(m_state.colTransactionsID) + " = ?"),
               {transId});
}

void TaskViewerStatus::ReopenTask(qlonglong taskId) const
{
    const ProjectSql sql(m_state);
    sql.Change(sql.Convert("UPDATE " + sql.Quoted(m_state.tblTasks) + " SET " + sql.Quoted(m_state.colTasksStatus) +
                           " = ? WHERE " + sql.Quoted(m_state.colTasksID) + " = ?"),
               {QString(Code(TaskStatus::Open)), taskId});
}
