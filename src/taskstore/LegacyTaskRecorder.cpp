/*
 * Stores a task row and its transaction rows for a list of PINs, and passes the finished task on
 * to the peers. InsertLegacyTask is the complete path: it opens the database transaction, calls
 * WriteTask, commits and only then calls AfterWrite. A caller with a transaction of its own calls
 * WriteTask inside it and AfterWrite afterwards. The two completion methods build a TaskCompletion
 * for the one call and hand the work to it.
 */
#include "taskstore/LegacyTaskRecorder.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/QueryRows.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/state/modGlobals.h"
#include "base/text/TaskVocabulary.h"
#include "base/services/MainChrome.h"
#include "base/services/OutsideDataServices.h"
#include "base/services/TaskCommitServices.h"
#include "taskstore/TaskCompletion.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// What the task type decides: the type and role of the closed transactions, and whether the task
// stays open with a link row per parcel (add).
struct TaskKind {
    long transTypeId;
    QString role;
    bool add;
};

} // namespace

LegacyTaskRecorder::LegacyTaskRecorder(ProgramState &state, const ServicePeers &peers,
                                       const MainChrome *chrome, std::function<void()> processEvents)
    : m_state(state), m_sql(state), m_peers(peers), m_chrome(chrome),
      m_processEvents(std::move(processEvents))
{
}

long LegacyTaskRecorder::WriteTask(long taskTypeId, const QStringList &pins)
{
    // The first system type that equals the id decides, ADD first.
    TaskKind kind{m_state.addTransTypeID, Code(TransactionRole::Child), true};
    if (taskTypeId != m_state.addTaskTypeID) {
        // An id that is none of the add, retire and un-retire types gets the delete transaction
        // type, so a further task type needs its own branch here.
        if (taskTypeId == m_state.retireTaskTypeID)
            kind = {m_state.retireTransTypeID, Code(TransactionRole::Parent), false};
        else if (taskTypeId == m_state.unretireTaskTypeID)
            kind = {m_state.unretireTransTypeID, Code(TransactionRole::Parent), false};
        else
            kind = {m_state.deleteTransTypeID, Code(TransactionRole::Parent), false};
    }
    // One date and time, to the second, for every row of the task.
    const QVariant now = m_sql.DateValue(QDateTime::currentDateTime());
    const QString guid = modGlobals::NewGuidString();
    const qlonglong user = m_state.currentUserID;

    // Seven columns but five bound values, since two are literals: the list below must keep the
    // order user, type, time, GUID, status.
    QString sql = m_sql.Statement(
        "INSERT INTO {tblTasks} ({colTasksUserOpen},{colTasksType},{colTasksTimeOpen},{colTasksGenesis},"
        "{colTasksGUID},{colTasksIsNumber},{colTasksStatus}) VALUES (?,?,?,'Brenvik',?,0,?)");
    // Without a GUID the new task could not be told apart when read back.
    if (guid.isEmpty())
        throw DatabaseError(ErrorNumber::Unnumbered, "No identifier could be made for the new task.", sql);
    m_sql.Change(sql, {user, qlonglong(taskTypeId), now, guid,
                       QString(Code(kind.add ? TaskStatus::Open : TaskStatus::Completed))});
    long taskId = 0;
    sql = m_sql.Statement("SELECT {colTasksID} FROM {tblTasks} WHERE {colTasksGUID} = ?");
    {
        QSqlQuery read = m_sql.Select(sql, {guid});
        if (!QueryRows::Next(read))
            throw DatabaseError(ErrorNumber::Unnumbered, "The new task could not be read back.", sql);
        taskId = read.value(0).toLongLong();
    }
    const QString parcelSql = m_sql.Statement("SELECT {colParcelID} FROM {tblParcels} WHERE {colPin} = ?");
    // Left without its closing parenthesis so that the closed form can add a seventh column, the
    // close time; the open form ends after six.
    const QString insert = "INSERT INTO {tblTransactions} ({colTransactionsTaskID},{colTransactionsMasterID},"
                           "{colTransactionsTypeID},{colTransactionsPIN},{colTransactionsRole},"
                           "{colTransactionsUserCloseID}";
    const QString closedSql = m_sql.Statement(insert + ",{colTransactionsTimeClose}) VALUES (?,?,?,?,?,?,?)");
    const QString openSql = m_sql.Statement(insert + ") VALUES (?,?,?,?,?,?)");
    // Two PINs give two rows, or four for an ADD task. An empty list leaves a task without
    // transactions, and a PIN given twice is written twice. An unknown PIN throws midway, so the
    // caller must roll back the rows already in.
    for (const QString &pin : pins) {
        qlonglong parcelId = 0;
        {
            QSqlQuery read = m_sql.Select(parcelSql, {pin});
            if (!QueryRows::Next(read))
                throw DatabaseError(ErrorNumber::Unnumbered,
                                    "The parcel " + pin + " is not in the parcel table.", parcelSql);
            parcelId = read.value(0).toLongLong();
        }
        m_sql.Change(closedSql,
                     {qlonglong(taskId), parcelId, qlonglong(kind.transTypeId), pin, kind.role, user, now});
        // The missing close time is what makes this row open, although it names a closing user
        // like the others.
        if (kind.add)
            m_sql.Change(openSql, {qlonglong(taskId), parcelId, qlonglong(m_state.linkTransTypeID), pin,
                                   QString(Code(TransactionRole::Link)), user});
    }
    return taskId;
}

void LegacyTaskRecorder::AfterWrite(long taskId, long taskTypeId)
{
    if (m_chrome && m_chrome->ToolChecked("btnIntegration") && m_peers.outsideData) {
        m_peers.outsideData->SendTaskToVendors(taskId, 1);
        if (m_processEvents)
            m_processEvents();
        else
            QCoreApplication::processEvents();
        // An ADD task stays open until its parcel is linked.
        if (taskTypeId != m_state.addTaskTypeID)
            m_peers.outsideData->SendTaskToVendors(taskId, 2);
    }
    if (m_peers.taskCommit)
        m_peers.taskCommit->UpdateTaskTabGrid(0, false);
}

void LegacyTaskRecorder::InsertLegacyTask(long taskTypeId, const QStringList &pins)
{
    long taskId = 0;
    try {
        // Leaving the block without Commit ends the guard before the catch runs, so the error is
        // reported with the rows already rolled back.
        TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
        taskId = WriteTask(taskTypeId, pins);
        guard.Commit();
    } catch (const ProgramError &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.InsertLegacyTask");
        return;
    }
    // Outside the try block: an exception from here goes to the caller, and the committed task
    // stays.
    AfterWrite(taskId, taskTypeId);
}

QSet<qint64> LegacyTaskRecorder::CloseOpenTransactions(long transTypeId, const QList<qint64> &parcelIds,
                                                       QList<long> &completedTasks)
{
    return TaskCompletion(m_state).CloseOpenTransactions(transTypeId, parcelIds, completedTasks);
}

void LegacyTaskRecorder::AnnounceCompleted(const QList<long> &taskIds)
{
    TaskCompletion completion(m_state);
    // Set before the announcement below, which otherwise runs without the chrome and the vendor
    // peer.
    if (m_chrome)
        completion.AnnounceThrough(*m_chrome, m_peers.outsideData);
    completion.AnnounceCompleted(taskIds);
}
