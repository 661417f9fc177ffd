#pragma once

// The answers owed to questions whose wait ran out before the listener
// answered, oldest first, and whose answer a reply is: the waiting
// question's, the late one of an owed question, or nobody's. The listener
// answers in turn, so an answer to a question settles every question asked
// before it: those still owed then will not be answered. A debt also ends
// once its own limit has passed again since its wait ran out, and with the
// connection.

#include "maplink/MapLinkQuestion.h"
#include "maplink/ReplyWords.h"

#include <QList>

#include <functional>

class LateAnswers {
public:
    enum class Whose { Nobody, Waiting, Late };
    // The parcel ids a reply names, worked out only when they are needed.
    using NamedParcels = std::function<QList<qint64>()>;

    // The question's wait ran out at `now` (the map link's seconds).
    void Owe(const MapLinkQuestion &question, qint64 now);
    void Clear() { m_owed.clear(); }
    // The debts not lapsed by `now`.
    int Count(qint64 now) const;

    // Gives a reply of this row, setting `status` (0 none), to the question
    // it answers. `waiting` is the question that waits (null when none).
    // Where the reply names parcels, each question whose parcels it names is
    // answered by it. Else it is the oldest owed question's that can take it,
    // and the waiting one keeps it aside (MapLinkQuestion::MayHaveReceived);
    // with none owed that can take it, it is the waiting question's.
    Whose Take(const ReplyWords::Row &row, long status, const NamedParcels &named, MapLinkQuestion *waiting,
               qint64 now);

private:
    struct Owed {
        MapLinkQuestion question;
        qint64 lapsesAt;
    };
    void lapse(qint64 now);
    // The owed question a reply of this row naming these parcels answers, -1
    // none: the oldest that can take it, or, where it names parcels, the
    // newest whose parcels it names (it answers those before it too, or
    // they are settled).
    qsizetype owedTaking(const ReplyWords::Row &row, const QList<qint64> &parcels) const;
    // The owed questions up to this index are settled.
    void settleUpTo(qsizetype index) { m_owed.remove(0, index + 1); }

    QList<Owed> m_owed;
};
