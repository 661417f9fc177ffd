#pragma once

// The main window as the map link sees it: the connection picture in panel 5
// and the operation texts in panel 4 of "sbrMain", the tools "btnConnect" and
// "btnDisconnect" of "abrMain", and the parcel grid's caption. The calls into
// later subsystems keep their stand-in bodies until those are built.

#include "MapLinkWindow.h"

class frmStart;

class MapLinkMainWindow : public MapLinkWindow {
public:
    explicit MapLinkMainWindow(frmStart &window) : m_window(window) {}

    void SetConnectionPicture(const QString &key) override;
    void SetConnectToolsEnabled(bool connectEnabled, bool disconnectEnabled) override;
    void SetGridCaption(const QString &caption) override;
    void SetOperationText(const QString &text) override;

private:
    frmStart &m_window;
};
