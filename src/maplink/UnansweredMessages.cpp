/*
 * Keeps the book of what was written to the map and strikes entries off as replies come in. Sent
 * files a message under none, one or both of the records, since a command can change the map and
 * also be answered by a bare word. Pay and PayLocate search from the front and remove at most one
 * entry per record for a reply, while InStepAfter clears by write number. New entries go to the
 * back, so Sent must be called in write order for "oldest first" to hold.
 */
#include "maplink/UnansweredMessages.h"

#include "base/text/MapLinkMessage.h"
#include "maplink/ParcelIdList.h"

#include <algorithm>

namespace {

// Whether a bare reply word ("failed", "success", ...), which names nothing,
// may answer the command.
bool AnsweredByBareWord(const QString &word)
{
    for (const ReplyWords::Row &row : ReplyWords::Rows())
        if (row.kind == ReplyWords::Kind::Status && row.Answers(word))
            return true;
    return false;
}

// The Locate tool's command word.
const QString &LocateWord()
{
    // Cut from a built message, up to its first bar, so the word cannot drift from what
    // MapLinkMessage writes.
    static const QString word = MapLinkMessage::Locate({}).section(QLatin1Char('|'), 0, 0);
    return word;
}

} // namespace

bool UnansweredMessages::ChangesTheMap(const QString &word)
{
    // "UNLINK" is covered as well, because it contains "LINK".
    return word.contains(QLatin1String("LINK")) || word == QLatin1String("RETIRE");
}

void UnansweredMessages::Sent(const QString &message, qint64 firstReply, qint64 write)
{
    MapLinkQuestion sent(message, QString(), 0);
    sent.Written(firstReply);
    // A copy is stored here because sent may be moved into the other record below.
    if (ChangesTheMap(sent.Word()))
        m_owed.push_back({message, sent});
    // "GETVERSION" is answered by "version" only, which answers no question.
    if (sent.Word() != MapLinkMessage::GetVersion() && AnsweredByBareWord(sent.Word()))
        m_outOfStep.push_back({std::move(sent), write, firstReply});
}

void UnansweredMessages::Pay(const MapLinkReply &reply, const ReplyWords::Row &row,
                             const MapLinkQuestion::NamedParcels &named)
{
    for (auto it = m_owed.begin(); it != m_owed.end(); ++it)
        if (it->sent.Takes(reply, row, named)) {
            m_owed.erase(it);
            break;
        }
    // Searched even when m_owed has just given up an entry, since one message can stand in both
    // records.
    for (auto it = m_outOfStep.begin(); it != m_outOfStep.end(); ++it)
        if (it->sent.Takes(reply, row, named)) {
            m_outOfStep.erase(it);
            return;
        }
}

bool UnansweredMessages::LocateOwed() const
{
    return std::ranges::any_of(m_outOfStep,
                               [](const OutOfStep &owed) { return owed.sent.Word() == LocateWord(); });
}

void UnansweredMessages::PayLocate(const MapLinkReply &located)
{
    const QList<qint64> named = ParcelIdList::Parse(located.parameters);
    for (auto it = m_outOfStep.begin(); it != m_outOfStep.end(); ++it) {
        if (it->sent.Word() != LocateWord() || located.serial < it->firstReply)
            continue;
        // One shared id is enough to match; a reply that names no ids pays the oldest entry that
        // passed the test above.
        if (!named.isEmpty() &&
            std::ranges::none_of(named, [&](qint64 id) { return it->sent.Parcels().contains(id); }))
            continue;
        m_outOfStep.erase(it);
        return;
    }
}

void UnansweredMessages::InStepAfter(qint64 asked)
{
    // With asked 7, writes 5 and 7 go and write 8 stays. m_owed is left alone, as its messages
    // wait for replies of their own.
    std::erase_if(m_outOfStep, [asked](const OutOfStep &sent) { return sent.write <= asked; });
}

bool UnansweredMessages::Owes(const QString &message) const
{
    return std::ranges::any_of(m_owed, [&](const Owed &owed) { return owed.message == message; });
}
