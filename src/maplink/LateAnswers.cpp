#include "maplink/LateAnswers.h"

#include <algorithm>

void LateAnswers::Owe(const MapLinkQuestion &question, qint64 now)
{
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

LateAnswers::Whose LateAnswers::Take(const ReplyWords::Row &row, long status, const NamedParcels &named,
                                     MapLinkQuestion *waiting, qint64 now)
{
    lapse(now);
    const bool answersAny = waiting && row.Answers(waiting->Word());
    if (!answersAny && std::none_of(m_owed.cbegin(), m_owed.cend(),
                                    [&](const Owed &o) { return row.Answers(o.question.Word()); }))
        return Whose::Nobody;
    const QList<qint64> parcels = row.parcels == ReplyWords::Parcels::None ? QList<qint64>() : named();
    qsizetype newest = -1;
    for (qsizetype i = 0; i < m_owed.size(); ++i)
        if (m_owed[i].question.Takes(row, parcels) && (newest < 0 || !parcels.isEmpty()))
            newest = i;
    const bool waitingTakes = waiting && waiting->Takes(row, parcels);
    // Parcels tell whose it is: every question they name; or it is the
    // waiting question's, the map having answered past every debt.
    if (waitingTakes && (!parcels.isEmpty() || newest < 0)) {
        m_owed.clear();
        waiting->Receive(status);
        return Whose::Waiting;
    }
    if (newest < 0)
        return Whose::Nobody;
    settleUpTo(newest);
    if (waitingTakes)
        waiting->MayHaveReceived(status);
    return Whose::Late;
}
