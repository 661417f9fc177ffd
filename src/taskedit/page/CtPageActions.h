#pragma once

// The create-task page's own controls at work: the task modes and which
// controls each enables, the stored-task list and its load, Cancel, the
// grid's cell editing and row colours, Add Parents, Add Existing, Remove,
// Apply Value, Add New, the attachments and Create. The controls are found
// on the page by their object names.

#include "taskedit/dialogs/CtAttachmentList.h"
#include "taskedit/grid/CtCellRules.h"
#include "taskedit/page/CtModeControls.h"
#include "taskedit/page/CtStoredTask.h"

#include <QModelIndex>
#include <QObject>

#include <functional>
#include <optional>

class CtGridModel;
class CtHeldTask;
class QTableView;
class RegisterCopy;
struct RegisterWrite;
class TaskEditor;
class QWidget;
struct ProgramState;

class CtPageActions : public QObject {
    Q_OBJECT
public:
    // owner: the page as the writer its own commands announce.
    CtPageActions(ProgramState &state, TaskEditor &editor, CtGridModel &model, QTableView *grid,
                  const void *owner = nullptr);

    const CtAttachmentList &Attachments() const { return m_attachments; }
    CtAttachmentList &Attachments() { return m_attachments; }
    // The stored transactions of the loaded task that the grid does not show.
    const QList<CtStoredTask::Carried> &CarriedTransactions() const { return m_carried; }
    const CtCellRules &Rules() const { return m_rules; }
    // The stored task the page holds in Edit Task and Delete Task.
    const CtHeldTask &HeldTask() const { return *m_held; }
    // Whether the stored task the page holds may be written back: true when
    // no other command wrote it since it was read. Otherwise the clerk is
    // told what changed, the page reads the task again and false comes back.
    bool HeldTaskMayBeWritten();
    // The stored task held is read again and shown as it stands now.
    void ReadHeldTaskAgain();
    // Whether the page holds a stored task of the parcel whose tasks it
    // listed, and that parcel is still the only one selected and the
    // current one.
    bool HoldsStoredTaskOfSelection() const;
    // Whether the clerk composed a task in Add New or Add Existing (rows,
    // cells, attachments or date changed since the page was built) and the
    // selected parcels are still those the page was built from.
    bool HoldsComposedTaskOfSelection() const;
    // The page's own commit wrote or deleted the held task.
    void ReleaseStoredTask();
    // The opened to-do task's parents are held against other commands'
    // writes: the rows of a parent written meanwhile that the clerk has not
    // edited take the register's values again.
    void HoldToDoParents();

    void cboCtTaskMode_Click(int mode);
    void SetCtControlsByTaskMode();
    void DisableTaskEditorControls();
    void cboCtSelectTask_ItemChange();
    void cmdCtCancel_Click();
    void cmdCtAddParents_Click();
    void cmdCtAddExistingChild_Click();
    void cmdCtRemoveParcel_Click();
    void cmdCtApplyValue_Click();
    void cmdCtAddNewChild(int field);
    void cmdCtAttachments_Click();
    // The page is made ready for another task: no attachment is pending,
    // none counts as changed, and the count shows 0.
    void ForgetAttachments();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyStates(const QHash<QString, CtModeControls::State> &states);
    // The controls' states of the task mode; none where the grid has read
    // no rows or the folder is not of the deepest level.
    std::optional<CtModeControls::States> statesByTaskMode() const;
    // The create button's caption for the task mode.
    void showCreateCaption();
    template <typename T> T *control(const char *name) const;
    // Runs one of the page's handlers: an error ends it and is reported under
    // the handler's name (flag: the error report's own). False after an error.
    // notShown: what the work reads for the clerk (ErrorBoundary::Options).
    bool trap(const char *procedure, const std::function<void()> &work, bool flag = true,
              const QString &notShown = QStringLiteral("the create-task page's parcels"));
    // Whether the Task Editor is the right-hand page in front.
    bool taskEditorInFront() const;
    void wire();
    void taskTypeChosen();
    void followCurrentCell();
    // The cursor's move: one onto a cell it may not enter goes on, in the
    // direction of the move, to the next cell it may enter (or back).
    void cursorMoved(const QModelIndex &current, const QModelIndex &previous);
    QModelIndex enterableFrom(const QModelIndex &current, const QModelIndex &previous) const;
    void setMode(int mode);
    const clsTaskType *selectedType() const;
    void addExistingParcels(int role, const QString &caption);
    void showAttachmentCount();
    // The held task was written by another command: read again at once
    // when the clerk has not edited it.
    void heldTaskTouched();
    // Reads the held task again, with its entry of the select-task list.
    void readHeldTaskAgain();
    void holdLoadedTask(long taskId, const QDateTime &open);
    void toDoParentsTouched(const RegisterWrite &write);

    ProgramState &m_state;
    TaskEditor &m_editor;
    CtGridModel &m_model;
    QTableView *m_grid;
    QWidget *m_page;
    CtCellRules m_rules;
    CtAttachmentList m_attachments;
    QList<CtStoredTask::Carried> m_carried;
    CtHeldTask *m_held = nullptr;
    // The parcel whose stored tasks the select-task list holds.
    long m_listedParcel = 0;
    RegisterCopy *m_toDoParents = nullptr;
    bool m_reporting = false;
};
