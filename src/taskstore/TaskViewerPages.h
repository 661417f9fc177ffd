#pragma once

// The task viewer's rows read a page at a time. Each page is a statement of
// its own that starts after the last row read, so no cursor stays open while
// the clerk looks at the grid (other statements and other clerks are not held
// up) and a page costs the same however far the clerk has scrolled.
//
// The rows come in two runs: the tasks without an opening time by task id,
// then the others by opening time and task id; within a task by transaction
// id. A task cut by a page's end is finished by the next page first.
//
// A choice the database can follow in this order (by the tasks' status, say)
// is read as one join that stops at the page's end. A choice gathered from
// elsewhere (a folder's tasks, from their transactions' PINs) picks its
// tasks first: at most as many as the page wants rows, in order, before
// their transactions are joined, so a page orders the chosen tasks' keys
// rather than all their rows.

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct ProgramState;

class TaskViewerPages {
public:
    // `tasks`: a base-dialect condition on the tasks table that chooses the
    // tasks; empty for every task. `tasksFirst`: each page picks its tasks
    // before it joins their transactions; every task the condition chooses
    // then has a transaction (as a folder's tasks do).
    TaskViewerPages(const ProgramState &state, QString tasks, bool tasksFirst = false);

    // The next rows, at most `limit` (fields as TaskViewerQuery::Field).
    // Throws DatabaseError; the place is kept, so the call can be repeated.
    QList<QVariantList> Next(int limit);
    bool AtEnd() const { return m_place.run == Runs; }
    // The statement of the last page read or tried.
    const QString &LastStatement() const { return m_statement; }

    // The statements of the last call of Next, with their bound values.
    struct Statement {
        QString sql;
        QVariantList values;
    };
    const QList<Statement> &LastPage() const { return m_lastPage; }

private:
    enum Run { WithoutTime, ByTime, Runs };

    // The converted statement of the next tasks' rows after `page`, in the
    // order of the opening time (`byTime`) or of the task id.
    QString statementOf(const QString &page, int limit, bool byTime) const;
    // The rows of a converted statement with its bound values.
    QList<QVariantList> read(const QString &statement, const QVariantList &values);
    QList<QVariantList> restOfTask(int limit);
    QList<QVariantList> nextTasks(int limit);
    // Whether any task has no opening time: one seek, where the run of such
    // tasks would first gather every chosen task (a folder's, say).
    bool anyWithoutTime();

    struct Place {
        int run = WithoutTime;
        // The last row read in the run, if any; its task may have further rows.
        bool started = false;
        bool inTask = false;
        qlonglong taskId = 0;
        qlonglong transId = 0;
        QVariant timeOpen;
    };
    QList<QVariantList> next(int limit);

    const ProgramState &m_state;
    QString m_tasks;
    bool m_tasksFirst;
    Place m_place;
    QString m_statement;
    QList<Statement> m_lastPage;
};
