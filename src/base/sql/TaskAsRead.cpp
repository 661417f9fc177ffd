/*
 * Takes a picture of tasks with their transactions and attachments, and later tells in words how a
 * newer picture differs. Of reads the three tables and groups the rows by task; ChangesIn and
 * MemberChangesIn compare two such pictures row by row and return one line for each difference, an
 * empty list meaning none was found. RefusedText puts those lines into the message for an action
 * that was not carried out. Values are held as text, so both pictures must come through the same
 * conversion.
 */
#include "base/sql/TaskAsRead.h"

#include "base/errors/ErrorText.h"
#include "base/sql/ProjectSql.h"
#include "base/state/ProgramState.h"
#include "base/text/TaskVocabulary.h"
#include "platform/db/QueryRows.h"
#include "platform/db/SqlDialect.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

namespace {

// A row's columns as text, by column name.
QMap<QString, QString> rowText(const ProgramState &state, const QSqlRecord &record)
{
    // Keys keep the letter case the driver reports, which is why valueOf searches them without
    // regard to case. Of two fields with the same name the later one stays.
    QMap<QString, QString> row;
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i), state.sqlDialect->VariantToText(record.value(i)));
    return row;
}

// A Null text and a column the row does not have both come back as an empty string, so callers
// cannot tell them apart; as a number both give 0.
QString valueOf(const QMap<QString, QString> &row, const QString &column)
{
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value() == NullText ? QString() : it.value();
    return QString();
}

// Every row of the table whose owner column names one of the ids, by owner
// and by the row's own id.
void readRows(const ProgramState &state, const QString &table, const QString &idColumn,
              const QString &ownerColumn, const QList<qint64> &ids,
              const std::function<void(qint64 owner, qint64 id, const QMap<QString, QString> &)> &take)
{
    const ProjectSql sql(state);
    QSqlQuery read =
        sql.Select(sql.Convert("SELECT * FROM " + sql.Quoted(table) + " WHERE " + sql.Quoted(ownerColumn) +
                               " IN (" + ProjectSql::IdList(ids) + ")"));
    // Next raises a DatabaseError when the read fails on the way, so a broken read does not pass
    // for a task with fewer rows.
    while (QueryRows::Next(read)) {
        const QMap<QString, QString> row = rowText(state, read.record());
        take(valueOf(row, ownerColumn).toLongLong(), valueOf(row, idColumn).toLongLong(), row);
    }
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QHash<qint64, TaskAsRead> TaskAsRead::Of(const ProgramState &state, const QList<qint64> &taskIds)
{
    QHash<qint64, TaskAsRead> tasks;
    // Without ids the statement would end in "IN ()", which is not valid SQL on every database.
    if (taskIds.isEmpty())
        return tasks;
    // The column names are copied into each task, so that the comparisons need no program state
    // later.
    const Columns columns{state.colTransactionsPIN, state.colTransactionsMasterID, state.colTransactionsRole,
                          state.colTransactionsTimeClose, state.colAttachmentsName};
    // Tasks are read first because the two reads below attach rows only to tasks found here. The
    // id column serves as owner too, so both numbers handed over are the same and the second is
    // ignored.
    readRows(state, state.tblTasks, state.colTasksID, state.colTasksID, taskIds,
             [&](qint64 task, qint64, const Row &row) {
                 tasks[task].m_read = true;
                 tasks[task].m_columns = columns;
                 tasks[task].m_task = row;
             });
    readRows(state, state.tblTransactions, state.colTransactionsID, state.colTransactionsTaskID, taskIds,
             [&](qint64 task, qint64 id, const Row &row) {
                 // The operator[] below would create an entry for an unknown id; this check keeps
                 // out rows whose task was not found.
                 if (tasks.contains(task))
                     tasks[task].m_transactions.insert(id, row);
             });
    readRows(state, state.tblAttachments, state.colAttachmentsID, state.colAttachmentsTaskID, taskIds,
             [&](qint64 task, qint64 id, const Row &row) {
                 if (tasks.contains(task))
                     tasks[task].m_attachments.insert(id, row);
             });
    return tasks;
}

TaskAsRead TaskAsRead::Of(const ProgramState &state, qint64 taskId)
{
    // An id with no task row gives a default-made TaskAsRead.
    return Of(state, QList<qint64>{taskId}).value(taskId);
}

QStringList TaskAsRead::ChangesIn(const TaskAsRead &now) const
{
    QStringList lines;
    if (!now.m_read)
        return {QStringLiteral("the task was deleted")};
    // Goes by the earlier row's columns, comparing the stored texts, while the line shows the new
    // value through valueOf: a column that became Null reads as is now "".
    for (auto it = m_task.cbegin(); it != m_task.cend(); ++it)
        if (now.m_task.value(it.key()) != it.value())
            lines << it.key() + " is now " + quoted(valueOf(now.m_task, it.key()));
    lines << MemberChangesIn(now);
    const auto attachment = [this](const Row &row) {
        return QStringLiteral("the attachment ") + quoted(valueOf(row, m_columns.attachName));
    };
    for (auto it = now.m_attachments.cbegin(); it != now.m_attachments.cend(); ++it)
        if (!m_attachments.contains(it.key()))
            lines << attachment(it.value()) + " was added";
    // The line names the attachment as it was first read: one renamed from "a.pdf" to "b.pdf" is
    // reported as "a.pdf" was changed.
    for (auto it = m_attachments.cbegin(); it != m_attachments.cend(); ++it)
        if (!now.m_attachments.contains(it.key()))
            lines << attachment(it.value()) + " was removed";
        else if (now.m_attachments[it.key()] != it.value())
            lines << attachment(it.value()) + " was changed";
    return lines;
}

QStringList TaskAsRead::MemberChangesIn(const TaskAsRead &now, qint64 masterId) const
{
    if (!now.m_read)
        return {QStringLiteral("the task was deleted")};
    const Columns &c = m_columns;
    // A masterId of 0 lets each transaction through; another value keeps those whose master id
    // column holds it.
    const auto named = [&c, masterId](const Row &row) {
        return masterId == 0 || valueOf(row, c.masterId).toLongLong() == masterId;
    };
    // The transactions by the parcel each names.
    const auto parcel = [&c](const Row &row) {
        const QString pin = valueOf(row, c.pin);
        return QStringLiteral("the parcel ") + (pin.isEmpty() ? valueOf(row, c.masterId) : pin);
    };
    const auto role = [&c](const Row &row) { return " (role " + valueOf(row, c.role) + ")"; };
    QStringList lines;
    for (auto it = now.m_transactions.cbegin(); it != now.m_transactions.cend(); ++it)
        if (!m_transactions.contains(it.key()) && named(it.value()))
            lines << parcel(it.value()) + " was added" + role(it.value());
    for (auto it = m_transactions.cbegin(); it != m_transactions.cend(); ++it) {
        const Row &then = it.value();
        // The filter looks at the row as first read, so a transaction counts under the master id
        // it had then.
        if (!named(then))
            continue;
        if (!now.m_transactions.contains(it.key())) {
            lines << parcel(then) + " was removed" + role(then);
            continue;
        }
        const Row &later = now.m_transactions[it.key()];
        if (then == later)
            continue;
        // Closed means the closing time was empty and now is not, even if other columns changed as
        // well. A time that was emptied or replaced gives "was changed".
        const bool closed = valueOf(then, c.timeClose).isEmpty() && !valueOf(later, c.timeClose).isEmpty();
        lines << "the transaction of " + parcel(then) + (closed ? " was closed" : " was changed") +
                     role(then);
    }
    return lines;
}

// Gives a caller's own record the same text form as the rows kept here, so that the two can be
// compared.
TaskAsRead::Row TaskAsRead::RowOf(const ProgramState &state, const QSqlRecord &record)
{
    return rowText(state, record);
}

// The nothingDone text comes without a full stop, as the closing words follow it after a
// semicolon.
QString TaskAsRead::RefusedText(const QString &what, const QStringList &changes, const QString &nothingDone)
{
    const QString lineBreak = QString::fromLatin1(ErrorText::LineBreak);
    return what + " was changed meanwhile:" + lineBreak + changes.join(lineBreak) + lineBreak + nothingDone +
           "; the page shows it as it stands now.";
}

QString TaskAsRead::RefusedDeleteText(qint64 taskId, const QStringList &changes)
{
    // For task 12 the first line reads "The task 12 was changed meanwhile:", then come the
    // changes, and the last line starts "Nothing was deleted;".
    return RefusedText("The task " + QString::number(taskId), changes, QStringLiteral("Nothing was deleted"));
}
