#pragma once

// What the main window uses of the to-do page. The page's own class
// implements it; ToDoTaskStandIn serves until then. The to-do queue itself
// (clsToDoTasks) lives in the program state.

#include <QString>

class ToDoTaskServices {
public:
    virtual ~ToDoTaskServices() = default;

    // Binds the to-do grid to the pending and open rows when the queue is
    // configured.
    virtual void BuildToDoTaskGrid() = 0;
    // Re-queries the to-do grid, keeping its filter, position and selection.
    virtual void RefreshToDoGrid() = 0;
    // Returns the open task's rows to pending and forgets the open task.
    virtual void ReleaseTask() = 0;
    // Puts into sql the base-dialect statement of the ids of the tasks the
    // task viewer shows (usable inside "IN (" and ")") and counts them into
    // the task viewer page's caption.
    virtual void UpdateTaskTabCaption(QString &sql) { sql.clear(); }
};
