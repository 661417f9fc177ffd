/*
 * Splits an outgoing message "WORD|ids|..." into its command word and parcel ids, then decides
 * which incoming reply can be its answer. Written opens the question for replies, Takes tests one,
 * and Receive stores the accepted one's status.
 */
#include "maplink/MapLinkQuestion.h"

#include "maplink/ParcelIdList.h"

// m_command falls back to m_word, which works because m_word is declared, and so initialised,
// before it.
MapLinkQuestion::MapLinkQuestion(const QString &message, const QString &command, int limitSeconds)
    : m_word(message.section(QLatin1Char('|'), 0, 0)), m_command(command.isEmpty() ? m_word : command),
      m_limitSeconds(limitSeconds)
{
    const QList<qint64> values = ParcelIdList::Parse(message.section(QLatin1Char('|'), 1, 1));
    // CTGEOLINK lists each map feature before its new parcel.
    const bool pairs = m_word.compare(QLatin1String("CTGEOLINK"), Qt::CaseInsensitive) == 0;
    // With pairs, the ids 70, 501, 71, 502 give the parcels 501 and 502; without, all four are
    // kept.
    for (qsizetype i = pairs ? 1 : 0; i < values.size(); i += pairs ? 2 : 1)
        m_parcels << values[i];
    m_parcelSet = QSet<qint64>(m_parcels.cbegin(), m_parcels.cend());
}

bool MapLinkQuestion::AnsweredLate() const
{
    return m_word.compare(QLatin1String("SNAKELINK"), Qt::CaseInsensitive) == 0;
}

bool MapLinkQuestion::Takes(const MapLinkReply &reply, const ReplyWords::Row &row,
                            const NamedParcels &named) const
{
    // A reply read before the question was written is some earlier one's.
    if (m_firstReply < 0 || reply.serial < m_firstReply || !row.Answers(m_word))
        return false;
    if (row.parcels == ReplyWords::Parcels::None)
        return true;
    // One shared parcel is enough: a question for 501 and 502 takes a reply naming 502 and 900.
    for (qint64 id : named())
        if (m_parcelSet.contains(id))
            return true;
    return false;
}

void MapLinkQuestion::Receive(long status)
{
    // A status of 0 is a valid answer, so m_answered is what tells that one came.
    m_status = status;
    m_answered = true;
}
