#pragma once

// A stored task's rows as a page read them: the task row, its transactions
// and its attachments, every column as text. A command the clerk confirms
// in a question box reads them again inside its own transaction; what
// differs is what another clerk or command wrote meanwhile, named for the
// clerk, and the command then leaves the task as it is.

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QSqlRecord;
struct ProgramState;

class TaskAsRead {
public:
    // The tasks' rows, read in three statements; a task whose row is gone
    // is not read.
    static QHash<qint64, TaskAsRead> Of(const ProgramState &state, const QList<qint64> &taskIds);
    static TaskAsRead Of(const ProgramState &state, qint64 taskId);

    bool IsRead() const { return m_read; }
    // What `now` holds that differs from this copy, one line each ("the
    // parcel 0111002005000 was added (role C)"); empty when nothing does.
    QStringList ChangesIn(const TaskAsRead &now) const;
    // The same of its members alone (its transactions), or of the one
    // parcel's when `masterId` is not 0.
    QStringList MemberChangesIn(const TaskAsRead &now, qint64 masterId = 0) const;
    // The message of a write refused because what it was asked about changed
    // meanwhile: "The task 25 was changed meanwhile:", a line each, and what
    // was not done ("Nothing was deleted").
    static QString RefusedText(const QString &what, const QStringList &changes, const QString &nothingDone);
    static QString RefusedDeleteText(qint64 taskId, const QStringList &changes);

    // A row's columns as text by name, for a write that compares one row as
    // read before its question with the row inside its transaction.
    using Row = QMap<QString, QString>;
    static Row RowOf(const ProgramState &state, const QSqlRecord &record);

private:
    // The configured names of the columns the changes are named by.
    struct Columns {
        QString pin, masterId, role, timeClose, attachName;
    };

    bool m_read = false;
    Columns m_columns;
    Row m_task;
    QMap<qint64, Row> m_transactions;
    QMap<qint64, Row> m_attachments;
};
