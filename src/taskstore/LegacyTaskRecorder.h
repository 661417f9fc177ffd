#pragma once

// Records a task for an action done outside the create-task page (a new
// parcel from the increment, a retire, an un-retire, a delete): one Tasks row
// of the system task type and one closed transaction per parcel; a new
// parcel also gets an open link transaction that keeps its ADD task open
// until the map has linked it.

#include "base/sql/ProjectSql.h"
#include "base/services/LegacyTaskServices.h"
#include "base/services/ServicePeers.h"

#include <QString>
#include <QStringList>

#include <functional>

class MainChrome;
struct ProgramState;

class LegacyTaskRecorder : public LegacyTaskServices {
public:
    // What follows a recorded task: the announcement to the vendor plug-ins
    // (the outside-data peer; task id and respond method 1 created, 2
    // completed) while the chrome's tool "btnIntegration" is checked (no
    // chrome: never), with processEvents (by default the application's) run
    // between a task's two announcements, and the refresh of the task viewer
    // (the task-commit peer).
    explicit LegacyTaskRecorder(ProgramState &state, const ServicePeers &peers = {},
                                const MainChrome *chrome = nullptr, std::function<void()> processEvents = {});

    // Writes the task and its transactions in one database transaction, then
    // announces it and refreshes the task viewer. Errors are reported with
    // the program's error text; nothing of the task stays then.
    void InsertLegacyTask(long taskTypeId, const QStringList &pins) override;

    // Writes the rows on the open connection, inside the caller's database
    // transaction, and returns the new task's id. Throws DatabaseError (with
    // the failing statement) when a statement fails or a PIN has no parcel.
    long WriteTask(long taskTypeId, const QStringList &pins) override;
    // The announcement and the task viewer refresh of a written task.
    void AfterWrite(long taskId, long taskTypeId) override;
    // The task status routine's own forms, announcing through this recorder's peers.
    QSet<qint64> CloseOpenTransactions(long transTypeId, const QList<qint64> &parcelIds,
                                       QList<long> &completedTasks) override;
    void AnnounceCompleted(const QList<long> &taskIds) override;

private:
    ProgramState &m_state;
    ProjectSql m_sql;
    ServicePeers m_peers;
    const MainChrome *m_chrome;
    std::function<void()> m_processEvents;
};
