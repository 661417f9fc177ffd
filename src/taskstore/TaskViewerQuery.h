#pragma once

// The rows of the task viewer: one per transaction of the chosen tasks, in the
// order of the tasks' opening time, task id and transaction id. Reads them
// without widgets; the task viewer binds them.

#include <QList>
#include <QString>
#include <QVariantList>

struct ProgramState;

class TaskViewerQuery {
public:
    // The fields of a row, in the statement's order.
    enum Field { TaskID, TransID, TaskStatus, Origin, Status, TaskType, Role, TransType, PIN, FieldCount };

    // The statement, converted for the project's database, of the rows of
    // the tasks whose ids the base-dialect statement taskIds selects.
    static QString Statement(const ProgramState &state, const QString &taskIds);

    // Runs the statement; throws DatabaseError when it fails.
    static QList<QVariantList> Read(const ProgramState &state, const QString &statement);
};
