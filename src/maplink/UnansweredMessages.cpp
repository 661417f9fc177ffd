#include "maplink/UnansweredMessages.h"

#include <algorithm>

bool UnansweredMessages::ChangesTheMap(const QString &word)
{
    return word.contains(QLatin1String("LINK")) || word == QLatin1String("RETIRE");
}

void UnansweredMessages::Sent(const QString &message, qint64 firstReply)
{
    MapLinkQuestion sent(message, QString(), 0);
    if (!ChangesTheMap(sent.Word()))
        return;
    sent.Written(firstReply);
    m_owed.push_back({message, std::move(sent)});
}

void UnansweredMessages::Pay(const MapLinkReply &reply, const ReplyWords::Row &row,
                             const MapLinkQuestion::NamedParcels &named)
{
    for (auto it = m_owed.begin(); it != m_owed.end(); ++it)
        if (it->sent.Takes(reply, row, named)) {
            m_owed.erase(it);
            return;
        }
}

bool UnansweredMessages::Owes(const QString &message) const
{
    return std::ranges::any_of(m_owed, [&](const Owed &owed) { return owed.message == message; });
}
