/*
 * Forwards each call of the service interface to one of two owned objects: grid refresh and
 * completion work go to the viewer, the commit and its running state to the command. It keeps no
 * state of its own beyond the two.
 */
#pragma once

// The task store as the main window's TaskCommitServices: the task viewer
// page and the create-task page's commit, two objects behind one service.

#include "base/services/TaskCommitServices.h"
#include "taskstore/TaskCommitCommand.h"
#include "taskstore/TaskViewer.h"

#include <memory>

class TaskStore : public TaskCommitServices {
public:
    // Takes ownership of both objects. Neither may be null, since the methods dereference them
    // unchecked.
    TaskStore(std::unique_ptr<TaskViewer> viewer, std::unique_ptr<TaskCommitCommand> commit)
        : m_viewer(std::move(viewer)), m_commit(std::move(commit))
    {
    }

    void UpdateTaskTabGrid(int tabIndex, bool askFilter) override
    {
        m_viewer->UpdateTaskTabGrid(tabIndex, askFilter);
    }
    bool CheckForCompletedTasks() override { return m_viewer->CheckForCompletedTasks(); }
    bool MarkCompletedTasks(QList<long> &completedTasks) override
    {
        return m_viewer->MarkCompletedTasks(completedTasks);
    }
    void AnnounceCompletedTasks(const QList<long> &taskIds) override { m_viewer->AnnounceCompleted(taskIds); }
    bool CommitTask() override { return m_commit->cmdCTCreateTask_Click(); }
    bool CommitRunning() const override { return m_commit->Running(); }

    // The references stay valid only as long as this store lives.
    TaskViewer &Viewer() const { return *m_viewer; }
    TaskCommitCommand &Commit() const { return *m_commit; }

private:
    std::unique_ptr<TaskViewer> m_viewer;
    std::unique_ptr<TaskCommitCommand> m_commit;
};
