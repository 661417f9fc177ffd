/*
 * Matches replies from the map with the question that waits and with the messages sent without a
 * wait. Answer hands a status to the waiting question and then clears m_asking; Pay settles the
 * other messages, but first looks at m_asking to pass over the waiting question's own reply, a
 * check that holds only while Answer has not cleared it. Callbacks held back by a waiting question
 * run from the event loop after Left.
 */
#include "maplink/AnswersOwed.h"

#include "maplink/LinkStatusRecords.h"
#include "maplink/MapLinkWords.h"
#include "maplink/ParcelIdList.h"
#include "base/text/MapLinkMessage.h"

#include <QObject>

#include <exception>
#include <utility>

AnswersOwed::AnswersOwed(ProgramState &state, const MapLinkWords &words, QObject &context)
    : m_state(state), m_words(words), m_context(context)
{
}

void AnswersOwed::Left(const MapLinkQuestion &question)
{
    // A different question asked in the meantime keeps waiting; only the one being left is
    // cleared.
    if (m_asking == &question)
        m_asking = nullptr;
    // Queued, so the callbacks start from the event loop and not inside the code that is still
    // leaving its wait.
    if (!m_afterQuestion.empty())
        QMetaObject::invokeMethod(
            &m_context, [this] { runAfterQuestion(); }, Qt::QueuedConnection);
}

QString AnswersOwed::WaitingQuestion() const
{
    return m_asking ? m_asking->Command() : QString();
}

void AnswersOwed::AfterQuestion(std::function<void()> then)
{
    if (!m_asking) {
        then();
        return;
    }
    m_afterQuestion.push_back(std::move(then));
}

void AnswersOwed::runAfterQuestion()
{
    if (m_asking)
        return; // the end of this wait calls again
    // The list is emptied before the loop, so a callback that leads to another AfterQuestion adds
    // to a fresh list, not the one being walked.
    for (const std::function<void()> &then : std::exchange(m_afterQuestion, {}))
        then();
}

// The one place that decides whose a reply is.
bool AnswersOwed::Answer(const MapLinkReply &reply, const ReplyWords::Row &row, long status)
{
    if (!m_asking)
        return status != 0;
    if (!m_asking->Takes(reply, row, [&] { return namedParcels(row, reply.parameters); }))
        return false;
    m_asking->Receive(status);
    m_asking = nullptr;
    return status != 0;
}

void AnswersOwed::Pay(const ReplyQueue::Queued &queued)
{
    // This word goes to its own settlement before the row and answer checks below.
    if (queued.reply.word == QLatin1String("located")) {
        m_owed.PayLocate(queued.reply);
        return;
    }
    // A reply that answers no command (a selection, "version") pays nothing.
    if (!m_owed.AnyOwed() || !queued.answer)
        return;
    const auto named = [&] { return namedParcels(*queued.row, queued.reply.parameters); };
    // The waiting question's answer pays nothing sent after it was written.
    if (m_asking && m_asking->Takes(queued.reply, *queued.row, named))
        return;
    m_owed.Pay(queued.reply, *queued.row, named);
}

QString AnswersOwed::AtClose(const QList<qint64> &snakeParcels) const
{
    QList<const MapLinkQuestion *> owed;
    if (m_asking)
        owed << m_asking;
    for (const UnansweredMessages::Owed &sent : m_owed.Messages())
        owed << &sent.sent;
    // Declared outside the if because owed keeps a pointer to its element until the texts are
    // built.
    QList<MapLinkQuestion> snake;
    if (!snakeParcels.isEmpty()) {
        snake << MapLinkQuestion(MapLinkMessage::SnakeLink(snakeParcels, 0, 0), QString(), 0);
        owed << &snake.first();
    }
    QList<MapLinkWords::OwedParcels> parcels;
    for (const MapLinkQuestion *question : owed)
        parcels << m_words.OwedOf(*question);
    return MapLinkWords::OwedAtCloseText(parcels);
}

QList<qint64> AnswersOwed::namedParcels(const ReplyWords::Row &row, const QString &parameters) const
{
    if (row.parcels == ReplyWords::Parcels::Ids)
        return ParcelIdList::Parse(parameters);
    if (row.parcels != ReplyWords::Parcels::Pins)
        return {};
    try {
        return LinkStatusRecords(m_state).IdsOfPins(parameters);
    } catch (const std::exception &) {
        return {}; // PINs not looked up tell nothing
    }
}
