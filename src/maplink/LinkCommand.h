#pragma once

// The Link tool's work (LinkParcelRecord): turns the parcels selected in the
// parcel grid into the link queue, one message per parcel (condominium
// units in bulk per common area when the condominium model says so), and
// sends the queue's first entry; each "linked" reply takes its entry out
// (LinkParcelRecordRemove) and sends the next. Common areas are linked with
// a centroid class and units with a non-centroid class; when the chosen
// class is of the other kind the user picks one (GetLinkingClassCode).

#include "maplink/CondoUnitLinking.h"
#include "maplink/LinkQueue.h"
#include "maplink/LinkingParcels.h"

#include <QSet>
#include <QString>

#include <functional>

class MapLinkNews;
class MapLinkWindow;
class ParcelRows;
struct ProgramState;

class LinkCommand {
public:
    using Send = std::function<void(const QString &message)>;
    // Whether the message was sent and its answer has not come yet.
    using Owed = std::function<bool(const QString &message)>;
    LinkCommand(ProgramState &state, MapLinkWindow &window, MapLinkNews &news, Send sendToMRL,
                Owed owed = {});

    // True builds the queue from the grid's selection first; both send the
    // queue's first entry (or refresh the grid when the queue is empty).
    void LinkParcelRecord(bool start);
    // The same as a start, on the rows taken when the clerk gave the command
    // (before its wait on the map): what the grid shows by now does not count.
    void LinkTaken(const ParcelRows &taken);
    void LinkParcelRecordRemove(const QString &masterId);
    // The conversation ended: the entries still queued are not sent in the
    // new one (the one on its way may have been linked); the clerk is told
    // which parcels to check and link again, and whether the map was
    // connected afresh or is not connected.
    void ConversationRenewed(bool afresh = true);
    // The register cannot keep what the map links: the queue is dropped, and
    // the words naming its parcels never sent (neither the answered entry's
    // nor those of the entry on its way, whose own answer is still to come)
    // are given (empty when none).
    QString StopRun(const QString &answeredIds);
    // Asks for a class of the kind other than the chosen one; result[0] the
    // picked class's kind, result[1] its code; both kept on Cancel.
    void GetLinkingClassCode(long result[2]);
    // The PIN of a parcel this Link took (empty when none).
    QString PinOf(qint64 id) const { return m_parcels.PinOf(id); }

    const LinkQueue &Queue() const { return m_queue; }
    // True while a queue runs (from its build until it runs out or is
    // dropped) and every one of the parcels is a lot of it: a reply about
    // them is the queue's own. A queue stalled by a failed answer stays until
    // the next Link; replies about other parcels meanwhile are not its own.
    bool RunsQueueOf(const QSet<long> &parcels) const;

private:
    // Builds the queue from the rows and sends its first entry.
    void link(const ParcelRows &rows);
    bool buildQueue(const ParcelRows &rows);
    void takeQueuedParcels(const ParcelRows &rows, bool relink);
    bool mapParcelTypeChecked() const;
    void sendFirst();
    // The register refused right before a send: the queue is dropped.
    void dropQueue();
    // The words naming the queue's parcels never sent.
    QString unsentText() const;
    // Judges the entries [from, to) again; those whose parcels no longer
    // qualify leave the queue (a list entry keeps the parcels that do).
    // With a write, only the entries naming a parcel it wrote (every entry
    // for a write of everything). Gives the parcels that left, named for
    // the clerk.
    QStringList judgeEntries(qsizetype from, qsizetype to, const RegisterWrite *write = nullptr);
    // Tells the clerk which parcels left the queue.
    void tellDropped(const QStringList &dropped);
    void heard(const RegisterWrite &write);
    void holdQueued();
    static QList<qint64> idsOf(const QString &entry);

    ProgramState &m_state;
    MapLinkWindow &m_window;
    MapLinkNews &m_news;
    Send m_send;
    Owed m_owed;
    LinkQueue m_queue;
    CondoUnitLinking m_condo;
    LinkingParcels m_parcels;
    // Every parcel of the queue the clerk's Link built, read again in the
    // grid once the queue has run out; empty when no queue runs.
    QSet<long> m_queueParcels;
    // The entry last sent to the map (empty when none is on its way).
    QString m_sent;
    // An entry of the queue the clerk's last Link built was sent.
    bool m_runSent = false;
};
