/*
 * Closes open transactions by parcel and type and keeps the status of their tasks in step: a task
 * with no transaction left open counts as completed. One path sweeps the register and marks such
 * tasks in a single update; the other closes the transactions of given parcels and rewrites the
 * task's status after each one. Both collect the ids of completed tasks in a list while they
 * write, and the vendor plug-ins are told from that list afterwards. The inner steps throw, so
 * that the caller's transaction decides what stays; CheckForCompletedTasks, UpdateTaskStatus and
 * CompleteOpenTransaction report the error instead and return false or an empty text.
 */
#include "taskstore/TaskCompletion.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/QueryRows.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "base/errors/ErrorBoundary.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/sql/HeldRow.h"
#include "base/text/TaskVocabulary.h"
#include "base/errors/modMessaging.h"
#include "base/services/MainChrome.h"
#include "base/services/OutsideDataServices.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <optional>

namespace {

// The respond code of a completed task.
constexpr int CompletedTask = 2;

} // namespace

TaskCompletion::TaskCompletion(ProgramState &state) : m_state(state), m_sql(state) {}

void TaskCompletion::AnnounceThrough(const MainChrome &chrome,
                                     const ServicePeer<OutsideDataServices> &vendors)
{
    // The chrome is held by reference, so it must outlive this object. The tool is asked at each
    // announcement, so switching it later takes effect without calling this again.
    integrationOn = [&chrome] { return chrome.ToolChecked("btnIntegration"); };
    sendTaskToVendors = [vendors](long taskId, int respondMethod) {
        if (vendors)
            vendors->SendTaskToVendors(taskId, respondMethod);
    };
}

QList<long> TaskCompletion::readIds(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = m_sql.Select(sql, values);
    QList<long> ids;
    while (QueryRows::Next(query)) {
        const long id = m_state.sqlDialect->VariantToText(query.value(0)).toLong();
        // A null or a text that is no whole number converts to 0 and is dropped here, so callers
        // get positive ids only.
        if (id > 0)
            ids << id;
    }
    return ids;
}

QList<long> TaskCompletion::openTasksWithoutOpenTransactions()
{
    // The status index gives the tasks below and above "C" as two ranges;
    // "<>" would walk every task of the register, completed ones too. The
    // open transactions are a range of their own index, made once into the
    // list the open tasks are looked up in: only the tasks to complete come
    // back, where reading every open task and every busy one cost a reply
    // of the map twenty thousand values.
    const QString completed = Literal(TaskStatus::Completed);
    // NOT IN against a list holding a null is never true, so without the IS NOT NULL test one
    // transaction without a task would hide every task to complete. The two status ranges cannot
    // overlap, so UNION ALL gives no task twice; a task whose status is null falls in neither. A
    // task with no transactions at all is found too.
    return readIds(m_sql.Convert(
        m_sql.Filled("SELECT {colTasksID} FROM (SELECT {colTasksID},{colTasksTimeOpen} FROM {tblTasks} WHERE"
                     " {colTasksStatus}<") +
        completed +
        m_sql.Filled(
            " UNION ALL SELECT {colTasksID},{colTasksTimeOpen} FROM {tblTasks} WHERE {colTasksStatus}>") +
        completed +
        m_sql.Filled(") OpenTasks WHERE {colTasksID} NOT IN (SELECT {colTransactionsTaskID} FROM"
                     " {tblTransactions} WHERE {colTransactionsTimeClose} IS NULL AND"
                     " {colTransactionsTaskID} IS NOT NULL) ORDER BY {colTasksTimeOpen} ASC, {colTasksID}")));
}

bool TaskCompletion::MarkCompletedTasks(QList<long> &completedTasks)
{
    // The ids are read once, and the update and the checks after it work on this same list. An
    // empty list ends here, since the statements below need at least one id between their
    // brackets.
    const QList<long> completed = openTasksWithoutOpenTransactions();
    if (completed.isEmpty())
        return false;
    const QString update =
        m_sql.Convert(m_sql.Filled("UPDATE {tblTasks} SET {colTasksStatus}=? WHERE {colTasksID} IN (") +
                      ProjectSql::IdList(completed) + ")");
    // A task another clerk completed meanwhile may be skipped by a trigger
    // that skips updates changing nothing: only a row that cannot be read is gone.
    if (m_sql.Change(update, {QString(Code(TaskStatus::Completed))}) != completed.size())
        for (long id : completed)
            if (!HeldRow::Found(m_state, 0, "{tblTasks}", "{colTasksID}", id))
                throw DatabaseError::Of(ErrorNumber::RowCannotBeLocated, update);
    // One look for all: a task the register kept open is told by name.
    const QList<long> kept = readIds(
        m_sql.Convert(m_sql.Filled("SELECT {colTasksID} FROM {tblTasks} WHERE ({colTasksStatus}<>? OR "
                                   "{colTasksStatus} IS NULL) AND {colTasksID} IN (") +
                      ProjectSql::IdList(completed) + ")"),
        {QString(Code(TaskStatus::Completed))});
    // CheckStatusTaken reads the status again and throws with the first such task's name and the
    // status it holds.
    if (!kept.isEmpty())
        CheckStatusTaken(m_state, kept.first(), QString(Code(TaskStatus::Completed)), update);
    // Appended only after the checks have passed, so a throw leaves the caller's list as it was.
    completedTasks << completed;
    return true;
}

bool TaskCompletion::CheckForCompletedTasks()
{
    QList<long> completed;
    try {
        std::optional<TransactionGuard> transaction;
        // With a transaction already open on the connection the marking joins it, and committing
        // is left to whoever opened it. Otherwise one is begun here and committed below.
        if (!TransactionGuard::IsOpenOn(m_state.adoConnection))
            transaction.emplace(m_state.adoConnection, m_state.databaseType);
        const bool marked = MarkCompletedTasks(completed);
        if (transaction)
            transaction->Commit();
        // False means that no task was due; a failure gives false as well, but is reported first.
        if (!marked)
            return false;
    } catch (const ProgramError &failed) {
        ErrorBoundary::Report(m_state, failed, ErrorText::Kind::Function, "frmStart.CheckForCompletedTasks");
        return false;
    }
    AnnounceCompleted(completed);
    return true;
}

QString TaskCompletion::writeTaskStatus(long taskId)
{
    long open = 0;
    {
        // The count query lives in its own block, so it is finished before the update below runs
        // on the same connection.
        QSqlQuery count = m_sql.Select(m_sql.Statement("SELECT COUNT(*) FROM {tblTransactions}"
                                                       " WHERE {colTransactionsTaskID}=?"
                                                       " AND {colTransactionsTimeClose} IS NULL"),
                                       {qlonglong(taskId)});
        if (QueryRows::Next(count))
            open = m_state.sqlDialect->VariantToText(count.value(0)).toLong();
    }
    // A task without any transaction counts as completed.
    const bool closed = open == 0;
    const QString update = m_sql.Statement("UPDATE {tblTasks} SET {colTasksStatus}=? WHERE {colTasksID}=?");
    // A status written over the same status may be skipped by a trigger:
    // only a row that cannot be read is gone.
    const int changed = m_sql.Change(
        update, {QString(Code(closed ? TaskStatus::Completed : TaskStatus::Open)), qlonglong(taskId)});
    if (!HeldRow::Found(m_state, changed, "{tblTasks}", "{colTasksID}", taskId))
        throw DatabaseError::Of(ErrorNumber::RowCannotBeLocated, update);
    // The update can find its row and still leave another status in it, so the stored value is
    // compared before the result is returned.
    CheckStatusTaken(m_state, taskId, QString(Code(closed ? TaskStatus::Completed : TaskStatus::Open)),
                     update);
    // These words are for callers and are not the stored status codes. closeChunk compares with
    // "CLOSED", so the two must change together.
    return closed ? "CLOSED" : "OPEN";
}

void TaskCompletion::CheckStatusTaken(const ProgramState &state, long taskId, const QString &status,
                                      const QString &lastQuery)
{
    // The usual case ends here; the status is read again below only to word the error.
    if (HeldRow::Holds(state, "{tblTasks}", "{colTasksID}", taskId, "{colTasksStatus}", status))
        return;
    const ProjectSql sql(state);
    QSqlQuery now = sql.Select(sql.Statement("SELECT {colTasksStatus} FROM {tblTasks} WHERE {colTasksID}=?"),
                               {qlonglong(taskId)});
    // A row that is gone and a null status both end as a null here and are shown as NullText
    // without quotes, which tells them from a stored text.
    const QVariant held = QueryRows::Next(now) ? now.value(0) : QVariant();
    const QString shown =
        held.isNull() ? QString(NullText) : "\"" + state.sqlDialect->VariantToText(held) + "\"";
    throw DatabaseError(ErrorNumber::Unnumbered,
                        HeldRow::KeptText("the task " + QString::number(taskId),
                                          {"Its status is still " + shown + ", not \"" + status + "\"."}),
                        lastQuery);
}

QString TaskCompletion::UpdateTaskStatus(const QString &taskId)
{
    bool whole = false;
    // The whole text must be a number: " 42 " gives 42, while "42a", "4.5" and an empty text are
    // reported as a type mismatch.
    const long id = taskId.trimmed().toLong(&whole);
    if (!whole) {
        ErrorBoundary::Report(m_state, ProgramError(ErrorNumber::TypeMismatch), ErrorText::Kind::Function,
                              "frmStart.UpdateTaskStatus");
        return QString();
    }
    try {
        return writeTaskStatus(id);
    } catch (const DatabaseError &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Function, "frmStart.UpdateTaskStatus");
        return QString();
    }
}

bool TaskCompletion::CloseOpenTransactions(long transTypeId, qint64 parcelId, QList<long> &completedTasks,
                                           QList<long> *closedTasks)
{
    // True means that the parcel had an open transaction of this type, not that its task is
    // completed; completed tasks are told through completedTasks.
    return !CloseOpenTransactions(transTypeId, QList<qint64>{parcelId}, completedTasks, closedTasks)
                .isEmpty();
}

QSet<qint64> TaskCompletion::CloseOpenTransactions(long transTypeId, const QList<qint64> &parcelIds,
                                                   QList<long> &completedTasks, QList<long> *closedTasks)
{
    // Shared by all chunks: it is both the result and the memory of parcels already handled, so an
    // id repeated in a later chunk is not handled again.
    QSet<qint64> had;
    // Every transaction closed by one call carries one time.
    const QVariant now = m_sql.DateValue(QDateTime::currentDateTime());
    constexpr qsizetype Chunk = 1000;
    // The ids are written into the statement's text, so chunks bound its length. 2,500 parcels run
    // as 1,000, 1,000 and 500, since mid stops at the list's end; an empty list runs nothing.
    for (qsizetype from = 0; from < parcelIds.size(); from += Chunk)
        closeChunk(transTypeId, parcelIds.mid(from, Chunk), now, had, completedTasks, closedTasks);
    return had;
}

void TaskCompletion::closeChunk(long transTypeId, const QList<qint64> &parcelIds, const QVariant &now,
                                QSet<qint64> &had, QList<long> &completedTasks, QList<long> *closedTasks)
{
    // Their tasks first, so that the status written below counts what a
    // clerk closing the same tasks' other transactions has committed.
    const QString chosen = m_sql.Filled("{colTransactionsTypeID}=? AND {colTransactionsTimeClose} IS NULL"
                                        " AND {colTransactionsMasterID} IN (") +
                           ProjectSql::IdList(parcelIds) + ")";
    // The same condition and value select the transactions read below, so the tasks taken here
    // belong to the rows about to be closed.
    HeldRow::TasksOfTransactions(m_state, chosen, {qlonglong(transTypeId)});
    // The transactions by parcel, each parcel's in the order the register gives them.
    QHash<qint64, QList<std::pair<qlonglong, long>>> rowsOf;
    {
        QSqlQuery read = m_sql.Select(
            m_sql.Convert(m_sql.Filled("SELECT {colTransactionsID},{colTransactionsTaskID},"
                                       "{colTransactionsMasterID} FROM {tblTransactions} WHERE ") +
                          chosen),
            {qlonglong(transTypeId)});
        const SqlDialect &dialect = *m_state.sqlDialect;
        while (QueryRows::Next(read))
            rowsOf[dialect.VariantToText(read.value(2)).toLongLong()].append(
                {dialect.VariantToText(read.value(0)).toLongLong(),
                 dialect.VariantToText(read.value(1)).toLong()});
    }
    if (rowsOf.isEmpty())
        return;
    const QString close = m_sql.Statement(
        "UPDATE {tblTransactions} SET {colTransactionsTimeClose} = ? WHERE {colTransactionsID}=?");
    // Walks the caller's list and not the hash, whose order is arbitrary, so transactions close in
    // the order the parcels were given.
    for (qint64 parcelId : parcelIds) {
        const auto rows = rowsOf.constFind(parcelId);
        // Skips parcels with nothing open and repeats: for 7, 9, 7 the second 7 is passed over, or
        // its tasks would be listed twice in closedTasks.
        if (rows == rowsOf.cend() || had.contains(parcelId))
            continue;
        had.insert(parcelId);
        for (const auto &[transactionId, taskId] : *rows) {
            // Each id must match exactly one row. A throw here leaves the rows closed before it to
            // the caller's transaction, so this must run inside one.
            if (m_sql.Change(close, {now, transactionId}) != 1)
                throw DatabaseError::Of(ErrorNumber::RowCannotBeLocated, close);
            // Gets one entry for each closed transaction, so a task with two of them appears
            // twice.
            if (closedTasks)
                closedTasks->append(taskId);
            // The status is counted anew after each row. A task with two open transactions gives
            // "OPEN" after the first and "CLOSED" after the second, so it is listed as completed
            // once.
            if (writeTaskStatus(taskId) == "CLOSED")
                completedTasks << taskId;
        }
    }
}

void TaskCompletion::AnnounceCompleted(const QList<long> &taskIds)
{
    // Both callbacks are optional and are tested before use, as calling an unset one would throw.
    // TaskCommitStandIn sets only integrationOn, so its completed tasks are marked but not sent.
    if (!(integrationOn && integrationOn() && sendTaskToVendors))
        return;
    for (long id : taskIds)
        sendTaskToVendors(id, CompletedTask);
}

bool TaskCompletion::CompleteOpenTransaction(long transTypeId, qint64 parcelId)
{
    QList<long> completed;
    bool closed = false;
    try {
        // Begins its own transaction without asking whether one is open, unlike
        // CheckForCompletedTasks. Code already inside a transaction uses CloseOpenTransactions and
        // announces for itself.
        TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
        closed = CloseOpenTransactions(transTypeId, parcelId, completed);
        guard.Commit();
    } catch (const ProgramError &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Function, "frmStart.CompleteOpenTransaction");
        return false;
    }
    // Reached only after the commit, so the plug-ins hear of no completion that was rolled back.
    AnnounceCompleted(completed);
    return closed;
}
