#include "maplink/LateAnswers.h"

#include "maplink/LinkStatusRecords.h"

namespace {

bool sharesParcel(const QList<qint64> &asked, const QList<qint64> &named)
{
    for (qint64 id : named)
        if (asked.contains(id))
            return true;
    return false;
}

} // namespace

LateAnswers::Asked LateAnswers::Asked::Of(const QString &message)
{
    Asked asked{message.section(QLatin1Char('|'), 0, 0)};
    const QList<qint64> values = LinkStatusRecords::ParseIds(message.section(QLatin1Char('|'), 1, 1));
    // CTGEOLINK lists each map feature before its new parcel.
    const bool pairs = asked.word.compare(QLatin1String("CTGEOLINK"), Qt::CaseInsensitive) == 0;
    for (qsizetype i = pairs ? 1 : 0; i < values.size(); i += pairs ? 2 : 1)
        asked.parcels << values[i];
    return asked;
}

LateAnswers::Verdict LateAnswers::Take(const ReplyWords::Row &row, const NamedParcels &named,
                                       const Asked *waiting, bool answersWaiting)
{
    qsizetype owed = -1;
    QList<qint64> parcels;
    for (qsizetype i = 0; i < m_owed.size(); ++i) {
        if (!row.Answers(m_owed[i].word))
            continue;
        if (owed < 0) {
            owed = i;
            if (row.parcels != ReplyWords::Parcels::None)
                parcels = named();
        }
        if (sharesParcel(m_owed[i].parcels, parcels)) {
            owed = i;
            break;
        }
    }
    if (owed < 0)
        return {answersWaiting ? Whose::Waiting : Whose::Nobody};
    const bool namesOwed = sharesParcel(m_owed[owed].parcels, parcels);
    const bool namesWaiting = answersWaiting && waiting && sharesParcel(waiting->parcels, parcels);
    if (namesWaiting && !namesOwed)
        return {Whose::Waiting};
    m_owed.removeAt(owed);
    return {Whose::Late, answersWaiting && (!namesOwed || namesWaiting)};
}
