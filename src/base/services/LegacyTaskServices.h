#pragma once

#include <QList>
#include <QSet>
#include <QStringList>
#include <QtGlobal>

// What the other subsystems use of the task store to record a task for an
// action done outside the create-task page (a new parcel, a retire, an
// un-retire, a delete), and the closing of a parcel's open transactions that
// goes with a retire or an un-retire. The task store's LegacyTaskRecorder
// implements it.
class LegacyTaskServices {
public:
    virtual ~LegacyTaskServices() = default;

    // Writes the task and its transactions in one database transaction, then
    // announces it and refreshes the task viewer; reports its own errors.
    virtual void InsertLegacyTask(long taskTypeId, const QStringList &pins) = 0;
    // Writes the rows inside the caller's database transaction and returns
    // the new task's id; throws DatabaseError when a statement fails.
    virtual long WriteTask(long taskTypeId, const QStringList &pins) = 0;
    // The announcement and the task viewer refresh of a written task.
    virtual void AfterWrite(long taskId, long taskTypeId) = 0;
    // Inside the caller's database transaction: closes the parcels' open
    // transactions of the type (parcel by parcel, in the order given) and
    // updates their tasks' status, adding the tasks that became completed to
    // completedTasks; gives the parcels that had such a transaction. Throws
    // DatabaseError when a statement fails.
    virtual QSet<qint64> CloseOpenTransactions(long transTypeId, const QList<qint64> &parcelIds,
                                               QList<long> &completedTasks) = 0;
    // Announces each task as completed to the vendor plug-ins while
    // integration is on.
    virtual void AnnounceCompleted(const QList<long> &taskIds) = 0;
};
