#pragma once

// frmStart.cmdCTCreateTask_Click: the create-task page's Create button in its
// four modes. Add New Task and Edit Task check the task, prepare the map and
// write the task; Add Existing Task checks and writes; Delete Task removes a
// stored task. The writing is one database transaction: every exit but the
// commit rolls it back and gives the page its rows back as they were (no new
// parcel ids, dirty flags and parent references as composed). While it runs
// the page is disabled and map replies other than the awaited reply status
// wait until it ends. Task documents for the vendor plug-ins are read inside
// the transaction and delivered only after the commit.

#include "taskstore/TaskCommitContext.h"

#include <functional>

class TaskCommitCommand {
public:
    struct Hooks : TaskCommitContext::Hooks {
        std::function<bool(ComposedTask &task)> composeTask;
        std::function<void(bool busy)> setCommitInProgress;
        // True while another command waits for the map.
        std::function<bool()> otherCommandRunning;
        // The command whose map question waits for its answer; empty when none.
        std::function<QString()> waitingQuestion;
        std::function<void(bool hold)> holdReplies;
        std::function<void()> reBindTaskGrid;
        std::function<void()> clearAttachmentsDirty;
        std::function<void()> disableTaskEditorControls;
        // Re-reads the parcel grid and selects the parcels; false when the
        // grid has no rows.
        std::function<bool(const QList<long> &ids)> requeryAndSelect;
        std::function<void()> repaintParcelGrid;
        std::function<void(int tabIndex, bool askFilter)> updateTaskTabGrid;
        std::function<void()> updateGridSelection;
        std::function<void()> finalizeToDoTask;
        std::function<void(const GridArray &rows)> addGeoParcelLinks;
        std::function<void(const QString &document)> sendTaskToVendors;
        std::function<void()> processEvents;
    };

    TaskCommitCommand(ProgramState &state, Hooks hooks);

    // True when a task was written or deleted.
    bool cmdCTCreateTask_Click();
    // True while a commit runs.
    bool Running() const { return m_running; }
    // The caption of the Create button in the mode: the command that holds
    // the register while it runs.
    static QString CommandCaption(int taskMode);

private:
    bool run(ComposedTask &task);
    bool deleteTask(TaskCommitContext &c);
    // The transaction of the three write modes; false after a rollback.
    bool writeTask(TaskCommitContext &c, const clsTaskType &type, long &taskId, QList<qint64> &changedIds);
    bool writeRows(TaskCommitContext &c, const clsTaskType &type, long &taskId, QList<qint64> &changedIds);
    void afterCommit(TaskCommitContext &c, const QList<qint64> &changedIds);

    ProgramState &m_state;
    Hooks m_hooks;
    bool m_running = false;
};
