#pragma once

// What the main window uses of task commit and task status. The task viewer's
// own class implements it; TaskCommitStandIn serves until then.
class TaskCommitServices {
public:
    virtual ~TaskCommitServices() = default;

    // Recounts the task viewer's tasks for the selected folder and re-reads
    // its grid when its page is shown or tabIndex is 1.
    virtual void UpdateTaskTabGrid(int tabIndex, bool askFilter) = 0;
    // Task status: closes every open task left without an open transaction;
    // true when one was closed.
    virtual bool CheckForCompletedTasks() { return false; }
    // The create-task page's Create button: commits the task composed there.
    virtual void CommitTask() {}
};
