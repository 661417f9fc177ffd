#pragma once

// What was sent to the map without a wait and is not answered yet: the one
// place that knows it. It keeps two records of the conversation's messages:
// - the commands a bare reply word may answer ("failed" names no parcel),
//   by the number of their write: until the map has answered them the link
//   is out of step, and a question gets in step first; once its getting in
//   step is answered, the map has answered all written before it
//   (InStepAfter);
// - the messages that change the map (a link, an unlink, a retire): each
//   leaves only when a reply that can only be its own comes (its word, read
//   after it was written, naming one of its parcels, or a bare status
//   word), or when its conversation ends. A queue built again while one is
//   on its way asks here before it sends (Owes), and the window's close
//   tells what is still owed from here.

#include "maplink/MapLinkQuestion.h"

#include <QString>

#include <deque>

class UnansweredMessages {
public:
    // Whether the map changes on a message of this command word.
    static bool ChangesTheMap(const QString &word);

    // The message was written as the conversation's write number `write`;
    // replies from the one numbered firstReply on may answer it.
    void Sent(const QString &message, qint64 firstReply, qint64 write);
    // The reply pays the oldest message of each record it can only answer.
    void Pay(const MapLinkReply &reply, const ReplyWords::Row &row,
             const MapLinkQuestion::NamedParcels &named);
    // A Locate tool's "LOCATE" is owed; a "located" pays the oldest one
    // written before it, of the ids it names (none when the map found them
    // all).
    bool LocateOwed() const;
    void PayLocate(const MapLinkReply &located);
    bool AnyOwed() const { return !m_outOfStep.empty() || !m_owed.empty(); }

    // The map answered a getting in step written as write `asked`: what was
    // written before it is answered as far as the step goes.
    void InStepAfter(qint64 asked);
    // No bare-word answer is owed.
    bool InStep() const { return m_outOfStep.empty(); }

    bool Owes(const QString &message) const;
    // The conversation ended: no answer of it will come.
    void ConversationEnded() { m_owed.clear(); }

    struct Owed {
        QString message;
        MapLinkQuestion sent;
    };
    // The messages that change the map, owed, oldest first.
    const std::deque<Owed> &Messages() const { return m_owed; }

private:
    struct OutOfStep {
        MapLinkQuestion sent;
        qint64 write;
        qint64 firstReply;
    };
    std::deque<OutOfStep> m_outOfStep;
    std::deque<Owed> m_owed;
};
