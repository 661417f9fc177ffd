#include "maplink/MapLinkQuestion.h"

#include "maplink/LinkStatusRecords.h"

#include <algorithm>

MapLinkQuestion::MapLinkQuestion(const QString &message, const QString &command, int limitSeconds)
    : m_word(message.section(QLatin1Char('|'), 0, 0)), m_command(command.isEmpty() ? m_word : command),
      m_limitSeconds(limitSeconds)
{
    const QList<qint64> values = LinkStatusRecords::ParseIds(message.section(QLatin1Char('|'), 1, 1));
    // CTGEOLINK lists each map feature before its new parcel.
    const bool pairs = m_word.compare(QLatin1String("CTGEOLINK"), Qt::CaseInsensitive) == 0;
    for (qsizetype i = pairs ? 1 : 0; i < values.size(); i += pairs ? 2 : 1)
        m_parcels << values[i];
}

bool MapLinkQuestion::Takes(const ReplyWords::Row &row, const QList<qint64> &named) const
{
    if (!row.Answers(m_word))
        return false;
    if (named.isEmpty() || m_parcels.isEmpty())
        return true;
    return std::any_of(named.cbegin(), named.cend(), [this](qint64 id) { return m_parcels.contains(id); });
}

void MapLinkQuestion::Receive(long status)
{
    m_status = status;
    m_answered = true;
}

void MapLinkQuestion::MayHaveReceived(long status)
{
    m_maybe << status;
}

void MapLinkQuestion::TakeWhatMayHaveBeenIts()
{
    if (m_answered || m_maybe.isEmpty())
        return;
    Receive(m_maybe.last());
    m_guessed = true;
}

bool MapLinkQuestion::Uncertain() const
{
    // A reply that sets no status tells nothing either way.
    const auto differs = [this](long maybe) { return maybe != 0 && (m_guessed || maybe != m_status); };
    return std::any_of(m_maybe.cbegin(), m_maybe.cend(), differs);
}
