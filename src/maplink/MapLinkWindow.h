#pragma once

// What the map link asks of the rest of the program: the parcel grid's rows,
// the chosen task type, the genealogy check, the condominium dialog's
// choice, and the task records a reply or a command writes inside its own
// database transaction. A pure interface: MapLinkMainWindow implements it
// over the other subsystems' services; tests derive their windows from the
// do-nothing NullMapLinkWindow of tests/support. What the map link tells goes
// out as MapLinkNews's signals instead.

#include "base/grid/ParcelRows.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class clsTaskType;

class MapLinkWindow {
public:
    virtual ~MapLinkWindow() = default;

    // Parcel grid: a read-only copy of its rows with its selection (the
    // condominium dialog lists the common areas among them).
    virtual ParcelRows ParcelGridRows() = 0;
    // Parcel grid: a read-only copy of its selected rows alone, in the order
    // of the selection, all of them selected; what the commands on the
    // selection read.
    virtual ParcelRows SelectedParcelRows() = 0;
    // Parcel grid: a read-only copy of the rows it shows of these parcels,
    // taken from the grid alone (nothing is read from the register).
    virtual ParcelRows ParcelGridRowsOf(const QList<long> &parcelIds) = 0;
    // The parcel grid: whether it shows rows.
    virtual bool GridHasRows() = 0;
    // Create-task page: the chosen task type (none: nullptr).
    virtual const clsTaskType *GetSelectedTaskTypeObject(long &typeId) = 0;
    // Genealogy: whether one of the parcels took part in a task that is more
    // than a plain add, retire or un-retire; true when that cannot be told.
    virtual bool TaskHasComplexGenealogy(const QList<qint64> &parcelIds) = 0;
    // Condominium dialog: lets the user choose one of the common areas among
    // the rows; 1 after OK (parentId and parentPin set), 2 after Cancel, 0
    // when there is none to choose.
    virtual int SelectCondoCommonParcel(const ParcelRows &rows, long &parentId, QString &parentPin) = 0;

    // Task records, written inside the caller's database transaction (each
    // throws DatabaseError), so they are calls and not news: every open task
    // without open transactions closed and added to completedTasks; the
    // parcels' open transactions of a type closed and their tasks' status
    // updated (the tasks completed by it are added to completedTasks; gives
    // the parcels that had one); a closed task of a system task type with
    // one transaction per PIN, whose id it returns. What follows once they
    // are committed is told by MapLinkNews (TasksCompleted,
    // LegacyTaskWritten).
    virtual bool CheckForCompletedTasks(QList<long> &completedTasks) = 0;
    virtual QSet<qint64> CloseOpenTransactions(long transTypeId, const QList<qint64> &parcelIds,
                                               QList<long> &completedTasks) = 0;
    virtual long WriteLegacyTask(long taskTypeId, const QStringList &pins) = 0;
};
