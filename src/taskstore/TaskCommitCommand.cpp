#include "taskstore/TaskCommitCommand.h"

#include "base/ErrorBoundary.h"
#include "base/MapLinkMessage.h"
#include "platform/system/ProgramError.h"
#include "base/ProjectSql.h"
#include "base/RegisterHold.h"
#include "base/modMessaging.h"
#include "base/modSQL.h"
#include "base/services/MapLinkServices.h"
#include "base/TaskVocabulary.h"
#include "platform/db/TransactionGuard.h"
#include "platform/ui/WaitCursor.h"
#include "taskstore/ExistingParcelUpdater.h"
#include "taskstore/MapPreparation.h"
#include "taskstore/TaskRowWriter.h"
#include "taskstore/TaskStructureCheck.h"
#include "taskstore/TransactionWriter.h"
#include "platform/linking/MapReplyStatus.h"

#include <QSqlQuery>

namespace {


// Runs the hook when it is set.
template <typename F, typename... Args>
void call(const F &f, Args &&...args)
{
    if (f)
        f(std::forward<Args>(args)...);
}

// Edit Task: the ids of the stored rows the page does not show, which the
// edit keeps as they are; a link row only while its parcel is still a new
// parcel of the task. Fills the context's kept link parcels.
QStringList keptTransactionIds(TaskCommitContext &c)
{
    const CtGridCols &cols = c.cols();
    const ProgramState &s = c.state;
    QSet<qint64> added;
    for (int r = 0; r < c.rows().Count(); ++r)
        if (s.addTransTypeID && c.number(r, cols.Transaction) == s.addTransTypeID)
            added.insert(c.number(r, cols.ParcelID));
    QStringList ids;
    c.keptLinkParcels.clear();
    for (const ComposedTaskTransaction &kept : c.task.keptTransactions) {
        if (s.linkTransTypeID && kept.typeId == s.linkTransTypeID) {
            if (!added.contains(kept.parcelId))
                continue;
            c.keptLinkParcels.insert(kept.parcelId);
        }
        ids << QString::number(kept.transId);
    }
    return ids;
}

} // namespace

QString TaskCommitCommand::CommandCaption(int taskMode)
{
    if (taskMode == TaskMode::Edit)
        return QStringLiteral("Save Edits");
    if (taskMode == TaskMode::Delete)
        return QStringLiteral("Delete Task");
    return QStringLiteral("Create Task");
}

TaskCommitCommand::TaskCommitCommand(ProgramState &state, Hooks hooks) : m_state(state), m_hooks(std::move(hooks)) {}

bool TaskCommitCommand::cmdCTCreateTask_Click()
{
    // A commit started inside another command's map wait would write beside
    // it; it cannot wait its turn there, and says whose question waits.
    const QString waiting = m_hooks.waitingQuestion ? m_hooks.waitingQuestion() : QString();
    if (!m_running && !waiting.isEmpty()) {
        modMessaging::ShowInfo(m_state, MapLinkServices::QuestionWaitingText(waiting));
        return false;
    }
    if (m_running || (m_hooks.otherCommandRunning && m_hooks.otherCommandRunning()))
        return false;
    if (m_state.registerHold->HolderAway())
        return false;
    ComposedTask task;
    if (!m_hooks.composeTask || !m_hooks.composeTask(task) || !task.rows || !task.taskType)
        return false;
    m_running = true;
    call(m_hooks.setCommitInProgress, true);
    call(m_hooks.holdReplies, true);
    bool done = false;
    try {
        // The register is the commit's from its first map question to its
        // last: nothing else starts or writes meanwhile.
        RegisterHold::Scope hold(*m_state.registerHold, CommandCaption(task.taskMode));
        WaitCursor wait;
        done = run(task);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.cmdCTCreateTask_Click");
    }
    call(m_hooks.setCommitInProgress, false);
    m_running = false;
    // Replies that came meanwhile are handled now, on the committed rows.
    call(m_hooks.holdReplies, false);
    return done;
}

bool TaskCommitCommand::run(ComposedTask &task)
{
    TaskCommitContext c{m_state, task, m_hooks, {}};
    const int mode = task.taskMode;
    if (mode == TaskMode::Delete)
        return deleteTask(c);
    if (mode < 0 || mode > 3)
        return false;
    const long typeId = mode == TaskMode::Edit ? task.storedTaskTypeId : task.taskType->ID;
    TaskStructureCheck structure(c);
    if (!structure.IsTaskStructureValid(typeId))
        return false;
    // Edit Task writes under the stored task's own type.
    const clsTaskType *type = mode == TaskMode::Edit ? c.typeById(typeId) : task.taskType;
    if (!type)
        return false;
    if (!TaskRowWriter(c).AttachmentsFit())
        return false;
    if (mode != TaskMode::AddExisting) {
        if (m_hooks.isTaskDataValid && !m_hooks.isTaskDataValid(*task.rows))
            return false;
        MapPreparation map(c);
        const bool goOn = map.ctRemoveParcelsFromMap(*type);
        call(m_hooks.reBindTaskGrid);
        if (!goOn)
            return false;
    }
    long taskId = -1;
    QList<qint64> changedIds;
    if (!writeTask(c, *type, taskId, changedIds))
        return false;
    for (const QString &document : c.vendorDocuments)
        call(m_hooks.sendTaskToVendors, document);
    afterCommit(c, changedIds);
    return true;
}

bool TaskCommitCommand::writeTask(TaskCommitContext &c, const clsTaskType &type, long &taskId,
                                  QList<qint64> &changedIds)
{
    // The rows as composed: a rollback gives them back.
    const GridArray composed = *c.task.rows;
    bool committed = false;
    try {
        TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
        if (writeRows(c, type, taskId, changedIds)) {
            guard.Commit();
            committed = true;
        }
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.cmdCTCreateTask_Click");
    }
    if (!committed) {
        if (!c.mapRetiredPins.isEmpty())
            modMessaging::ShowInfo(m_state, "These parcels were retired on the map but stay active here:\r\n" +
                                                c.mapRetiredPins.join(", "));
        *c.task.rows = composed;
        c.vendorDocuments.clear();
        call(m_hooks.reBindTaskGrid);
    }
    return committed;
}

bool TaskCommitCommand::writeRows(TaskCommitContext &c, const clsTaskType &type, long &taskId,
                                  QList<qint64> &changedIds)
{
    const int mode = c.task.taskMode;
    TaskRowWriter taskRow(c);
    ExistingParcelUpdater existing(c);
    TransactionWriter transactions(c);
    bool allClosed = true, sent = false;
    if (mode == TaskMode::Edit) {
        bool whole = false;
        taskId = c.task.storedTaskId.trimmed().toLong(&whole);
        if (!whole)
            return false;
        ProjectSql sql(m_state);
        const ProgramState &s = m_state;
        try {
            // A task deleted since the page read it is not written again.
            if (sql.Change(sql.Convert("UPDATE " + sql.Quoted(s.tblTasks) + " SET " +
                                       sql.Quoted(s.colTasksTimeOpen) + " = ? WHERE " +
                                       sql.Quoted(s.colTasksID) + "=?"),
                           {c.taskTime(), qlonglong(taskId)}) == 0) {
                modMessaging::ShowWarning(m_state,
                                          "The task " + QString::number(taskId) +
                                              " no longer exists in the register.\r\nThe edits were not "
                                              "written.");
                return false;
            }
            const QStringList kept = keptTransactionIds(c);
            c.storedTransactions.clear();
            {
                QSqlQuery stored =
                    sql.Select(sql.Convert("SELECT " + sql.Quoted(s.colTransactionsMasterID) + "," +
                                           sql.Quoted(s.colTransactionsTypeID) + " FROM " +
                                           sql.Quoted(s.tblTransactions) + " WHERE " +
                                           sql.Quoted(s.colTransactionsTaskID) + "=?"),
                               {qlonglong(taskId)});
                while (stored.next())
                    c.storedTransactions.insert({s.sqlDialect->VariantToText(stored.value(0)).toLongLong(),
                                                 s.sqlDialect->VariantToText(stored.value(1)).toLong()});
            }
            sql.Change(sql.Convert("DELETE FROM " + sql.Quoted(s.tblTransactions) + " WHERE " +
                                   sql.Quoted(s.colTransactionsTaskID) + "=?" +
                                   (kept.isEmpty() ? QString()
                                                   : " AND " + sql.Quoted(s.colTransactionsID) + " NOT IN (" +
                                                         ProjectSql::IdList(kept) + ")")),
                       {qlonglong(taskId)});
        } catch (const std::exception &) {
            return false; // rolled back without a message
        }
        if (!existing.UpdateExistingParcels(2, type, changedIds))
            return false;
        if (!transactions.ctInsertTransactions(taskId, false, type, allClosed, sent))
            return false;
        if (c.task.attachmentsDirty) {
            if (!taskRow.ctInsertAttachments(taskId, true))
                return false;
        }
        return true;
    }
    taskId = taskRow.ctInsertTask(type);
    if (taskId == -1)
        return false;
    if (!existing.UpdateExistingParcels(mode, type, changedIds))
        return false;
    if (!transactions.ctInsertTransactions(taskId, mode == TaskMode::AddNew, type, allClosed, sent))
        return false;
    if (!taskRow.ctInsertAttachments(taskId, false))
        return false;
    if (mode == TaskMode::AddExisting && m_state.stateCode == "NM")
        call(m_hooks.addGeoParcelLinks, *c.task.rows);
    // A task whose row was deleted again is announced to nobody.
    if (mode == TaskMode::AddNew && c.integrationOn() && !sent && !transactions.TaskRowDeleted()) {
        c.sendTaskToVendors(taskId, 1);
        if (allClosed)
            c.sendTaskToVendors(taskId, 2);
    }
    return true;
}

void TaskCommitCommand::afterCommit(TaskCommitContext &c, const QList<qint64> &changedIds)
{
    const int mode = c.task.taskMode;
    const CtGridCols &cols = c.cols();
    if (mode == TaskMode::Edit)
        call(m_hooks.clearAttachmentsDirty);
    if (mode == TaskMode::AddNew)
        call(m_hooks.finalizeToDoTask);
    if (mode != TaskMode::AddExisting && m_state.stateCode == "NM")
        call(m_hooks.addGeoParcelLinks, *c.task.rows);
    if (mode == TaskMode::AddNew && c.integrationOn())
        call(m_hooks.processEvents);
    if (!changedIds.isEmpty()) {
        if (m_hooks.sendToMRLWait)
            m_hooks.sendToMRLWait(MapLinkMessage::Update(changedIds), MapLinkMessage::WaitLimit);
        call(m_hooks.setPanelText, 4,
             c.replyStatus() == MapReplyStatus::Success ? QString("Modified records have been updated on the map.")
                                             : QString("Unable to update the modified records on the map."));
    }
    QList<long> added;
    for (int r = 0; r < c.rows().Count(); ++r) {
        const QString status = c.text(r, cols.Status);
        if (m_state.addTransTypeID && c.number(r, cols.Transaction) == m_state.addTransTypeID &&
            (status.isEmpty() || status == NullText))
            added << long(c.number(r, cols.ParcelID));
    }
    const bool hasRows = !m_hooks.requeryAndSelect || m_hooks.requeryAndSelect(added);
    call(m_hooks.reBindTaskGrid);
    if (!hasRows && c.rows().Count() > 0) {
        c.rows().DeleteRows(0, c.rows().Count());
        call(m_hooks.reBindTaskGrid);
        call(m_hooks.disableTaskEditorControls);
    }
    call(m_hooks.updateTaskTabGrid, 0, false);
    call(m_hooks.updateGridSelection);
}

bool TaskCommitCommand::deleteTask(TaskCommitContext &c)
{
    if (!modMessaging::AskYesNo(m_state, "Are you sure you want to delete this task?"))
        return false;
    bool whole = false;
    const long taskId = c.task.storedTaskId.trimmed().toLong(&whole);
    if (!whole || taskId <= 0) {
        // Only a whole-number id reaches the statements.
        ErrorBoundary::Report(m_state, ProgramError(ErrorNumber::TypeMismatch), ErrorText::Kind::Sub,
                              "frmStart.cmdCTCreateTask_Click");
        return false;
    }
    const QString id = QString::number(taskId);
    const ProgramState &s = m_state;
    {
        TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
        if (!modSQL::DeleteRecordsByID(m_state, s.tblTasks, s.colTasksID, id) ||
            !modSQL::DeleteRecordsByID(m_state, s.tblTransactions, s.colTransactionsTaskID, id) ||
            !modSQL::DeleteRecordsByID(m_state, s.tblAttachments, s.colAttachmentsTaskID, id))
            return false;
        guard.Commit();
    }
    call(m_hooks.repaintParcelGrid);
    call(m_hooks.updateTaskTabGrid, 0, false);
    call(m_hooks.updateGridSelection);
    return true;
}
