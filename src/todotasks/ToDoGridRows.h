#pragma once

// The rows of the to-do grid: the statement of the pending and open rows of
// the to-do table, oldest recorded first (rows recorded at the same time by
// task and parent), and their reading. Where the database reads a window of
// rows (SQLite, PostgreSQL) the grid reads those it shows, and the next ones
// as it is scrolled, never the whole table; elsewhere the statement reads
// every row.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct ProgramState;

class ToDoGridRows {
public:
    explicit ToDoGridRows(const ProgramState &state) : m_state(state) {}

    // Builds the statement over the display columns (column, caption) of the
    // to-do table `table`, whose rows `rowKey` (its primary key or a unique
    // index) tells apart; without one, the shown columns order the rows.
    void Build(const QString &table, const QList<QPair<QString, QString>> &displayColumns,
               const QStringList &rowKey = {});
    // The statement of every row, ready for the open database.
    const QString &Statement() const { return m_statement; }
    // The statement that read last: the window's where there is one.
    const QString &LastStatement() const { return m_last; }
    // True where a window of rows is read at a time.
    bool Windowed() const;
    // The rows from `first` (from 0), at most `count` of them where the rows
    // are windowed (every row otherwise, or with a negative count), one row
    // after the other; the field names as read into `fields`. Throws
    // DatabaseError when the statement fails.
    QVector<QVariant> Read(int first, int count, QStringList *fields = nullptr);

private:
    const ProgramState &m_state;
    QString m_statement;
    QString m_last;
};
