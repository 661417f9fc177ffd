// The genealogy page's commands: the buttons under the detail area (add,
// edit, view and remove an attachment; remove a parcel from a task; delete a
// task; edit a task's members) and the save of a task's date and user. They
// act on the node the detail area shows (ShownNode), write through
// GenealogyWrites and refresh the detail grids and the tree.

#include "genealogy/GenealogyPage.h"

#include "genealogy/GenealogyGridModel.h"
#include "genealogy/GenealogyQueries.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/state/RegisterWrites.h"
#include "base/text/TaskVocabulary.h"
#include "base/errors/modMessaging.h"
#include "base/text/modUtilities.h"
#include "base/services/TaskCommitServices.h"
#include "platform/fields/DateText.h"
#include "platform/system/RegionalDate.h"
#include "platform/system/ProgramError.h"
#include "platform/ui/TypedDateEdit.h"
#include "platform/ui/WaitCursor.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <optional>
#include <QTreeWidget>

// Dispatches on the shown node's kind. Under "PRT" and "CHD" the node's id is a task's id and
// adding means changing the member list, with the role taken from the kind. Under "TSK" nothing is
// written: the task grid is filled again for the node's id, and the children are reloaded if the
// node is open. Other kinds do nothing.
void GenealogyPage::cmdGnAdd_Click()
{
    QTreeWidgetItem *node = ShownNode();
    const QString kind = GenealogyTree::Kind(node);
    const QString id = GenealogyTree::Id(node);
    if (kind == "PRT" || kind == "CHD") {
        gnModifyTaskMembers(id, Code(GenealogyTree::RoleOf(kind)));
    } else if (kind == "TSK") {
        gnUpdateTransGrid(id);
        reloadIfExpanded(node);
    } else if (kind == "ATC" && node->parent()) {
        addAttachment(node);
    }
}

// Expects an "ATC" node that has a parent, which cmdGnAdd_Click checks, because the parent's kind
// decides whether the attachment belongs to a task or a parcel. Every kind other than "PCL" counts
// as a task.
void GenealogyPage::addAttachment(QTreeWidgetItem *node)
{
    try {
        const bool isTask = GenealogyTree::ParentKind(node) != "PCL";
        const qint64 owner = GenealogyWrites::WholeNumber(GenealogyTree::Id(node));
        QVariantMap record;
        // The record goes in empty, which puts the dialog in its add mode. Any answer but 1, or a
        // missing hook, leaves before the write.
        if (!m_hooks.attachmentDialog || m_hooks.attachmentDialog(isTask, record) != 1)
            return;
        m_writes.AddAttachment(isTask, owner, record);
        // The grid is read again rather than extended by one row, so the new attachment appears as
        // it was stored.
        gnUpdateAttachmentGrid(GenealogyTree::Id(node), GenealogyTree::ParentKind(node));
        reloadIfExpanded(node);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.cmdGnAdd_Click");
    }
}

// Edits the attachment in the grid's current row. The dialog is filled from m_gnDocs: column 0
// holds the name, 1 the type, 2 the date, 4 the path and 5 the attachment's id. After the write
// the same columns are set in place, without another read.
void GenealogyPage::cmdGnEdit_Click()
{
    QTreeWidgetItem *node = ShownNode();
    if (!node || !node->parent() || GenealogyTree::Kind(node) != "ATC")
        return;
    const int row = currentRow(m_view.dgGnDocs);
    if (row < 0)
        return;
    try {
        const bool isTask = GenealogyTree::ParentKind(node) != "PCL";
        // Checked before the dialog opens, so the clerk doesn't type changes to rows that another
        // command has already written.
        if (!shownRowsMayBeWritten((isTask ? "The task " : "The parcel ") + GenealogyTree::Id(node)))
            return;
        QVariantMap record;
        record["AttachName"] = m_gnDocs.Value(row, 0).toString();
        record["AttachType"] = m_gnDocs.Value(row, 1).toString();
        record["AttachDate"] = m_gnDocs.Value(row, 2).toString();
        record["AttachPath"] = m_gnDocs.Value(row, 4).toString();
        const long typeId =
            m_hooks.attachmentTypeId ? m_hooks.attachmentTypeId(record["AttachType"].toString()) : 0;
        // The id is put in the record only when the type's name was found. With no hook or an
        // unknown name the key stays absent instead of holding 0.
        if (typeId != 0)
            record["AttachTypeID"] = qlonglong(typeId);
        const qint64 attachment = GenealogyWrites::WholeNumber(m_gnDocs.Value(row, 5).toString());
        // Read before the dialog opens and handed to UpdateAttachment afterwards, so a change made
        // to the attachment while the dialog stood is noticed and refused.
        const TaskAsRead::Row asRead = m_writes.AttachmentAsRead(attachment);
        // Only OK writes: Cancel, Escape and the close box leave the row.
        if (!m_hooks.attachmentDialog || m_hooks.attachmentDialog(isTask, record) != 1)
            return;
        if (refusedAsChanged("The attachment \"" + m_gnDocs.Value(row, 0).toString() + "\"",
                             m_writes.UpdateAttachment(attachment, record, asRead), "Nothing was saved"))
            return;
        // The array is changed only between BeginReBind and ReBind, which keeps the model and the
        // array in step. The current row is then set again, since the commands find their
        // attachment through it.
        m_docsModel->BeginReBind();
        m_gnDocs.SetValue(row, 0, record.value("AttachName").toString());
        m_gnDocs.SetValue(row, 1, record.value("AttachType").toString());
        m_gnDocs.SetValue(row, 2, record.value("AttachDate").toString());
        m_gnDocs.SetValue(row, 4, record.value("AttachPath").toString());
        m_docsModel->ReBind();
        m_view.dgGnDocs->setCurrentIndex(m_docsModel->index(row, 0));
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.cmdGnEdit_Click");
    }
}

// Works from the grid row alone and doesn't look at the shown node. The path comes from column 4,
// and ShellCmd opens it only when no openFile hook was given.
void GenealogyPage::cmdGnView_Click()
{
    const int row = currentRow(m_view.dgGnDocs);
    if (row < 0 || row >= m_gnDocs.Count())
        return;
    const QString path = m_gnDocs.Value(row, 4).toString();
    if (m_hooks.openFile)
        m_hooks.openFile(path);
    else
        modUtilities::ShellCmd(m_state, path);
}

// Removes what the current row of the shown grid stands for: an attachment, a task's member or a
// whole task. A "PRT" or "CHD" node counts only when its parent is a "TK#" node, because only then
// is the parcel removed from a task.
void GenealogyPage::cmdGnRemove_Click()
{
    QTreeWidgetItem *node = ShownNode();
    const QString kind = GenealogyTree::Kind(node);
    try {
        if (kind == "ATC")
            removeAttachment(node);
        else if ((kind == "PRT" || kind == "CHD") && GenealogyTree::ParentKind(node) == "TK#")
            removeMember(node);
        else if (kind == "TSK")
            DeleteCurrentTask(node);
    } catch (const std::exception &e) {
        reportModule(e, "frmstart:cmdGnRemove_Click", false);
    }
    // Reached after a removal, a No, a refusal or a reported error alike, since the handler above
    // doesn't throw again.
    m_view.cmdGnSaveTask->setEnabled(true);
}

// Asks first and then removes the attachment in the current row. Exceptions are left to
// cmdGnRemove_Click, which reports them.
void GenealogyPage::removeAttachment(QTreeWidgetItem *node)
{
    const int row = currentRow(m_view.dgGnDocs);
    if (row < 0)
        return;
    const bool isTask = GenealogyTree::ParentKind(node) != "PCL";
    if (!shownRowsMayBeWritten((isTask ? "The task " : "The parcel ") + GenealogyTree::Id(node)))
        return;
    const QString owner = node->parent() ? node->parent()->text(0) : QString();
    const qint64 attachment = GenealogyWrites::WholeNumber(m_gnDocs.Value(row, 5).toString());
    // Taken before the question, so the removal is refused if the attachment changes while the
    // clerk is deciding.
    const TaskAsRead::Row asRead = m_writes.AttachmentAsRead(attachment);
    if (modMessaging::AskYesNo(m_state, "Are you sure you want to remove this attachment?\r\n\r\n'" +
                                            m_gnDocs.Value(row, 0).toString() + "' of " + owner)) {
        if (refusedAsChanged("The attachment \"" + m_gnDocs.Value(row, 0).toString() + "\"",
                             m_writes.RemoveAttachment(attachment, asRead), "Nothing was removed"))
            return;
        WaitCursor wait;
        m_docsModel->BeginReBind();
        m_gnDocs.DeleteRows(row, 1);
        m_docsModel->ReBind();
        m_view.lblGnRelDate->setText("Attachment Count: " + QString::number(m_gnDocs.Count()));
        if (m_gnDocs.Count() == 0) {
            m_view.cmdGnEdit->setEnabled(false);
            m_view.cmdGnView->setEnabled(false);
        } else {
            // The row that moved up into the gap becomes current, or the last one if the gap was
            // at the end. With three rows, removing row 0 selects row 0 again, while removing row
            // 2 leaves rows 0 and 1 and selects row 1.
            m_view.dgGnDocs->setCurrentIndex(m_docsModel->index(qMin(row, m_gnDocs.UpperBound()), 0));
        }
        reloadIfExpanded(node);
    }
    if (m_gnDocs.Count() == 0)
        m_view.cmdGnRemove->setEnabled(false);
}

// Takes one parcel out of the task whose id the node carries. Column 0 of m_gnParcels gives the
// text for the question, and columns 5 and 6 give the ids that RemoveMember needs.
void GenealogyPage::removeMember(QTreeWidgetItem *node)
{
    const int row = currentRow(m_view.dgGnParcels);
    if (row < 0)
        return;
    const qint64 taskId = GenealogyWrites::WholeNumber(GenealogyTree::Id(node));
    if (!shownRowsMayBeWritten("The task " + QString::number(taskId)))
        return;
    // The whole task is read before the question, not just the member, so any difference
    // RemoveMember finds in it stops the removal.
    const TaskAsRead asRead = TaskAsRead::Of(m_state, taskId);
    if (modMessaging::AskYesNo(
            m_state, "Are you sure you want to remove parcel '" + m_gnParcels.Value(row, 0).toString() +
                         "' from the task?\r\n\r\nTask " + QString::number(taskId) + ", " + node->text(0))) {
        if (refusedAsChanged("The task " + QString::number(taskId),
                             m_writes.RemoveMember(
                                 taskId, GenealogyWrites::WholeNumber(m_gnParcels.Value(row, 6).toString()),
                                 GenealogyWrites::WholeNumber(m_gnParcels.Value(row, 5).toString()), asRead),
                             "Nothing was removed"))
            return;
        WaitCursor wait;
        m_parcelsModel->BeginReBind();
        m_gnParcels.DeleteRows(row, 1);
        m_parcelsModel->ReBind();
        reloadIfExpanded(node);
        if (m_hooks.refreshParcelGrid)
            m_hooks.refreshParcelGrid();
        const int count = m_gnParcels.Count();
        const bool children = GenealogyTree::Kind(node) == "CHD";
        m_view.lblGnRelDate->setText((children ? "Children Count: " : "Parent Count: ") +
                                     QString::number(count));
        // The button goes off sooner for parents than for children. Two parents less one leaves 1,
        // which is below 2, so the last parent can't be removed next. Two children less one leaves
        // 1, which isn't below 1, so the button stays on until none is left.
        if (count < (children ? 1 : 2))
            m_view.cmdGnRemove->setEnabled(false);
    }
    if (m_gnParcels.Count() == 0)
        m_view.cmdGnRemove->setEnabled(false);
}

// Deletes the task in the grid's current row, not the node itself: the node is the "TSK" node
// whose parent's text names the parcel. It reports its own write errors, so cmdGnRemove_Click
// doesn't see them.
void GenealogyPage::DeleteCurrentTask(QTreeWidgetItem *node)
{
    const int row = currentRow(m_view.dgGnTask);
    if (row < 0)
        return;
    const QString taskId = m_gnTasks.Value(row, 0).toString();
    const QString parcel = node->parent() ? node->parent()->text(0) : QString();
    if (!modMessaging::AskYesNo(m_state, "Are you sure you want to delete this task?\r\n\r\nTask " + taskId +
                                             " (" + GenealogyTree::ShortDate(m_gnTasks.Value(row, 1)) +
                                             " : " + m_gnTasks.Value(row, 2).toString() + ") of parcel " +
                                             parcel))
        return;
    try {
        // Held in an optional so that the wait cursor can be ended early, before a refusal puts up
        // its message.
        std::optional<WaitCursor> wait(std::in_place);
        const qint64 id = GenealogyWrites::WholeNumber(taskId);
        // Compared with the reading kept from when the grid was filled, not with a fresh one, so
        // the check covers the whole time the clerk had the task in view. An id absent from
        // m_tasksRead yields a default TaskAsRead.
        const QStringList changes = m_writes.DeleteTask(id, m_tasksRead.value(id));
        if (!changes.isEmpty()) {
            // Changed while the question stood: nothing is deleted, the
            // task is shown as it stands, and asked again it goes.
            wait.reset();
            refusedAsChanged("The task " + QString::number(id), changes, "Nothing was deleted");
            return;
        }
        // The kept reading goes together with its grid row, so m_tasksRead holds no entry for a
        // task that was deleted.
        m_tasksRead.remove(id);
        m_tasksModel->BeginReBind();
        m_gnTasks.DeleteRows(row, 1);
        m_tasksModel->ReBind();
        // Only an open node has its child taken out here, by the tag made of "TK#" and the task's
        // id. For task 120 that is "TK#120".
        if (node->isExpanded())
            GenealogyTree::RemoveChildByTag(node, "TK#" + taskId);
        if (m_gnTasks.Count() > 0)
            m_view.dgGnTask->setCurrentIndex(m_tasksModel->index(qMin(row, m_gnTasks.UpperBound()), 0));
    } catch (const std::exception &e) {
        reportModule(e, "frmstart:DeleteCurrentTask", false);
    }
    // From here on the code also runs after a reported error, so the count, the parcel grid and
    // the task viewer are brought up to date either way. A refusal has already returned.
    if (m_gnTasks.Count() == 0)
        m_view.cmdGnRemove->setEnabled(false);
    m_view.lblGnRelDate->setText("Task Count: " + QString::number(m_gnTasks.Count()));
    if (m_hooks.refreshParcelGrid)
        m_hooks.refreshParcelGrid();
    if (m_peers.taskCommit)
        m_peers.taskCommit->UpdateTaskTabGrid(0, false);
}

// Does for "PRT" and "CHD" nodes the same as cmdGnAdd_Click. Other kinds are ignored.
void GenealogyPage::cmdGnTransEdit_Click()
{
    QTreeWidgetItem *node = ShownNode();
    const QString kind = GenealogyTree::Kind(node);
    if (kind == "PRT" || kind == "CHD")
        gnModifyTaskMembers(GenealogyTree::Id(node), Code(GenealogyTree::RoleOf(kind)));
}

// Lets the clerk pick the members of one role and passes the choice to gnEditTaskTransactions. It
// relies on m_gnParcels showing this task's members of that role, because the ticked entries come
// from its column 5 and not from a new query.
void GenealogyPage::gnModifyTaskMembers(const QString &taskId, const QString &role)
{
    try {
        const qint64 task = GenealogyWrites::WholeNumber(taskId);
        if (!shownRowsMayBeWritten("The task " + QString::number(task)))
            return;
        QStringList checked;
        for (int r = 0; r < m_gnParcels.Count(); ++r)
            checked << m_gnParcels.Value(r, 5).toString();
        const bool parents = role == TransactionRole::Parent;
        // The code goes into the dialog as the role being edited and comes back as the role of the
        // chosen transaction type, so after the dialog it may differ from the role passed in.
        long code = parents ? 1 : 2;
        QStringList disabled;
        const TransactionRole others = parents ? TransactionRole::Child : TransactionRole::Parent;
        // Members of the opposite role are handed over as disabled: when parents are edited, the
        // task's children can't be picked, so a parcel doesn't end up on both sides.
        for (const RelativeRow &row : GenealogyQueries::GetTransRelatives(m_state, task, Code(others)))
            disabled << QString::number(row.masterId);
        // A task without a type is reported and its members edited all the
        // same, under no task type.
        long typeId = 0;
        try {
            typeId = GenealogyQueries::GetTaskTypeID(m_state, task);
        } catch (const std::exception &e) {
            ErrorBoundary::Report(m_state, e, ErrorText::Kind::Function, "frmStart.GetTaskTypeID");
        }
        QString selection;
        const QString caption = code == 1 ? "Modify Task's Parents" : "Modify Task's Children";
        // Read before the pick list opens, so that a change to the task while the list stands is
        // found when the members are written.
        const TaskAsRead asRead = TaskAsRead::Of(m_state, task);
        if (!m_hooks.pickTaskMembers ||
            m_hooks.pickTaskMembers(caption, checked, disabled, typeId, code, selection) != 1)
            return;
        WaitCursor wait;
        gnEditTaskTransactions(task, selection, code, disabled, asRead);
        // The count follows the role the chosen transaction type gave the
        // members, also when the edit was refused.
        m_view.lblGnRelDate->setText((code == 2 ? "Children Count: " : "Parent Count: ") +
                                     QString::number(m_gnParcels.Count()));
    } catch (const std::exception &e) {
        reportStandard(e, "frmStart.gnModifyTaskMembers");
    }
}

// Writes the new member list and then refreshes whatever shows the task. The current members are
// gathered from the grid first, so EditTaskMembers gets both the old list and the new selection. A
// failure is reported here and not passed on, so the caller carries on.
void GenealogyPage::gnEditTaskTransactions(qint64 taskId, const QString &selection, long roleCode,
                                           const QStringList &disabledIds, const TaskAsRead &asRead)
{
    QStringList members;
    for (int r = 0; r < m_gnParcels.Count(); ++r)
        members << m_gnParcels.Value(r, 5).toString();
    try {
        if (refusedAsChanged(
                "The task " + QString::number(taskId),
                m_writes.EditTaskMembers(taskId, selection, roleCode, members, disabledIds, asRead),
                "Nothing was saved"))
            return;
    } catch (const std::exception &e) {
        reportStandard(e, "frmStart.gnEditTaskTransactions");
        return;
    }
    // The status depends on the task's transactions, so it is updated after they are written and
    // before the views below are read again.
    if (m_hooks.updateTaskStatus) {
        m_hooks.updateTaskStatus(taskId);
        // The status follows the members on its own: a holder that read the
        // task again at the members' announcement reads its status now.
        if (m_state.registerWrites)
            m_state.registerWrites->AnnounceTasks({long(taskId)}, QStringLiteral("Edit Task Members"), this);
    }
    QTreeWidgetItem *node = ShownNode();
    // Clicking the node again fills the detail area from the stored members. This also gives
    // gnModifyTaskMembers the new row count for its label.
    trvGenealogy_NodeClick(node);
    reloadIfExpanded(node);
    if (m_peers.taskCommit)
        m_peers.taskCommit->UpdateTaskTabGrid(0, false);
    if (m_hooks.refreshParcelGrid)
        m_hooks.refreshParcelGrid();
}

// Saves the date, time and user of the shown "TK#" node. The input is checked in full before the
// one write, so a bad time or a missing user leaves the task as it was.
void GenealogyPage::ctUpdateTaskRecord()
{
    QTreeWidgetItem *node = ShownNode();
    if (GenealogyTree::Kind(node) != "TK#")
        return;
    // The date as typed; one refused (and so reported) saves nothing.
    if (!m_view.dtGnTaskDate->Commit())
        return;
    try {
        const qint64 taskId = GenealogyWrites::WholeNumber(GenealogyTree::Id(node));
        if (!shownRowsMayBeWritten("The task " + QString::number(taskId)))
            return;
        const QDate date = m_view.dtGnTaskDate->ShownDate();
        const QTime time = DateText::ReadTime(m_view.dtGnTaskTime->text());
        // Date and time are read separately and both must be valid. The exception goes to the
        // handler below, which reports it with the text as typed.
        if (!date.isValid() || !time.isValid())
            throw ProgramError::With(ErrorNumber::TypeMismatch, "\"" + m_view.dtGnTaskDate->text() + " " +
                                                                    m_view.dtGnTaskTime->text() +
                                                                    "\" is not a date and time");
        // A combo box with nothing chosen has index -1 and its current data converts to 0, so
        // without this test the task would be saved under user 0.
        if (m_view.cboGnTaskUser->currentIndex() < 0)
            throw ProgramError::With(ErrorNumber::InvalidUseOfNull, "no user is chosen");
        m_writes.UpdateTaskSummary(taskId, QDateTime(date, time),
                                   m_view.cboGnTaskUser->currentData().toLongLong());
        // The time as written, in the one form ("14:05" typed shows "14:05:00").
        m_view.dtGnTaskTime->setText(RegionalDate::Text(time));
    } catch (const std::exception &e) {
        // A refusal for want of permission is reported like any other: the
        // clerk must know that nothing was saved.
        reportModule(e, "frmstart:ctUpdateTaskRecord", true);
        // Leaves the node's text and the save button as they are, so the clerk can correct the
        // input and save again.
        return;
    }
    // The tree's caption is changed only after the write succeeded, so it doesn't show a date that
    // wasn't stored.
    node->setText(0, m_view.dtGnTaskDate->text() + " : " + m_view.txtGnTaskType->text());
    m_view.cmdGnSaveTask->setEnabled(false);
}

// Callers pass the result of the write as `changes`, so the write has already been tried when this
// runs, and an empty list means it went through. On true the caller must return at once: the node
// has been read again, and a row number taken earlier may no longer point to the same entry.
bool GenealogyPage::refusedAsChanged(const QString &what, const QStringList &changes,
                                     const QString &nothingDone)
{
    if (changes.isEmpty())
        return false;
    modMessaging::ShowInfo(m_state, TaskAsRead::RefusedText(what, changes, nothingDone));
    QTreeWidgetItem *node = ShownNode();
    if (node)
        trvGenealogy_NodeClick(node);
    reloadIfExpanded(node);
    return true;
}
