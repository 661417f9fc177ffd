#pragma once

// What the main window and the task commit use of the to-do page and the
// task viewer's query. The to-do subsystem's ToDoTaskPage implements it; the
// to-do queue itself (clsToDoTasks) lives in the program state.

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class ToDoTaskServices {
public:
    virtual ~ToDoTaskServices() = default;

    // Binds the to-do grid to the pending and open rows when the queue is
    // configured.
    virtual void BuildToDoTaskGrid() = 0;
    // True when the to-do grid is bound to its rows (the page may show).
    virtual bool IsToDoGridBound() = 0;
    // Re-queries the to-do grid, keeping its filter, position and selection.
    virtual void RefreshToDoGrid() = 0;
    // Returns the open task's rows to pending and forgets the open task.
    virtual void ReleaseTask() = 0;
    // After a task commit: marks the open to-do task finalized and forgets it.
    virtual void FinalizeTask() = 0;
    // True while a to-do task is open (checked out into the create-task page).
    virtual bool TaskIsOpen() = 0;
    // The queue's field mappings as the open task filled them: each one's
    // create-task grid column (data field) and value, in order.
    virtual QList<QPair<QString, QString>> OpenTaskValues() = 0;
    // Puts into sql the base-dialect statement of the ids of the tasks the
    // task viewer shows (usable inside "IN (" and ")") and counts them into
    // the task viewer page's caption.
    virtual void UpdateTaskTabCaption(QString &sql) = 0;
    // For the statement UpdateTaskTabCaption gave last: a base-dialect
    // condition on the tasks table that chooses the same tasks without a
    // subquery (empty text: every task); none when there is no such
    // condition or the statement is another.
    virtual std::optional<QString> TaskViewerTasks(const QString &sql) = 0;
    // True while a read beside the window (the task viewer's count) is
    // awaited.
    virtual bool ReadsPending() const = 0;
};
