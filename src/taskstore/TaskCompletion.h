#pragma once

// Completes tasks once none of their transactions is open
// (CheckForCompletedTasks): after the map link has closed link transactions,
// every open task left without an open transaction gets the status "C" and
// is announced to the vendor plug-ins when the Integration tool is on.

#include "base/ProjectSql.h"

#include <QList>
#include <QString>

#include <functional>

struct ProgramState;

class TaskCompletion {
public:
    explicit TaskCompletion(ProgramState &state);

    // Whether the Integration tool is checked; off when not set.
    std::function<bool()> integrationOn;
    // The main window's event SendTaskToVendors (task id, respond code).
    std::function<void(long taskId, int respondMethod)> sendTaskToVendors;

    // True when at least one task was marked completed.
    bool CheckForCompletedTasks();

private:
    // Runs a statement and gives the positive ids of its first column.
    QList<long> readIds(const QString &sql);
    QList<long> openTaskIds(QString &lastQuery);
    QList<long> tasksWithOpenTransactions(const QString &idList, QString &lastQuery);

    ProgramState &m_state;
    ProjectSql m_sql;
};
