/*
 * Decides whose a reply is when earlier questions ran out of time. Take drops lapsed debts,
 * matches by word, and only then works out the parcels and settles debts.
 */
#include "maplink/LateAnswers.h"

#include <algorithm>

void LateAnswers::Owe(const MapLinkQuestion &question, qint64 now)
{
    // With a limit of 20 seconds and a wait that ran out at 100, the debt lapses at 120: it still
    // counts at 120 and is dropped at 121.
    m_owed << Owed{question, now + question.LimitSeconds()};
}

int LateAnswers::Count(qint64 now) const
{
    return int(
        std::count_if(m_owed.cbegin(), m_owed.cend(), [now](const Owed &o) { return o.lapsesAt >= now; }));
}

void LateAnswers::lapse(qint64 now)
{
    m_owed.removeIf([now](const Owed &o) { return o.lapsesAt < now; });
}

qsizetype LateAnswers::owedTaking(const ReplyWords::Row &row, const QList<qint64> &parcels) const
{
    qsizetype found = -1;
    // If the entries 0 and 2 both take the reply, 0 is found without parcels and 2 with them.
    for (qsizetype i = 0; i < m_owed.size(); ++i)
        if (m_owed[i].question.Takes(row, parcels) && (found < 0 || !parcels.isEmpty()))
            found = i;
    return found;
}

LateAnswers::Whose LateAnswers::Take(const ReplyWords::Row &row, long status, const NamedParcels &named,
                                     MapLinkQuestion *waiting, qint64 now)
{
    lapse(now);
    const bool mayAnswerWaiting = waiting && row.Answers(waiting->Word());
    // Leaves before named() is called, so a reply whose word fits no question costs no parcel
    // lookup.
    if (!mayAnswerWaiting && std::none_of(m_owed.cbegin(), m_owed.cend(),
                                          [&](const Owed &o) { return row.Answers(o.question.Word()); }))
        return Whose::Nobody;
    const QList<qint64> parcels = row.parcels == ReplyWords::Parcels::None ? QList<qint64>() : named();
    const qsizetype owed = owedTaking(row, parcels);
    const bool waitingTakes = waiting && waiting->Takes(row, parcels);
    // Parcels tell whose it is: every question they name; or it is the
    // waiting question's, the map having answered past every debt.
    if (waitingTakes && (!parcels.isEmpty() || owed < 0)) {
        m_owed.clear();
        waiting->Receive(status);
        return Whose::Waiting;
    }
    if (owed < 0)
        return Whose::Nobody;
    settleUpTo(owed);
    if (waitingTakes)
        waiting->MayHaveReceived(status);
    return Whose::Late;
}
