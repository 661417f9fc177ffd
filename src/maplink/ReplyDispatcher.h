#pragma once

// Acts on each reply line of the map listener by its reply word: sets the
// reply status a waiting sender reads, records link status and closes link
// transactions, closes completed tasks, refreshes the grids, moves the link
// queue and the snake linking on, shows map selections, hands map-built
// parcels to the create-task grid, reports located parcels and shows the
// geodatabase version.

#include "maplink/LinkStatusRecords.h"
#include "maplink/MapLinkReply.h"

#include <QString>

class MapLink;
class MapLinkWindow;
struct ProgramState;

class ReplyDispatcher {
public:
    ReplyDispatcher(ProgramState &state, MapLink &link, MapLinkWindow &window);

    void ProcessDataArrival(const QString &line);
    // The reply status handling the reply sets; 0 when it sets none.
    static long StatusSetBy(const MapLinkReply &reply);

    // A text of the map as it is shown: longer ones are cut to maxLength
    // characters, the last three "...".
    static QString Shown(const QString &text, qsizetype maxLength);
    static constexpr qsizetype MaxCaptionLength = 200;
    static constexpr qsizetype MaxMessageLength = 2000;

private:
    void dispatch(const MapLinkReply &reply);
    void linked(const MapLinkReply &reply);
    void ctGeoLinked(const QString &parameters);
    void unlinked(const MapLinkReply &reply);
    void selected(const MapLinkReply &reply);
    void selectedGeoParcels(const QString &parameters);
    void located(const QString &parameters, bool historical);
    void version(const QString &parameters);
    // The reply of that word sets the reply status.
    void setStatus(const QString &word, long status);

    ProgramState &m_state;
    MapLink &m_link;
    MapLinkWindow &m_window;
    LinkStatusRecords m_records;
};
