#pragma once

// The map link as the main window's service: the one MapLink, what it asks
// of the rest of the program (MapLinkMainWindow), what it tells (News, wired
// by the composition root), and the link queue and the snake link the
// replies move on (it is their LinkingRuns).

#include "maplink/LinkCommand.h"
#include "maplink/MapLink.h"
#include "maplink/LinkingRuns.h"
#include "maplink/MapLinkMainWindow.h"
#include "maplink/MapLinkNews.h"
#include "maplink/ParcelLifeCycle.h"
#include "maplink/ParcelLinkStatus.h"
#include "maplink/SnakeLink.h"
#include "base/services/MapLinkServices.h"

class MainChrome;
struct ProgramState;

class MapLinkService : public MapLinkServices, public LinkingRuns {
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
    // What the map link tells the rest of the program.
    MapLinkNews &News() { return m_news; }

    void LinkParcelRecordRemove(const QString &ids) override { m_command.LinkParcelRecordRemove(ids); }
    void LinkParcelRecord(bool start) override { m_command.LinkParcelRecord(start); }
    bool RunsQueueOf(const QSet<long> &parcelIds) const override { return m_command.RunsQueueOf(parcelIds); }
    bool SnakeLinkStarted() const override { return m_snake.Started(); }
    void LinkParcelRecordsBySnake(bool start, const QString &linkedIds) override
    {
        m_snake.LinkParcelRecordsBySnake(start, linkedIds);
    }
    QString StopLinking(const QString &answeredIds) override;
    QString LinkingPin(qint64 parcelId) override;

private:
    MapLinkNews m_news;
    MapLinkMainWindow m_window;
    MapLink m_link;
    ParcelLifeCycle m_lifeCycle;
    ParcelLinkStatus m_linkStatus;
    LinkCommand m_command;
    SnakeLink m_snake;
};
