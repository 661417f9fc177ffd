#pragma once

// The task viewer alone as a page's task-commit peer: the task store
// without its commit.

#include "NullServices.h"
#include "taskstore/TaskViewer.h"

class TaskViewerPeer : public NullTaskCommitServices {
public:
    explicit TaskViewerPeer(TaskViewer &viewer) : m_viewer(viewer) {}
    void UpdateTaskTabGrid(int tabIndex, bool askFilter) override
    {
        m_viewer.UpdateTaskTabGrid(tabIndex, askFilter);
    }
    bool CheckForCompletedTasks() override { return m_viewer.CheckForCompletedTasks(); }
    bool MarkCompletedTasks(QList<long> &completedTasks) override
    {
        return m_viewer.MarkCompletedTasks(completedTasks);
    }
    void AnnounceCompletedTasks(const QList<long> &taskIds) override { m_viewer.AnnounceCompleted(taskIds); }

private:
    TaskViewer &m_viewer;
};
