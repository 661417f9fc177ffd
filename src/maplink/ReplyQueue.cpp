/*
 * Keeps the replies in arrival order beside two running counts, of selections and of answers still
 * to give. Push adds to the counts and take subtracts, so a single reply leaves through take.
 * DropSelectionFlood instead rebuilds the list and resets the selection count itself.
 */
#include "maplink/ReplyQueue.h"

#include <utility>

ReplyQueue::Queued ReplyQueue::Queued::Of(const QString &line, qint64 serial)
{
    Queued queued{MapLinkReply::Parse(line)};
    queued.reply.serial = serial;
    queued.row = ReplyWords::Find(queued.reply.word);
    if (!queued.row)
        return queued;
    queued.selection = queued.row->kind == ReplyWords::Kind::Selection;
    queued.bareStatus = queued.row->kind == ReplyWords::Kind::Status;
    queued.status = queued.row->StatusSetBy(queued.reply.parameters);
    queued.answer = queued.row->AnswersSome();
    return queued;
}

void ReplyQueue::Push(const Queued &queued)
{
    m_waitingSelections += queued.selection;
    m_answersNotGiven += queued.answer;
    m_replies << queued;
}

ReplyQueue::Queued ReplyQueue::take(qsizetype index)
{
    Queued reply = m_replies.takeAt(index);
    m_waitingSelections -= reply.selection;
    // An answer given early was already counted off in GiveWaitingAnswers; subtracting it twice
    // would end that loop too soon.
    m_answersNotGiven -= reply.answer && !reply.answerGiven;
    return reply;
}

bool ReplyQueue::TakeFirstBesideBox(bool boxStands, bool questionWaits, Queued &taken)
{
    for (qsizetype i = 0; i < m_replies.size(); ++i) {
        Queued &reply = m_replies[i];
        if (reply.row && reply.row->WaitsForBoxes()) {
            // The mark outlasts the box, so questionWaits holds back just the replies passed over
            // while one stood.
            reply.heldForBox = reply.heldForBox || boxStands;
            if (boxStands || (questionWaits && reply.heldForBox))
                continue;
        }
        taken = take(i);
        return true;
    }
    return false;
}

void ReplyQueue::GiveWaitingAnswers(const std::function<void(const Queued &)> &handle,
                                    const std::function<void(const Queued &)> &answer)
{
    for (qsizetype i = 0; m_answersNotGiven > 0 && i < m_replies.size();) {
        Queued &reply = m_replies[i];
        if (reply.bareStatus) {
            // The next reply moves into this index, so i stays.
            handle(take(i));
            continue;
        }
        if (reply.answer && !reply.answerGiven) {
            reply.answerGiven = true;
            --m_answersNotGiven;
            answer(reply);
        }
        ++i;
    }
}

int ReplyQueue::DropSelectionFlood(const std::function<long()> &registerParcels)
{
    if (m_waitingSelections <= m_selectionBound)
        return 0;
    // With 5 waiting and 3 parcels the bound becomes 3 and all 5 are dropped; with 8 parcels they
    // stay, and no new count is made until more than 8 wait.
    m_selectionBound = qMax(1L, registerParcels());
    const int waiting = m_waitingSelections;
    if (waiting <= m_selectionBound)
        return 0;
    QList<Queued> kept;
    for (Queued &reply : m_replies)
        if (!reply.selection)
            kept << std::move(reply);
    m_replies = std::move(kept);
    m_waitingSelections = 0;
    // A flood read in several pieces is told once.
    return std::exchange(m_floodTold, true) ? 0 : waiting;
}
