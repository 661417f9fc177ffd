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
    // The create-task page composes the task and follows the commit, the map
    // link is asked and told (a commit does not start while another
    // command's map question waits), and the parcel browser, the task
    // viewer, the to-do page, genealogy and the vendor plug-ins (outside
    // data) follow; the chrome gives the Integration tool and the status bar.
    // processEvents runs after an announced new task.
    TaskCommitCommand(ProgramState &state, MainChrome &chrome, const ServicePeers &peers,
                      std::function<void()> processEvents = {});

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
    // Inside the commit's transaction, a task of the DELETE type deletes its
    // parcels only while they are still in no task with genealogy, as the
    // question before it judged them: one given a split or a combination
    // meanwhile refuses the task, naming the parcels.
    bool parentsStillWithoutGenealogy(TaskCommitContext &c);
    // The transaction of the three write modes; false after a rollback.
    bool writeTask(TaskCommitContext &c, const clsTaskType &type, long &taskId, QList<qint64> &changedIds);
    bool writeRows(TaskCommitContext &c, const clsTaskType &type, long &taskId, QList<qint64> &changedIds);
    void afterCommit(TaskCommitContext &c, const QList<qint64> &changedIds);
    // Announces what the committed task wrote (RegisterWrites).
    void announce(TaskCommitContext &c, long taskId);
    // The create-task page that composed the task, as the writer of it.
    const void *announcer() const;
    // The documents gathered inside the transaction go to the vendor
    // plug-ins once the to-do task is finalized and the map links are made.
    void deliverToVendors(TaskCommitContext &c);
    void holdReplies(bool hold);
    void reBindTaskGrid();
    // The task viewer and the parcel grid's selection after a change of tasks.
    void followTasks();

    ProgramState &m_state;
    MainChrome &m_chrome;
    ServicePeers m_peers;
    std::function<void()> m_processEvents;
    bool m_running = false;
    // Set by a written task: the parcel grid takes the focus when the commit ends.
    bool m_focusCards = false;
};
