#pragma once

// The map link's one port to the rest of the program: the places where it
// shows the connection (status-bar panels 4 and 5, the Connect and
// Disconnect tools, the parcel grid's caption) and the procedures of other
// subsystems that the reply dispatch calls. A pure interface:
// MapLinkMainWindow implements every member over the main window's chrome
// and the other subsystems' services; tests derive their recording windows
// from the do-nothing NullMapLinkWindow of tests/support.

#include <QList>
#include <QSet>
#include "base/grid/ParcelRows.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

class clsTaskType;

class MapLinkWindow {
public:
    virtual ~MapLinkWindow() = default;

    // Status-bar panel 5: the picture "ArcOn" or "ArcOff".
    virtual void SetConnectionPicture(const QString &key) = 0;
    // btnConnect and btnDisconnect.
    virtual void SetConnectToolsEnabled(bool connectEnabled, bool disconnectEnabled) = 0;
    // The caption of the parcel grid dgCards.
    virtual void SetGridCaption(const QString &caption) = 0;
    // Status-bar panel 4: the map link's operation texts.
    virtual void SetOperationText(const QString &text) = 0;
    // The same for a reply's outcome, which stands until the selection
    // next changes.
    virtual void SetPassingOperationText(const QString &text) = 0;

    // Task status, inside the caller's database transaction: closes every
    // open task without open transactions and adds it to completedTasks;
    // throws DatabaseError when a statement fails. The caller announces the
    // tasks with AnnounceCompletedTasks once it has committed.
    virtual bool CheckForCompletedTasks(QList<long> &completedTasks) = 0;
    // Task viewer: refreshes its grid if its page is shown.
    virtual void UpdateTaskTabGrid(int tabIndex, bool askBeforeShowingAll) = 0;
    // Parcel grid: re-reads it, keeping the selection.
    virtual void RefreshGrids() = 0;
    // Parcel grid after a map reply that wrote these parcels: while a link
    // queue runs, re-reads their rows alone (the queue's end re-reads the
    // grid); else re-reads the whole grid, as RefreshGrids.
    virtual void RefreshParcels(const QSet<long> &parcelIds) = 0;
    // Parcel tree and grid: shows the parcels selected on the map.
    virtual void ParcelsSelectedFromMap(const QString &list, bool isPinList) = 0;
    // Create-task page: the chosen task type (none: nullptr) and the parcels
    // drawn on the map that join its grid.
    virtual const clsTaskType *GetSelectedTaskTypeObject(long &typeId) = 0;
    virtual void ctAddNewGeoParcelsToGrid(const clsTaskType *taskType, const QString &parcels) = 0;
    // Parcel grid: a read-only copy of its rows with its selection (the
    // condominium dialog lists the common areas among them).
    virtual ParcelRows ParcelGridRows() = 0;
    // Parcel grid: a read-only copy of its selected rows alone, in the order
    // of the selection, all of them selected; what the commands on the
    // selection read.
    virtual ParcelRows SelectedParcelRows() = 0;
    // Condominium dialog: lets the user choose one of the common areas among
    // the rows; 1 after OK (parentId and parentPin set), 2 after Cancel, 0
    // when there is none to choose.
    virtual int SelectCondoCommonParcel(const ParcelRows &rows, long &parentId, QString &parentPin) = 0;
    // Link queue: drops the entry the listener reported and sends the next.
    virtual void LinkParcelRecordRemove(const QString &ids) = 0;
    virtual void LinkParcelRecord(bool start) = 0;
    // Snake linking: whether one was started, and its continuation.
    virtual bool SnakeLinkStarted() const = 0;
    virtual void LinkParcelRecordsBySnake(bool start, const QString &linkedIds) = 0;
    // The map link's conversation ended after a question the map did not
    // answer in time, for another command's question while a snake link's
    // wait had run out, or because the map went away: what waited on the old
    // conversation (the link queue, a snake link) ends with a word to the
    // clerk, who is told whether the map was connected afresh (`afresh`) or
    // is not connected now.
    virtual void ConversationRenewed(bool afresh) = 0;
    // The register cannot keep what the map links: the link queue and the
    // snake link stop here, the parcels of the answer (`answeredIds`, told
    // apart) aside. Gives the words that name the parcels left unsent, for
    // the box that tells the answer; empty when none were left.
    virtual QString StopLinking(const QString &answeredIds) = 0;
    // The PIN the link queue or the snake link took a parcel with, for a
    // parcel the register no longer holds; empty when neither took it.
    virtual QString LinkingPin(qint64 parcelId) = 0;
    // Parcel grid: a read-only copy of the rows it shows of these parcels,
    // taken from the grid alone (nothing is read from the register).
    virtual ParcelRows ParcelGridRowsOf(const QList<long> &parcelIds) = 0;

    // The parcel grid: whether it shows rows.
    virtual bool GridHasRows() = 0;
    // The selection hub: tools and pages in step with the selection; it also
    // clears status-bar panel 3.
    virtual void UpdateGridSelection() = 0;
    // Status-bar panel 3: the progress text of a running command.
    virtual void SetProgressText(const QString &text) = 0;
    // Genealogy: whether one of the parcels took part in a task that is more
    // than a plain add, retire or un-retire; true when that cannot be told.
    virtual bool TaskHasComplexGenealogy(const QList<qint64> &parcelIds) = 0;

    // Task records, written inside the caller's database transaction (each
    // throws DatabaseError): the parcels' open transactions of a type closed
    // and their tasks' status updated (the tasks completed by it are added
    // to completedTasks; gives the parcels that had one); a closed task of a system task type with one
    // transaction per PIN, whose id it returns.
    virtual QSet<qint64> CloseOpenTransactions(long transTypeId, const QList<qint64> &parcelIds,
                                               QList<long> &completedTasks) = 0;
    virtual long WriteLegacyTask(long taskTypeId, const QStringList &pins) = 0;
    // What follows those records once they are committed: the completed tasks
    // and the new task announced to the vendor plug-ins, the task viewer
    // refreshed.
    virtual void AnnounceCompletedTasks(const QList<long> &taskIds) = 0;
    virtual void LegacyTaskWritten(long taskId, long taskTypeId) = 0;
};
