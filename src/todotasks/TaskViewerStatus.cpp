#include "todotasks/TaskViewerStatus.h"

#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/sql/HeldRow.h"
#include "base/services/TaskCommitServices.h"
#include "base/text/TaskVocabulary.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/TransactionGuard.h"

#include <QDateTime>

QList<long> TaskViewerStatus::MarkCompleted(qlonglong transId, TaskCommitServices *taskCommit,
                                            bool *alreadyClosed) const
{
    QList<long> completed;
    TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
    const bool closed = closeTransaction(transId);
    if (closed && taskCommit)
        taskCommit->MarkCompletedTasks(completed);
    guard.Commit();
    if (alreadyClosed)
        *alreadyClosed = !closed;
    return completed;
}

bool TaskViewerStatus::closeTransaction(qlonglong transId) const
{
    const ProjectSql sql(m_state);
    HeldRow::TasksOfTransactions(m_state, sql.Filled("{colTransactionsID}=?"), {transId});
    // Only a transaction still open: one closed meanwhile keeps its time.
    const QString stillOpen = QStringLiteral(" AND {colTransactionsTimeClose} IS NULL");
    const QString close = sql.Statement("UPDATE {tblTransactions} SET {colTransactionsTimeClose}=?"
                                        " WHERE {colTransactionsID}=?" +
                                        stillOpen);
    const int changed = sql.Change(close, {sql.DateValue(QDateTime::currentDateTime()), transId});
    if (HeldRow::Found(m_state, changed, "{tblTransactions}", "{colTransactionsID}", transId,
                       sql.Filled(stillOpen)))
        return true;
    if (HeldRow::Found(m_state, 0, "{tblTransactions}", "{colTransactionsID}", transId))
        return false;
    throw DatabaseError(ErrorNumber::NoCurrentRecord,
                        "The transaction " + QString::number(transId) + " is no longer in the " +
                            m_state.tblTransactions +
                            " table; it has been deleted in the meantime. Nothing was saved.",
                        close);
}

void TaskViewerStatus::MarkPending(qlonglong transId, qlonglong taskId) const
{
    const ProjectSql sql(m_state);
    TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
    HeldRow::TasksOfTransactions(m_state, sql.Filled("{colTransactionsID}=?"), {transId});
    // A transaction deleted since the task viewer read it reopens nothing:
    // its task is not made pending for a row it no longer has.
    const QString open = sql.Statement("UPDATE {tblTransactions} SET {colTransactionsTimeClose} = NULL"
                                       " WHERE {colTransactionsID} = ?");
    if (!HeldRow::Found(m_state, sql.Change(open, {transId}), "{tblTransactions}", "{colTransactionsID}",
                        transId))
        throw HeldRow::Gone("transaction", transId, m_state.tblTransactions, open);
    sql.Change(sql.Statement("UPDATE {tblTasks} SET {colTasksStatus} = ? WHERE {colTasksID} = ?"),
               {QString(Code(TaskStatus::Open)), taskId});
    guard.Commit();
}
