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
#include "maplink/ReplyWords.h"

#include <QList>
#include <QSet>

#include <exception>

#include <QString>

class MapLinkPort;
class LinkingRuns;
class MapLinkNews;
class MapLinkWindow;
struct ProgramState;

class ReplyDispatcher {
public:
    ReplyDispatcher(ProgramState &state, MapLinkPort &link, MapLinkWindow &window, MapLinkNews &news,
                    LinkingRuns &runs);

    // Acts on one reply, read once, of this row (null: a word the program
    // ignores).
    void Dispatch(const MapLinkReply &reply, const ReplyWords::Row *row);

    // A text of the map as it is shown: longer ones are cut to maxLength
    // characters, the last three "...".
    static QString Shown(const QString &text, qsizetype maxLength)
    {
        return ReplyWords::Shown(text, maxLength);
    }
    static constexpr qsizetype MaxCaptionLength = ReplyWords::MaxCaptionLength;
    static constexpr qsizetype MaxMessageLength = ReplyWords::MaxMessageLength;
    // True for the failures after which the register keeps no later answer
    // either (it may only be read, its server is out of reach).
    static bool CannotKeep(const std::exception &error);

private:
    // The handlers of the reply words (ReplyWords::Act), null for None.
    using Handler = void (ReplyDispatcher::*)(const MapLinkReply &reply);
    static Handler handlerOf(ReplyWords::Act act);
    void linked(const MapLinkReply &reply);
    void snakeLinked(const MapLinkReply &reply);
    void ctGeoLinked(const MapLinkReply &reply);
    void disconnect(const MapLinkReply &reply);
    void unlinkedByIds(const MapLinkReply &reply);
    void unlinkedByPins(const MapLinkReply &reply);
    void selectedByIds(const MapLinkReply &reply);
    void selectedByPins(const MapLinkReply &reply);
    void selectedGeoParcels(const MapLinkReply &reply);
    void located(const MapLinkReply &reply);
    void historicalLocated(const MapLinkReply &reply);
    void version(const MapLinkReply &reply);

    // A link reply recorded, then the task viewer and the grids refreshed.
    void recordLinked(const QString &parameters, bool withStatus, const QString &command);
    // written: the parcels the step writes (those of a PIN list once it has run).
    void unlinked(const ReplyRecording::Step &step, const QString &parameters, ReplyRecording::Named named,
                  const QList<qint64> &written);
    void showSelection(const QString &list, bool pins);
    void reportLocated(const QString &parameters, bool historical);
    // The step of the tasks the reply completes.
    ReplyRecording::Step completionStep(QList<long> &completedTasks);
    // A link reply's database work as one unit (the link status too when
    // withStatus, only for parcels there and active), then the announcement
    // of what it wrote, as the command's.
    // stopsLinking: a failure the register keeps failing with stops the
    // link queue and the snake link.
    void recordLinks(const QString &parameters, bool withStatus, const QString &command, bool stopsLinking);
    // Names the parcels whose link the map reported but the register did not
    // take, for the clerk to check on the map.
    void tellNotRecorded(const LinkStatusRecords::LinkedParcels &parcels);
    // A reply wrote these parcels: the grid re-reads them, or all of it.
    void parcelsWritten(const QSet<long> &parcelIds);

    ProgramState &m_state;
    MapLinkPort &m_link;
    MapLinkWindow &m_window;
    MapLinkNews &m_news;
    LinkingRuns &m_runs;
    LinkStatusRecords m_records;
};
