#pragma once

// The map link's one port to the rest of the program: the places where it
// shows the connection (status-bar panels 4 and 5, the Connect and
// Disconnect tools, the parcel grid's caption) and the procedures of other
// subsystems that the reply dispatch calls. Every member has a do-nothing
// body, so a window overrides what it has; until a subsystem is built, its
// body is the stand-in. MapLinkMainWindow implements it over the main
// window's chrome and the other subsystems' services; tests record on it.

#include <QString>

class clsTaskType;

class MapLinkWindow {
public:
    virtual ~MapLinkWindow() = default;

    // Status-bar panel 5: the picture "ArcOn" or "ArcOff".
    virtual void SetConnectionPicture(const QString &key) {}
    // btnConnect and btnDisconnect.
    virtual void SetConnectToolsEnabled(bool connectEnabled, bool disconnectEnabled) {}
    // The caption of the parcel grid dgCards.
    virtual void SetGridCaption(const QString &caption) {}
    // Status-bar panel 4: the map link's operation texts.
    virtual void SetOperationText(const QString &text) {}

    // Task status: closes every open task without open transactions.
    virtual bool CheckForCompletedTasks() { return false; }
    // Task viewer: refreshes its grid if its page is shown.
    virtual void UpdateTaskTabGrid(int tabIndex, bool askBeforeShowingAll) {}
    // Parcel grid: re-reads it, keeping the selection.
    virtual void RefreshGrids() {}
    // Parcel tree and grid: shows the parcels selected on the map.
    virtual void ParcelsSelectedFromMap(const QString &list, bool isPinList) {}
    // Create-task page: the chosen task type (none: nullptr) and the parcels
    // drawn on the map that join its grid.
    virtual const clsTaskType *GetSelectedTaskTypeObject(long &typeId) { return nullptr; }
    virtual void ctAddNewGeoParcelsToGrid(const clsTaskType *taskType, const QString &parcels) {}
    // Link queue: drops the entry the listener reported and sends the next.
    virtual void LinkParcelRecordRemove(const QString &ids) {}
    virtual void LinkParcelRecord(bool start) {}
    // Snake linking: whether one was started, and its continuation.
    virtual bool SnakeLinkStarted() const { return false; }
    virtual void LinkParcelRecordsBySnake(bool start, const QString &linkedIds) {}
};
