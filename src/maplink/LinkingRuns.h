#pragma once

// The link queue and the snake link as the map's replies reach them: a
// "linked" moves the queue on, a "snakelinked" the snake, a register that
// cannot keep an answer stops both, and a parcel they took is named by the
// PIN they took it with. MapLinkService implements it over its LinkCommand
// and SnakeLink; tests record what the replies ask.

#include <QSet>
#include <QString>
#include <QtGlobal>

class LinkingRuns {
public:
    virtual ~LinkingRuns() = default;

    // Link queue: drops the entry the listener reported and sends the next.
    virtual void LinkParcelRecordRemove(const QString &ids) = 0;
    virtual void LinkParcelRecord(bool start) = 0;
    // Whether a link queue runs over these parcels.
    virtual bool RunsQueueOf(const QSet<long> &parcelIds) const = 0;
    // Snake linking: whether one was started, and its continuation.
    virtual bool SnakeLinkStarted() const = 0;
    virtual void LinkParcelRecordsBySnake(bool start, const QString &linkedIds) = 0;
    // The register cannot keep what the map links: the link queue and the
    // snake link stop here, the parcels of the answer (`answeredIds`, told
    // apart) aside. Gives the words that name the parcels left unsent, for
    // the box that tells the answer; empty when none were left.
    virtual QString StopLinking(const QString &answeredIds) = 0;
    // The PIN the link queue or the snake link took a parcel with, for a
    // parcel the register no longer holds; empty when neither took it.
    virtual QString LinkingPin(qint64 parcelId) = 0;
};
