#pragma once

// The main window as the map link sees it: the connection picture in panel 5
// and the operation texts in panel 4 of "sbrMain", the tools "btnConnect" and
// "btnDisconnect" of "abrMain", and the parcel grid's caption, all through
// the main window's chrome; completed tasks, the task viewer, the parcel
// grid's refresh and the map selection go to the peers' services. The other
// calls into later subsystems keep their stand-in bodies until those are
// built.

#include "maplink/MapLinkWindow.h"

class MainChrome;
class ParcelServices;
class TaskCommitServices;

class MapLinkMainWindow : public MapLinkWindow {
public:
    // The other subsystems' services it calls; a missing one does nothing.
    struct Peers {
        ParcelServices *parcels = nullptr;
        TaskCommitServices *taskCommit = nullptr;
    };

    explicit MapLinkMainWindow(MainChrome &chrome) : m_chrome(chrome) {}

    void SetPeers(const Peers &peers) { m_peers = peers; }

    void SetConnectionPicture(const QString &key) override;
    void SetConnectToolsEnabled(bool connectEnabled, bool disconnectEnabled) override;
    void SetGridCaption(const QString &caption) override;
    void SetOperationText(const QString &text) override;
    bool CheckForCompletedTasks() override;
    void UpdateTaskTabGrid(int tabIndex, bool askBeforeShowingAll) override;
    void RefreshGrids() override;
    void ParcelsSelectedFromMap(const QString &list, bool isPinList) override;

private:
    MainChrome &m_chrome;
    Peers m_peers;
};
