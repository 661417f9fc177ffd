#pragma once

// The rows of the task viewer: one per transaction of the chosen tasks, in the
// order of the tasks' opening time (tasks without one first), task id and
// transaction id. Builds the statements without widgets; TaskViewerPages
// reads them a page at a time.

#include <QString>

struct ProgramState;

class TaskViewerQuery {
public:
    // The fields of a row, in the statement's order.
    // The last, the task's opening time, is read for paging and not shown.
    enum Field {
        TaskID,
        TransID,
        TaskStatus,
        Origin,
        Status,
        TaskType,
        Role,
        TransType,
        PIN,
        TimeOpen,
        FieldCount
    };

    // The base-dialect condition on the tasks table that chooses the tasks
    // whose ids the base-dialect statement taskIds selects.
    static QString TasksIn(const ProgramState &state, const QString &taskIds);

    // A converted statement of at most `limit` rows (all rows for 0) of the tasks that
    // `tasks` (a base-dialect condition on the tasks table; empty for every
    // task) chooses, further narrowed by `page` (a condition with "?" for
    // bound values; may be empty). `orderBy` lists the ordering columns
    // (from OrderOf).
    static QString Statement(const ProgramState &state, const QString &tasks, const QString &page, int limit,
                             const QString &orderBy);

    // A converted statement of the rows of the first `limit` tasks (limit
    // above 0) that `tasks` and `page` (base-dialect conditions on the tasks
    // table alone, either may be empty) choose, in the order of their opening
    // time (`byTime`) or of their ids alone, then task id and transaction id;
    // at most `limit` rows. The tasks are chosen and ordered before their
    // transactions are joined, so a page of a large choice (a folder's tasks)
    // orders the chosen tasks' keys rather than all their rows. Every task
    // that `tasks` chooses must have a transaction (a folder's tasks are found
    // by theirs, in the same statement), or fewer rows than `limit` would not
    // mean the end of the tasks.
    static QString TasksFirst(const ProgramState &state, const QString &tasks, const QString &page, int limit,
                              bool byTime);

    // The quoted names the paging conditions use: the tasks table, its id
    // and opening time columns alone and with the table, and the
    // transaction's id with its table.
    struct Names {
        QString tasks, idColumn, timeOpenColumn, taskId, timeOpen, transId;
    };
    static Names NamesOf(const ProgramState &state);
};
