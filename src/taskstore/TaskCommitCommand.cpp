#include "taskstore/TaskCommitCommand.h"

#include "base/errors/ErrorBoundary.h"
#include "base/text/MapLinkMessage.h"
#include "platform/db/QueryRows.h"
#include "platform/system/ProgramError.h"
#include "base/sql/HeldRow.h"
#include "base/sql/ProjectSql.h"
#include "base/sql/TaskAsRead.h"
#include "base/state/RegisterHold.h"
#include "base/state/RegisterWrites.h"
#include "base/errors/modMessaging.h"
#include "base/sql/modSQL.h"
#include "base/services/GenealogyServices.h"
#include "base/services/MapLinkServices.h"
#include "base/text/TaskVocabulary.h"
#include "base/services/ParcelServices.h"
#include "base/services/TaskCommitServices.h"
#include "base/services/TaskEditingServices.h"
#include "base/services/ToDoTaskServices.h"
#include "platform/db/TransactionGuard.h"
#include "platform/ui/HeldMessages.h"
#include "platform/ui/WaitCursor.h"
#include "taskstore/ExistingParcelUpdater.h"
#include "taskstore/MapPreparation.h"
#include "taskstore/TaskRowWriter.h"
#include "taskstore/TaskStructureCheck.h"
#include "taskstore/TransactionWriter.h"
#include "platform/linking/MapReplyStatus.h"

#include <QMultiHash>
#include <QSqlQuery>

#include <utility>

namespace {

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

// Edit Task: the stored task's transactions as they were before the edit;
// the ids of those the grid shows unchanged are added to the kept ones.
void readStoredTransactions(const ProjectSql &sql, TaskCommitContext &c, long taskId, QStringList &kept)
{
    const ProgramState &s = c.state;
    c.storedTransactions.clear();
    c.unchangedMembers.clear();
    struct Stored {
        QString id;
        bool open = false;
    };
    // By parcel, transaction type and role.
    QMultiHash<QString, Stored> members;
    QSqlQuery stored = sql.Select(
        sql.Statement("SELECT {colTransactionsMasterID},{colTransactionsTypeID},{colTransactionsID},"
                      "{colTransactionsRole},{colTransactionsTimeClose}"
                      " FROM {tblTransactions} WHERE {colTransactionsTaskID}=?"),
        {qlonglong(taskId)});
    while (QueryRows::Next(stored)) {
        const qint64 parcel = s.sqlDialect->VariantToText(stored.value(0)).toLongLong();
        const long type = s.sqlDialect->VariantToText(stored.value(1)).toLong();
        c.storedTransactions.insert({parcel, type});
        const QString id = s.sqlDialect->VariantToText(stored.value(2));
        if (!kept.contains(id))
            members.insert(QString("%1|%2|%3").arg(parcel).arg(type).arg(stored.value(3).toString()),
                           {id, stored.value(4).isNull()});
    }
    const CtGridCols &cols = c.cols();
    for (int r = 0; r < c.rows().Count(); ++r) {
        const QString role = c.text(r, cols.Role);
        if (role == CtRowRole::Header || role == CtRowRole::SurvivingParent ||
            c.number(r, cols.ParcelID) <= 0)
            continue;
        const QString key = QString("%1|%2|%3")
                                .arg(c.number(r, cols.ParcelID))
                                .arg(c.number(r, cols.Transaction))
                                .arg(TransactionWriter::StoredRole(role));
        const auto member = members.find(key);
        if (member == members.end())
            continue;
        kept << member->id;
        c.unchangedMembers.insert(r, member->open);
        members.erase(member);
    }
}

// Edit Task: deletes the stored task's transactions but the kept ones.
void deleteUnkeptTransactions(const ProjectSql &sql, long taskId, const QStringList &kept)
{
    QString statement = sql.Filled("DELETE FROM {tblTransactions} WHERE {colTransactionsTaskID}=?");
    if (!kept.isEmpty())
        statement += sql.Filled(" AND {colTransactionsID} NOT IN (") + ProjectSql::IdList(kept) + ")";
    sql.Change(sql.Convert(statement), {qlonglong(taskId)});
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

TaskCommitCommand::TaskCommitCommand(ProgramState &state, MainChrome &chrome, const ServicePeers &peers,
                                     std::function<void()> processEvents)
    : m_state(state), m_chrome(chrome), m_peers(peers), m_processEvents(std::move(processEvents))
{
}

bool TaskCommitCommand::cmdCTCreateTask_Click()
{
    // A commit started inside another command's map wait would write beside
    // it; it cannot wait its turn there, and says whose question waits.
    const QString waiting = m_peers.mapLink ? m_peers.mapLink->WaitingQuestion() : QString();
    if (!m_running && !waiting.isEmpty()) {
        modMessaging::ShowInfo(m_state, MapLinkServices::QuestionWaitingText(waiting));
        return false;
    }
    if (m_running || (m_peers.mapLink && m_peers.mapLink->WaitRunning()))
        return false;
    if (m_state.registerHold->HolderAway())
        return false;
    ComposedTask task;
    TaskEditingServices *page = m_peers.taskEditing.get();
    if (!page || !page->ComposeTaskForCommit(task) || !task.rows || !task.taskType)
        return false;
    m_running = true;
    page->SetCommitInProgress(true);
    holdReplies(true);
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
    page->SetCommitInProgress(false);
    m_running = false;
    if (std::exchange(m_focusCards, false))
        m_chrome.FocusParcelGrid();
    // Replies that came meanwhile are handled now, on the committed rows.
    holdReplies(false);
    return done;
}

void TaskCommitCommand::holdReplies(bool hold)
{
    if (m_peers.mapLink)
        m_peers.mapLink->HoldReplies(hold);
}

void TaskCommitCommand::reBindTaskGrid()
{
    if (m_peers.taskEditing)
        m_peers.taskEditing->ReBindTaskGrid();
}

bool TaskCommitCommand::run(ComposedTask &task)
{
    TaskCommitContext c{m_state, task, m_chrome, m_peers, {}};
    const int mode = task.taskMode;
    if (mode == TaskMode::Delete)
        return deleteTask(c);
    if (mode < 0 || mode > 3)
        return false;
    const long typeId = mode == TaskMode::Edit ? task.storedTaskTypeId : task.taskType->ID;
    // A parcel another clerk deleted after the page read it is refused by
    // its number before anything goes to the map or the register.
    if (mode != TaskMode::Edit && !ExistingParcelUpdater(c).ParcelsStillThere(false))
        return false;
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
        if (m_peers.taskEditing && !m_peers.taskEditing->IsTaskDataValid(*task.rows))
            return false;
        MapPreparation map(c);
        const bool goOn = map.ctRemoveParcelsFromMap(*type);
        reBindTaskGrid();
        if (!goOn)
            return false;
    }
    if (!ExistingParcelUpdater(c).AskMapEdits(mode))
        return false;
    long taskId = -1;
    QList<qint64> changedIds;
    if (!writeTask(c, *type, taskId, changedIds))
        return false;
    afterCommit(c, changedIds);
    return true;
}

bool TaskCommitCommand::writeTask(TaskCommitContext &c, const clsTaskType &type, long &taskId,
                                  QList<qint64> &changedIds)
{
    // The rows as composed: a rollback gives them back.
    const GridArray composed = *c.task.rows;
    bool committed = false;
    // A refusal told inside the transaction is shown once it has ended.
    HeldMessages held(m_state.prompter);
    try {
        TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
        if (writeRows(c, type, taskId, changedIds)) {
            guard.Commit();
            committed = true;
        }
        if (committed)
            announce(c, taskId);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.cmdCTCreateTask_Click");
    }
    held.Release();
    if (!committed) {
        if (!c.mapRetiredPins.isEmpty())
            modMessaging::ShowInfo(m_state,
                                   "These parcels were retired on the map but stay active here:\r\n" +
                                       c.mapRetiredPins.join(", "));
        *c.task.rows = composed;
        for (const TaskCommitContext::ReadAgain &cell : c.readAgain)
            c.task.rows->SetReadBeforeEdit(cell.row, cell.column, cell.value);
        c.vendorDocuments.clear();
        reBindTaskGrid();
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
        // Only a whole-number id reaches the statements.
        if (!whole)
            throw ProgramError(ErrorNumber::TypeMismatch);
        // A failure of these statements (another clerk holding the register,
        // a deadlock) leaves for the commit's boundary, which tells the
        // clerk and rolls back.
        ProjectSql sql(m_state);
        // A task deleted since the page read it is not written again. The
        // date and time are written only when the clerk changed them; the
        // task's row is held all the same.
        const int changed =
            c.task.taskDateChanged
                ? sql.Change(
                      sql.Statement("UPDATE {tblTasks} SET {colTasksTimeOpen} = ? WHERE {colTasksID}=?"),
                      {c.taskTime(), qlonglong(taskId)})
                : sql.Change(sql.Statement("UPDATE {tblTasks} SET {colTasksTimeOpen} = {colTasksTimeOpen}"
                                           " WHERE {colTasksID}=?"),
                             {qlonglong(taskId)});
        if (!HeldRow::Found(m_state, changed, "{tblTasks}", "{colTasksID}", taskId)) {
            modMessaging::ShowWarning(m_state, "The task " + QString::number(taskId) +
                                                   " no longer exists in the register.\r\nThe edits were not "
                                                   "written.");
            return false;
        }
        QStringList kept = keptTransactionIds(c);
        readStoredTransactions(sql, c, taskId, kept);
        deleteUnkeptTransactions(sql, taskId, kept);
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
    // Held from here on: none of them is deleted before the task's rows are in.
    if (!existing.ParcelsStillThere(true))
        return false;
    if (type.ID == m_state.deleteTaskTypeID && !parentsStillWithoutGenealogy(c))
        return false;
    taskId = taskRow.ctInsertTask(type);
    if (taskId == -1)
        return false;
    if (!existing.UpdateExistingParcels(mode, type, changedIds))
        return false;
    if (!transactions.ctInsertTransactions(taskId, mode == TaskMode::AddNew, type, allClosed, sent))
        return false;
    if (!taskRow.ctInsertAttachments(taskId, false))
        return false;
    // A task whose row was deleted again is announced to nobody.
    if (mode == TaskMode::AddNew && c.integrationOn() && !sent && !transactions.TaskRowDeleted()) {
        c.sendTaskToVendors(taskId, 1);
        if (allClosed)
            c.sendTaskToVendors(taskId, 2);
    }
    return true;
}

bool TaskCommitCommand::parentsStillWithoutGenealogy(TaskCommitContext &c)
{
    if (!m_peers.genealogy)
        return true;
    QStringList given;
    for (int r = 0; r < c.rows().Count(); ++r) {
        bool whole = false;
        const qint64 id = c.text(r, c.cols().ParcelID).trimmed().toLongLong(&whole);
        if (whole && id > 0) {
            // Held first: no split or combination of it slips in before the delete.
            HeldRow::Parcel(m_state, id);
            if (m_peers.genealogy->TaskHasComplexGenealogy({id}))
                given << c.text(r, c.cols().Pin);
        }
    }
    if (given.isEmpty())
        return true;
    modMessaging::ShowInfo(m_state,
                           "These parcels were given genealogy meanwhile and cannot be deleted:\r\n" +
                               given.join(", ") + "\r\nThe task was not written.",
                           "Delete Not Allowed");
    return false;
}

void TaskCommitCommand::announce(TaskCommitContext &c, long taskId)
{
    RegisterWrite write;
    write.parcels = c.writtenParcels;
    write.tasks = c.writtenTasks;
    if (taskId > 0)
        write.tasks.insert(taskId);
    write.command = CommandCaption(c.task.taskMode);
    // The page that composed the task hears its own commit as its own.
    write.writer = announcer();
    m_state.registerWrites->Announce(write);
}

const void *TaskCommitCommand::announcer() const
{
    // The page holds its copies with itself, as its service interface, for owner.
    return m_peers.taskEditing.get();
}

void TaskCommitCommand::afterCommit(TaskCommitContext &c, const QList<qint64> &changedIds)
{
    const int mode = c.task.taskMode;
    const CtGridCols &cols = c.cols();
    TaskEditingServices *page = m_peers.taskEditing.get();
    // The attachments went with this task; the next one starts without.
    if (page) {
        page->ForgetAttachments();
        page->ReleaseStoredTask();
    }
    if (mode == TaskMode::AddNew && m_peers.toDoTasks)
        m_peers.toDoTasks->FinalizeTask();
    // The map links the drawn parcels once the task is in: its wait (and the
    // point class dialog) would hold the transaction for as long.
    if (m_state.stateCode == "NM" && page)
        page->ctAddGeoParcelLinks(*c.task.rows);
    deliverToVendors(c);
    if (!changedIds.isEmpty()) {
        c.sendToMRLWait(MapLinkMessage::Update(changedIds), MapLinkMessage::WaitLimit);
        m_chrome.SetPanelText(4, c.replyStatus() == MapReplyStatus::Success
                                     ? QString("Modified records have been updated on the map.")
                                     : QString("Unable to update the modified records on the map."));
    }
    QList<long> added;
    for (int r = 0; r < c.rows().Count(); ++r) {
        const QString status = c.text(r, cols.Status);
        if (m_state.addTransTypeID && c.number(r, cols.Transaction) == m_state.addTransTypeID &&
            (status.isEmpty() || status == NullText))
            added << long(c.number(r, cols.ParcelID));
    }
    const bool hasRows = !m_peers.parcels || m_peers.parcels->RequeryAndSelectParcels(added);
    // The clerk goes on from the parcel grid, where the new parcels are
    // selected, once the window takes input again.
    m_focusCards = true;
    reBindTaskGrid();
    if (!hasRows && c.rows().Count() > 0) {
        c.rows().DeleteRows(0, c.rows().Count());
        reBindTaskGrid();
        if (page)
            page->DisableTaskEditorControls();
    }
    followTasks();
}

void TaskCommitCommand::deliverToVendors(TaskCommitContext &c)
{
    if (m_peers.outsideData)
        for (const QString &document : c.vendorDocuments)
            m_peers.outsideData->SendTaskToVendors(document);
    if (c.task.taskMode != TaskMode::AddNew || !c.integrationOn())
        return;
    if (m_processEvents)
        m_processEvents();
    // The to-do task was finalized before the plug-ins heard of the task:
    // this only shows the to-do grid as they left it.
    if (m_peers.toDoTasks)
        m_peers.toDoTasks->FinalizeTask();
}

void TaskCommitCommand::followTasks()
{
    if (m_peers.taskCommit)
        m_peers.taskCommit->UpdateTaskTabGrid(0, false);
    if (m_peers.parcels)
        m_peers.parcels->UpdateGridSelection();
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
    // What another clerk or command wrote to the task while the question
    // stood (a member, an attachment, a closed link row, its date).
    QStringList changes;
    {
        TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
        try {
            // A task another clerk deleted already is told, and nothing is deleted.
            HeldRow::Task(m_state, taskId);
            if (c.task.storedTaskAsRead.IsRead())
                changes = c.task.storedTaskAsRead.ChangesIn(TaskAsRead::Of(m_state, taskId));
        } catch (const std::exception &e) {
            guard.Rollback();
            ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.cmdCTCreateTask_Click");
            return false;
        }
        if (changes.isEmpty()) {
            if (!modSQL::DeleteRecordsByID(m_state, s.tblTasks, s.colTasksID, id) ||
                !modSQL::DeleteRecordsByID(m_state, s.tblTransactions, s.colTransactionsTaskID, id) ||
                !modSQL::DeleteRecordsByID(m_state, s.tblAttachments, s.colAttachmentsTaskID, id))
                return false;
            guard.Commit();
        }
    }
    if (!changes.isEmpty()) {
        // Nothing is deleted; the page shows the task as it stands, and a
        // second Delete Task deletes it so.
        modMessaging::ShowInfo(m_state, TaskAsRead::RefusedDeleteText(taskId, changes));
        if (m_peers.taskEditing)
            m_peers.taskEditing->ReadStoredTaskAgain();
        return false;
    }
    // The page that deleted it holds the task and does not hear its own write.
    m_state.registerWrites->AnnounceTasks({taskId}, CommandCaption(Index(TaskMode::Delete)), announcer());
    if (m_peers.taskEditing)
        m_peers.taskEditing->ReleaseStoredTask();
    followTasks();
    return true;
}
