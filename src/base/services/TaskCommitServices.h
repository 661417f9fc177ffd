#pragma once

// What the main window uses of task commit and task status; TaskStore (the
// task viewer and the commit) implements it.
class TaskCommitServices {
public:
    virtual ~TaskCommitServices() = default;

    // Recounts the task viewer's tasks for the selected folder and re-reads
    // its grid when its page is shown or tabIndex is 1.
    virtual void UpdateTaskTabGrid(int tabIndex, bool askFilter) = 0;
    // Task status: closes every open task left without an open transaction;
    // true when one was closed.
    virtual bool CheckForCompletedTasks() = 0;
    // The same inside the caller's database transaction, who has held the
    // tasks of the transactions it closed (HeldRow::TasksOfTransactions): adds the tasks it
    // closed to completedTasks, announces nothing and throws DatabaseError
    // when a statement fails. AnnounceCompletedTasks announces them to the
    // vendor plug-ins (while integration is on) once the caller has
    // committed.
    virtual bool MarkCompletedTasks(QList<long> &completedTasks) = 0;
    virtual void AnnounceCompletedTasks(const QList<long> &taskIds) = 0;
    // The create-task page's Create button: commits the composed task in the
    // page's mode; true when a task was written or deleted.
    virtual bool CommitTask() = 0;
    // True while a commit runs (its map waits included).
    virtual bool CommitRunning() const = 0;
};
