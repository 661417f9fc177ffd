#pragma once

// The Link By Snake tool's work (LinkParcelRecordsBySnake): hands all the
// selected unlinked standard parcels to the map in one "SNAKELINK" message,
// then after each "snakelinked" reply asks again for the parcels still
// outstanding, until none is left.
//
// The parcels outstanding are a copy of register rows (LinkingParcels): they
// are judged again by the register before each "SNAKELINK" and as soon as
// another command writes one of them; a parcel that is no longer an active,
// unlinked standard parcel is no longer asked for, and the clerk is told.

#include "maplink/LinkingParcels.h"

#include <QString>
#include <QStringList>

#include <functional>

class MapLinkNews;
class MapLinkWindow;
class ParcelRows;
struct ProgramState;

class SnakeLink {
public:
    using SendWait = std::function<bool(const QString &message, int seconds, const QString &notEditable)>;
    SnakeLink(ProgramState &state, MapLinkWindow &window, MapLinkNews &news, SendWait sendToMRLWait);

    // True starts from the grid's selection; false continues after a reply
    // that reports linkedIds (a "," list).
    void LinkParcelRecordsBySnake(bool start, const QString &linkedIds);
    // A start on the rows taken when the clerk gave the command (before its
    // wait on the map): what the grid shows by now does not count.
    void StartTaken(const ParcelRows &taken);
    // Whether a snake link was started since the window opened.
    bool Started() const { return m_started; }
    // The ids still outstanding, in the order they were taken.
    const QStringList &Pending() const { return m_pending; }
    // The conversation ended while parcels were outstanding (not for the
    // snake link's own question): the snake link ends, and the clerk is told
    // which parcels are still to link, and whether the map was connected
    // afresh or is not connected.
    void ConversationRenewed(bool afresh = true);
    // The register cannot keep what the map links: the snake ends, and the
    // words naming its parcels still to link, the answered ones aside, are
    // given (empty when none).
    QString StopRun(const QString &answeredIds);
    // What the clerk is told of the parcels a stopped snake leaves to link.
    static QString StillToLinkText(const QString &pins);
    // The PIN of a parcel this snake link took (empty when none).
    QString PinOf(qint64 id) const { return m_parcels.PinOf(id); }

private:
    void start(const ParcelRows &rows);
    void send();
    // Drops the outstanding parcels that no longer qualify and tells the
    // clerk which.
    void judgePending();
    void heard(const RegisterWrite &write);
    void holdPending();
    QList<qint64> pendingIds() const;

    ProgramState &m_state;
    MapLinkWindow &m_window;
    MapLinkNews &m_news;
    SendWait m_sendWait;
    bool m_started = false;
    bool m_asking = false;
    QStringList m_pending;
    // The snake asked the map since its start.
    bool m_sentOnce = false;
    LinkingParcels m_parcels;
};
