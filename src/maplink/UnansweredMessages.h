#pragma once

// What was sent to the map without a wait and is not answered yet: every
// message that changes the map (a link, an unlink, a retire). A message
// leaves only when a reply that can only be its own comes (its word, read
// after it was written, naming one of its parcels, or a bare status word),
// or when the conversation it went on ends. A queue built again while one
// is on its way asks here before it sends, and the window's close tells
// what is still owed from here.

#include "maplink/MapLinkQuestion.h"

#include <QString>

#include <deque>

class UnansweredMessages {
public:
    // Whether the map changes on this message, so that its answer is owed.
    static bool ChangesTheMap(const QString &word);

    // The message was written; replies from the one numbered firstReply on
    // may answer it.
    void Sent(const QString &message, qint64 firstReply);
    // The reply pays the oldest message it can only answer.
    void Pay(const MapLinkReply &reply, const ReplyWords::Row &row,
             const MapLinkQuestion::NamedParcels &named);
    bool Owes(const QString &message) const;
    // The conversation ended: no answer will come.
    void Clear() { m_owed.clear(); }

    struct Owed {
        QString message;
        MapLinkQuestion sent;
    };
    const std::deque<Owed> &Messages() const { return m_owed; }

private:
    std::deque<Owed> m_owed;
};
