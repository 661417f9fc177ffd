#pragma once

// The replies the map link has read and not yet handled, in the order they
// came, with what each reply word tells: its row, whether it is a map
// selection or a bare reply status, the status it sets and whether it may
// answer a question (and whether that answer was given ahead of its turn
// for a handler's wait). It counts the selections waiting, so that a flood
// of them is dropped, and the answers not given yet.

#include "maplink/MapLinkReply.h"
#include "maplink/ReplyWords.h"

#include <QList>
#include <QString>

#include <functional>

class ReplyQueue {
public:
    // A received line, read once, waiting its turn.
    struct Queued {
        MapLinkReply reply;
        const ReplyWords::Row *row = nullptr;
        bool selection = false;
        bool bareStatus = false;
        long status = 0;
        bool answer = false;
        bool answerGiven = false;
        // The answer to a getting in step's "LOCATE": the link's own, for no
        // handler.
        bool stepAnswer = false;
        // It waited for a box to be answered.
        bool heldForBox = false;

        static Queued Of(const QString &line, qint64 serial);
    };

    void Push(const Queued &queued);
    bool IsEmpty() const { return m_replies.isEmpty(); }
    // The first reply, taken out.
    Queued TakeFirst() { return take(0); }
    // The first reply that need not wait, taken out; false when every
    // waiting reply waits. While a box stands, a reply that selects parcels
    // or asks the clerk waits for it to be answered; one that waited so
    // waits on while a question that came meanwhile waits for the map.
    bool TakeFirstBesideBox(bool boxStands, bool questionWaits, Queued &taken);
    int WaitingSelections() const { return m_waitingSelections; }

    // Under a handler: a bare reply status is handed to `handle` now (it
    // does nothing but answer); a reply that also acts gives its answer to
    // `answer` now and acts in its turn.
    void GiveWaitingAnswers(const std::function<void(const Queued &)> &handle,
                            const std::function<void(const Queued &)> &answer);
    // More selections waiting at once than the register has parcels
    // (`registerParcels`, counted only then) are no clerk's doing on the map:
    // they are dropped. The number dropped, to be told once per flood; 0
    // when none was or the flood was told already.
    int DropSelectionFlood(const std::function<long()> &registerParcels);
    // The parcels of the register the flood was measured by.
    long SelectionBound() const { return m_selectionBound; }
    // A reply other than a selection handled: a later flood is told again.
    void Handled(const Queued &queued) { m_floodTold = m_floodTold && !queued.selection; }

private:
    Queued take(qsizetype index);

    QList<Queued> m_replies;
    int m_waitingSelections = 0;
    int m_answersNotGiven = 0;
    // Waiting selections up to this many were found not beyond the register.
    long m_selectionBound = 1;
    bool m_floodTold = false;
};
