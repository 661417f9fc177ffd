#pragma once

// The map link as the main window's service: the one MapLink with the main
// window's status bar, tools and grid caption, and the replies' calls into
// the parcel tree and grid and the task viewer.

#include "maplink/LinkCommand.h"
#include "maplink/MapLink.h"
#include "maplink/MapLinkMainWindow.h"
#include "maplink/ParcelLifeCycle.h"
#include "maplink/ParcelLinkStatus.h"
#include "maplink/SnakeLink.h"
#include "base/services/MapLinkServices.h"

class MainChrome;
struct ProgramState;

class MapLinkService : public MapLinkServices {
public:
    // peers: what the replies reach of the other subsystems.
    MapLinkService(ProgramState &state, MainChrome &chrome, const ServicePeers &peers);

    void ConnectToArcmap() override { m_link.ConnectToArcmap(); }
    void DisconnectFromArcmap() override { m_link.DisconnectFromArcmap(); }
    void SendToMRL(const QString &message) override { m_link.SendToMRL(message); }
    bool SendToMRLWait(const QString &message, int timeoutSeconds, const QString &notEditableMessage,
                       const QString &command = QString()) override
    {
        return m_link.SendToMRLWait(message, timeoutSeconds, notEditableMessage, command);
    }
    QString WaitingQuestion() const override { return m_link.WaitingQuestion(); }
    bool IsConnected() const override { return m_link.IsConnected(); }
    bool WaitRunning() const override { return m_link.WaitRunning(); }
    void HoldReplies(bool hold) override { m_link.HoldReplies(hold); }
    void GetLinkingClassCode(long result[2]) override { m_command.GetLinkingClassCode(result); }
    void LinkParcelRecord(const ParcelRows &taken) override { m_command.LinkTaken(taken); }
    void LinkParcelRecordsBySnake(const ParcelRows &taken) override { m_snake.StartTaken(taken); }

    void RetirePins() override { m_lifeCycle.RetirePins(); }
    void UnRetirePins() override { m_lifeCycle.UnRetirePins(); }
    void DeletePin() override { m_lifeCycle.DeletePin(); }
    void mnuForceParcel_Click() override { m_linkStatus.mnuForceParcel_Click(); }
    void RemoveParcelsFromMap() override { m_linkStatus.RemoveParcelsFromMap(); }

    QString OwedAtClose() override;

    MapLink &Link() { return m_link; }

private:
    MapLinkMainWindow m_window;
    MapLink m_link;
    ParcelLifeCycle m_lifeCycle;
    ParcelLinkStatus m_linkStatus;
    LinkCommand m_command;
    SnakeLink m_snake;
};
