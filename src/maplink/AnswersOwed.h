#pragma once

// What the map owes the link: the answer of the one question that waits
// (at most one), and the answers of the messages sent without a wait
// (UnansweredMessages, the record of what was sent and is unanswered). The
// one place that decides whose a reply is, that runs what waits for the
// question to end, and that tells, when the window closes, which parcels
// the map may show otherwise than the register.

#include "maplink/MapLinkQuestion.h"
#include "maplink/MapLinkReply.h"
#include "maplink/ReplyQueue.h"
#include "maplink/ReplyWords.h"
#include "maplink/UnansweredMessages.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

class MapLinkWords;
class QObject;
struct ProgramState;

class AnswersOwed {
public:
    // `context`: the object whose event loop turns run what waits for the
    // question's end.
    AnswersOwed(ProgramState &state, const MapLinkWords &words, QObject &context);

    // The question that waits for its answer, or null.
    MapLinkQuestion *Asking() const { return m_asking; }
    void Ask(MapLinkQuestion &question) { m_asking = &question; }
    // No question waits any more (its wait ended, answered or not).
    void AskNoMore() { m_asking = nullptr; }
    // The question's wait is left: what waits for its end runs once the
    // event loop turns with no question waiting.
    void Left(const MapLinkQuestion &question);
    // The command whose question waits; empty when none does.
    QString WaitingQuestion() const;
    // Runs `then` once no question waits: now, or after the waiting
    // question's wait has ended.
    void AfterQuestion(std::function<void()> then);

    // Whether the reply of this row, setting this reply status (0 none),
    // sets it on the linking model: with no question waiting any status
    // does; else only the waiting question's own answer, which answers it
    // (MapLinkQuestion::Takes).
    bool Answer(const MapLinkReply &reply, const ReplyWords::Row &row, long status);

    // A command sent without a wait: its answer is owed (Sent) until a reply
    // read after it that answers it pays it (Pay). The waiting question's
    // answer pays nothing sent after it was written.
    void Sent(const QString &message, qint64 firstReply, qint64 write)
    {
        m_owed.Sent(message, firstReply, write);
    }
    void Pay(const ReplyQueue::Queued &queued);
    bool Owes(const QString &message) const { return m_owed.Owes(message); }
    UnansweredMessages &Unanswered() { return m_owed; }
    const UnansweredMessages &Unanswered() const { return m_owed; }

    // What the clerk is told when the window closes while the map owes
    // answers (the question waiting, the messages sent without a wait, and
    // `snakeParcels`, the snake link's parcels whose answer comes late): the
    // parcels the map may show otherwise than the register, and how to set
    // them right; empty when nothing is owed.
    QString AtClose(const QList<qint64> &snakeParcels) const;

private:
    // The parcel ids the reply names, its PINs looked up in the register.
    QList<qint64> namedParcels(const ReplyWords::Row &row, const QString &parameters) const;
    void runAfterQuestion();

    ProgramState &m_state;
    const MapLinkWords &m_words;
    QObject &m_context;
    // The question that waits for its answer (at most one).
    MapLinkQuestion *m_asking = nullptr;
    // What was sent without a wait and is not answered yet.
    UnansweredMessages m_owed;
    std::vector<std::function<void()>> m_afterQuestion;
};
