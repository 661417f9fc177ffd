#pragma once

// The statement of the task ids the task viewer lists: the tasks with a
// transaction in the selected folder (every task without a folder) that the
// task filter's entry chooses, and how many they are.
//
//   0 "Top 100 Pending Tasks"    status not "C", at most 100
//   1 "Top 100 Completed Tasks"  status "C", at most 100
//   2 "All Pending Tasks"        status not "C"
//   3 "All Completed Tasks"      status "C"
//   4 "Display All Tasks"        every task
//
// "Not C" is written as the two ranges below and above "C", which an index on
// the status serves; a NULL status is in neither, as with "<>". A folder
// chooses the tasks with a transaction whose PIN starts with its prefix, as a
// semi-join (each task once, without DISTINCT); with a folder the 100 are the
// lowest task ids (Oracle syntax: the first 100 tasks found, ROWNUM counting
// tasks, not joined rows).

#include <QString>

#include <optional>

struct ProgramState;

class TaskViewerFilter {
public:
    static constexpr int Entries = 5;

    // The base-dialect statement (unconverted) for the folder's PIN prefix
    // (empty: no folder) and the filter entry; empty for an entry outside
    // 0 to 4.
    static QString Statement(const ProgramState &state, const QString &prefix, int entry);
    // For the entries without a limit: the condition on the tasks table that
    // chooses the same tasks as the statement (empty text for every task
    // without a folder), which the task viewer can follow in its order; none
    // for the "Top 100" entries (the statement is the choice).
    static std::optional<QString> Condition(const ProgramState &state, const QString &prefix, int entry);
    // Whether the entry lists at most 100 tasks.
    static bool Limited(int entry) { return entry == 0 || entry == 1; }
    // The converted statement that counts the tasks the statement selects.
    static QString CountStatement(const ProgramState &state, const QString &statement);
    // Runs a count statement on the project's connection.
    static long Count(const ProgramState &state, const QString &countSql);

    // The task viewer page's caption with the count; the plain caption while
    // the count is awaited (empty).
    static QString Caption(const QString &count);
    // The widest caption the folder pane is laid out for: a count of up to
    // six digits, so that the pane keeps its width while counts come and go.
    static QString WidestCaption() { return Caption(QString(WidestCountDigits, QLatin1Char('0'))); }
    static constexpr int WidestCountDigits = 6;
};
