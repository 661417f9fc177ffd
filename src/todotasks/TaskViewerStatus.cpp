/*
 * Writes a transaction's closing time and its task's status inside one database transaction, and
 * judges each update made here by reading the row back rather than by the statement having run.
 * Both public methods open a guard, hold the tasks of the transaction, write, check, and commit as
 * the last database step, so an exception leaves before the commit. Closing goes through a helper
 * that tells a fresh close from one done earlier, while reopening writes the transaction first and
 * its task second.
 */
#include "todotasks/TaskViewerStatus.h"

#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/sql/HeldRow.h"
#include "base/services/TaskCommitServices.h"
#include "base/text/TaskVocabulary.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/QueryRows.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "platform/system/ErrorNumbers.h"

#include <QDateTime>
#include <QSqlQuery>

QList<long> TaskViewerStatus::MarkCompleted(qlonglong transId, TaskCommitServices *taskCommit,
                                            bool *alreadyClosed) const
{
    QList<long> completed;
    TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
    // The helper opens no guard of its own: the held task rows, the closing time and the completed
    // tasks all belong to the guard above and are committed together.
    const bool closed = closeTransaction(transId);
    // A transaction that was closed already completes nothing here, so the list stays empty; the
    // guard is still committed, which ends the hold on the task.
    if (closed && taskCommit)
        taskCommit->MarkCompletedTasks(completed);
    guard.Commit();
    // Set only after the commit, so a caller that catches an exception finds its flag as it was
    // before the call.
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
    // No row changed has two readings, so the row is looked for before the count is judged. With 0
    // changed and no row, this throws; with 0 changed and a row that has a closing time, both
    // checks pass and the method returns false.
    if (!HeldRow::Found(m_state, changed, "{tblTransactions}", "{colTransactionsID}", transId))
        throw DatabaseError(ErrorNumber::NoCurrentRecord,
                            "The transaction " + QString::number(transId) + " is no longer in the " +
                                m_state.tblTransactions +
                                " table; it has been deleted in the meantime. Nothing was saved.",
                            close);
    // A row that is there and still open was kept by a rule of the register;
    // one closed that this update did not change was closed meanwhile.
    if (HeldRow::Holds(m_state, "{tblTransactions}", "{colTransactionsID}", transId,
                       "{colTransactionsTimeClose}", QVariant()))
        throw DatabaseError(ErrorNumber::Unnumbered,
                            HeldRow::KeptText("the transaction " + QString::number(transId),
                                              {"Its closing time is still " + QString(NullText) + "."}),
                            close);
    return changed > 0;
}

void TaskViewerStatus::MarkPending(qlonglong transId, qlonglong taskId) const
{
    const ProjectSql sql(m_state);
    TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
    HeldRow::TasksOfTransactions(m_state, sql.Filled("{colTransactionsID}=?"), {transId});
    // Unlike the closing update this one has no condition on the present state, so reopening a
    // transaction that is open already passes the checks and goes on to the task.
    const QString open = sql.Statement("UPDATE {tblTransactions} SET {colTransactionsTimeClose} = NULL"
                                       " WHERE {colTransactionsID} = ?");
    // A transaction deleted since the task viewer read it reopens nothing:
    // its task is not made pending for a row it no longer has.
    if (!HeldRow::Found(m_state, sql.Change(open, {transId}), "{tblTransactions}", "{colTransactionsID}",
                        transId))
        throw HeldRow::Gone("transaction", transId, m_state.tblTransactions, open);
    // A rule of the register may take an update and keep the row as it was:
    // what was written is read back, and a value kept throws (rolled back,
    // told by the caller).
    if (!HeldRow::Holds(m_state, "{tblTransactions}", "{colTransactionsID}", transId,
                        "{colTransactionsTimeClose}", QVariant()))
        throw DatabaseError(ErrorNumber::Unnumbered,
                            HeldRow::KeptText("the transaction " + QString::number(transId),
                                              {"Its closing time is still " +
                                               heldText("{tblTransactions}", "{colTransactionsTimeClose}",
                                                        "{colTransactionsID}", transId) +
                                               ", not empty."}),
                            open);
    const QString status = QString(Code(TaskStatus::Open));
    const QString reopen = sql.Statement("UPDATE {tblTasks} SET {colTasksStatus} = ? WHERE {colTasksID} = ?");
    sql.Change(reopen, {status, taskId});
    // The number of rows changed is not looked at: the task counts as reopened only if its row now
    // holds the open status. A throw here also takes back the reopened transaction, as the commit
    // comes after it.
    if (!HeldRow::Holds(m_state, "{tblTasks}", "{colTasksID}", taskId, "{colTasksStatus}", status))
        throw DatabaseError(
            ErrorNumber::Unnumbered,
            HeldRow::KeptText("the task " + QString::number(taskId),
                              {"Its status is still " +
                               heldText("{tblTasks}", "{colTasksStatus}", "{colTasksID}", taskId) +
                               ", not \"" + status + "\"."}),
            reopen);
    guard.Commit();
}

// Table, column and key are put into the statement as given, so callers pass the names in braces
// that ProjectSql fills in; only the id is bound as a value.
QString TaskViewerStatus::heldText(const QString &table, const QString &column, const QString &key,
                                   qlonglong id) const
{
    const ProjectSql sql(m_state);
    QSqlQuery now =
        sql.Select(sql.Statement("SELECT " + column + " FROM " + table + " WHERE " + key + "=?"), {id});
    // A row that is not found and a column that is null give the same text.
    const QVariant held = QueryRows::Next(now) ? now.value(0) : QVariant();
    return held.isNull() ? QString(NullText) : "\"" + m_state.sqlDialect->VariantToText(held) + "\"";
}
