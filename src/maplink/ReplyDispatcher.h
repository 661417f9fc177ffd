#pragma once

// Acts on each reply line of the map listener by its reply word: sets the
// reply status a waiting sender reads, records link status and closes link
// transactions, closes completed tasks (the database work of a reply as one
// unit, ReplyRecording), refreshes the grids, moves the link
// queue and the snake linking on, shows map selections, hands map-built
// parcels to the create-task grid, reports located parcels and shows the
// geodatabase version.

#include "maplink/LinkStatusRecords.h"
#include "maplink/MapLinkReply.h"
#include "maplink/ReplyRecording.h"

#include <QList>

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
    // The step of the tasks the reply completes.
    ReplyRecording::Step completionStep(QList<long> &completedTasks);
    // A link reply's database work as one unit (the link status too when
    // withStatus), then the announcement of the tasks it completed.
    void recordLinks(const QString &parameters, bool withStatus);

    ProgramState &m_state;
    MapLink &m_link;
    MapLinkWindow &m_window;
    LinkStatusRecords m_records;
};
