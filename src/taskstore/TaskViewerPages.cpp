/*
 * Keeps a place (the run, the last task and its last transaction) and turns it into the condition
 * of the next statement. Next guards that place, while next fills the page, choosing between the
 * rest of a cut task and the tasks after it. Both kinds of rows come through read, which runs one
 * statement and notes it for LastPage. One call can run several statements, and its rows depend on
 * the calls before it.
 */
#include "taskstore/TaskViewerPages.h"

#include "platform/db/QueryRows.h"
#include "taskstore/TaskViewerQuery.h"

#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"

#include <QSqlQuery>

TaskViewerPages::TaskViewerPages(const ProgramState &state, QString tasks, bool tasksFirst)
    : m_state(state), m_tasks(std::move(tasks)), m_tasksFirst(tasksFirst)
{
}

// Both forms order by task id and then transaction id last, so no two rows tie. The comparisons in
// nextTasks follow the same order; if the two differed, a page would skip or repeat rows.
QString TaskViewerPages::statementOf(const QString &page, int limit, bool byTime) const
{
    if (m_tasksFirst)
        return TaskViewerQuery::TasksFirst(m_state, m_tasks, page, limit, byTime);
    const TaskViewerQuery::Names n = TaskViewerQuery::NamesOf(m_state);
    return TaskViewerQuery::Statement(m_state, m_tasks, page, limit,
                                      (byTime ? n.timeOpen + "," : QString()) + n.taskId + "," + n.transId);
}

QList<QVariantList> TaskViewerPages::Next(int limit)
{
    m_lastPage.clear();
    // A failed statement leaves the place where it was, rows of this call
    // already read included.
    const Place kept = m_place;
    try {
        return next(limit);
    } catch (...) {
        m_place = kept;
        throw;
    }
}

QList<QVariantList> TaskViewerPages::next(int limit)
{
    QList<QVariantList> rows;
    // A short answer is the sign that a task or run has ended. With a limit of 256, a cut task
    // that gives 6 rows is finished and 250 are asked of the following tasks; if 100 come, that
    // run is over and the next run is asked for 150.
    while (rows.size() < limit && !AtEnd()) {
        const int wanted = limit - int(rows.size());
        if (m_place.inTask) {
            const QList<QVariantList> rest = restOfTask(wanted);
            rows << rest;
            if (rest.size() == wanted) {
                m_place.transId = rest.last().value(TaskViewerQuery::TransID).toLongLong();
                break;
            }
            m_place.inTask = false;
            continue;
        }
        const QList<QVariantList> following = nextTasks(wanted);
        rows << following;
        if (following.size() < wanted) {
            // The run is read to its end, and so is its last task.
            ++m_place.run;
            // The next run has to begin without a lower bound, as the task id reached in this run
            // means nothing there.
            m_place.started = false;
            continue;
        }
        // A full page does not tell whether its last task has more rows, so the task counts as
        // cut; if nothing is left, restOfTask gives no rows and the loop goes on.
        m_place.inTask = true;
        m_place.started = true;
        m_place.taskId = following.last().value(TaskViewerQuery::TaskID).toLongLong();
        m_place.transId = following.last().value(TaskViewerQuery::TransID).toLongLong();
        m_place.timeOpen = following.last().value(TaskViewerQuery::TimeOpen);
    }
    return rows;
}

QList<QVariantList> TaskViewerPages::restOfTask(int limit)
{
    const TaskViewerQuery::Names n = TaskViewerQuery::NamesOf(m_state);
    // The task was chosen when its first rows were read: its other rows need
    // no second look at the choice.
    return read(TaskViewerQuery::Statement(m_state, QString(), n.taskId + " = ? AND " + n.transId + " > ?",
                                           limit, n.transId),
                {m_place.taskId, m_place.transId});
}

QList<QVariantList> TaskViewerPages::nextTasks(int limit)
{
    const TaskViewerQuery::Names n = TaskViewerQuery::NamesOf(m_state);
    const bool started = m_place.started;
    // The empty answer is shorter than wanted, which moves next on to the run ordered by time.
    if (m_place.run == WithoutTime && !started && !anyWithoutTime())
        return {};
    if (m_place.run == WithoutTime)
        return read(statementOf(n.timeOpen + " IS NULL" + (started ? " AND " + n.taskId + " > ?" : QString()),
                                limit, false),
                    started ? QVariantList{m_place.taskId} : QVariantList{});
    if (!started)
        return read(statementOf(n.timeOpen + " IS NOT NULL", limit, true), {});
    // After the last task: its opening time is read by the database itself,
    // so that the comparison is exact whatever the driver makes of the value;
    // the value as read stands in when another clerk deleted the task.
    const QString last = "COALESCE((SELECT LastTask." + n.timeOpenColumn + " FROM " + n.tasks +
                         " LastTask WHERE LastTask." + n.idColumn + " = ?), ?)";
    const QVariantList lastValues{m_place.taskId, m_place.timeOpen};
    // After task 12, a task 15 with the same opening time passes by its id, a task 9 with the same
    // time does not, and a task 9 with a later time passes. The leading >= follows from the
    // bracket and gives the database a plain lower bound. The text of `last` occurs twice with two
    // marks each, so its values are bound twice before the task id.
    return read(statementOf(n.timeOpen + " >= " + last + " AND (" + n.timeOpen + " > " + last + " OR " +
                                n.taskId + " > ?)",
                            limit, true),
                lastValues + lastValues + QVariantList{m_place.taskId});
}

bool TaskViewerPages::anyWithoutTime()
{
    const TaskViewerQuery::Names n = TaskViewerQuery::NamesOf(m_state);
    const ProjectSql sql(m_state);
    m_statement =
        sql.Convert("SELECT TOP 1 " + n.taskId + " FROM " + n.tasks + " WHERE " + n.timeOpen + " IS NULL");
    m_lastPage.append({m_statement, {}});
    QSqlQuery rows = sql.Select(m_statement);
    return QueryRows::Next(rows);
}

QList<QVariantList> TaskViewerPages::read(const QString &statement, const QVariantList &values)
{
    const ProjectSql sql(m_state);
    // Noted before it runs, so that a statement that fails can still be shown.
    m_statement = statement;
    m_lastPage.append({m_statement, values});
    QSqlQuery query = sql.Select(m_statement, values);
    QList<QVariantList> rows;
    while (QueryRows::Next(query)) {
        QVariantList row;
        row.reserve(TaskViewerQuery::FieldCount);
        // Fields are read by position, so the statement's field list has to keep the order of the
        // Field enum.
        for (int field = 0; field < TaskViewerQuery::FieldCount; ++field)
            row << query.value(field);
        rows << row;
    }
    return rows;
}
