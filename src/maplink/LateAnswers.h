#pragma once

// The answers owed to questions whose wait ran out before the listener
// answered, oldest first, and whose answer a reply is: the waiting
// question's, the late one of an owed question, or nobody's. A late answer
// is known in every form its command's answers take; where the reply names
// parcels, they tell whose it is.

#include "maplink/ReplyWords.h"

#include <QList>
#include <QString>

#include <functional>

class LateAnswers {
public:
    // A question as the listener heard it: its command word and the parcel
    // ids its message names (the parcels of CTGEOLINK's feature and parcel
    // pairs).
    struct Asked {
        QString word;
        QList<qint64> parcels;

        static Asked Of(const QString &message);
    };

    enum class Whose { Nobody, Waiting, Late };
    struct Verdict {
        Whose whose = Whose::Nobody;
        // The reply could have been the waiting question's own answer.
        bool uncertain = false;
    };
    // The parcel ids a reply names, worked out only when they are needed.
    using NamedParcels = std::function<QList<qint64>()>;

    void Owe(const Asked &asked) { m_owed << asked; }
    void Clear() { m_owed.clear(); }
    int Count() const { return int(m_owed.size()); }

    // Whose answer a reply of this row is. `waiting` is the question that
    // waits (null when none), `answersWaiting` whether the reply's status
    // answers it. The owed question a late answer answers owes no more: the
    // one whose parcels the reply names, else the oldest. A reply that could
    // answer both is taken as the owed question's (the listener answers in
    // turn) unless its parcels name the waiting question's alone; it is
    // certain only when they name the owed question's alone.
    Verdict Take(const ReplyWords::Row &row, const NamedParcels &named, const Asked *waiting,
                 bool answersWaiting);

private:
    QList<Asked> m_owed;
};
