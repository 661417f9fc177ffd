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

private:
    TaskViewer &m_viewer;
};
