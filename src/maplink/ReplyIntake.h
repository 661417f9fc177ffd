#pragma once

// The map's replies on their way in: the lines read off the connection (a
// last line without CR LF kept a moment for the rest), each numbered and
// judged once -- a getting in step's answer taken for the conversation, an
// owed answer paid -- then queued and handed to the reply dispatch in its
// turn, one line a turn of the event loop. A handler that turns the event
// loop itself (a wait, a question) lets the later lines be read meanwhile,
// but not handled: only the reply statuses they set are, which a wait needs
// to end. So a burst of any size leaves the stack as it found it, and the
// replies keep their order.

#include "maplink/ReplyLineBuffer.h"
#include "maplink/ReplyPrompter.h"
#include "maplink/ReplyQueue.h"

#include <QList>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class AnswersOwed;
class MapLinkConversation;
class MapLinkPort;
class LinkingRuns;
class MapLinkNews;
class MapLinkWindow;
class QObject;
class QTcpSocket;
class ReplyDispatcher;
struct ProgramState;

class ReplyIntake {
public:
    // `port`: the conversation the dispatch answers and that closes the
    // link on a line that never ends; `context`: the object whose event
    // loop turns handle the queued replies.
    ReplyIntake(ProgramState &state, MapLinkPort &port, MapLinkWindow &window, MapLinkNews &news,
                LinkingRuns &runs, QTcpSocket &socket, MapLinkConversation &conversation, AnswersOwed &owed,
                QObject &context);
    ~ReplyIntake();

    // The socket has data: reads it into the queue of replies and has them
    // handled soon.
    void DataArrived();
    // The same for a wait about to end: what the map has sent by now is read
    // now, not in a later round of the event loop.
    void ReadBeforeJudging();
    // A piece of a line the reset or the drop cut short is never handled.
    void DropCutLine();
    // The number of the first reply a message written now may have for its
    // answer: a reply read by now, or the line still being read, came
    // before it.
    qint64 NextReply() const;
    // Acts on one trimmed reply line now.
    void ProcessLine(const QString &line);
    void HandleRepliesSoon();
    // Under a handler: a bare reply status is handled now (it does nothing
    // but answer); a reply that also acts gives its answer now and acts in
    // its turn.
    void GiveWaitingAnswers();
    // While held, every reply but a reply status waits; releasing the hold
    // handles the waiting replies in the order they came.
    void HoldReplies(bool hold);
    // Set while a reply whose answer was given ahead of its turn is handled
    // in its turn: it answers nothing again. Read once.
    bool TakeAnswerGiven();

    int ReplyNesting() const { return m_replyNesting; }
    int DeepestReplyNesting() const { return m_deepestReplyNesting; }
    int WaitingSelections() const { return m_replies.WaitingSelections(); }
    void SetLinePause(int ms) { m_linePause.setInterval(ms); }
    bool HoldsUnendedLine() const { return m_lines.HasPending(); }

private:
    using QueuedReply = ReplyQueue::Queued;

    void readReplies();
    void dispatchKeptLine();
    // Numbers a received line; a getting in step's answer is taken here.
    QueuedReply readLine(const QString &line);
    void queueReply(const QString &line);
    void handleReplies();
    void handleInTurn(const QueuedReply &reply);
    void processReply(const QueuedReply &reply);
    void refuseSelectionFlood();
    long registerParcels() const;
    void dispatch(const QueuedReply &reply);
    void withReplyPrompter(const std::function<void()> &show);

    ProgramState &m_state;
    MapLinkPort &m_port;
    QTcpSocket &m_socket;
    MapLinkConversation &m_conversation;
    AnswersOwed &m_owed;
    QObject &m_context;
    std::unique_ptr<ReplyDispatcher> m_dispatcher;
    ReplyLineBuffer m_lines;
    QTimer m_linePause;
    ReplyPrompter m_replyPrompter;
    ReplyQueue m_replies;
    int m_replyNesting = 0;
    int m_deepestReplyNesting = 0;
    bool m_repliesPosted = false;
    bool m_holdReplies = false;
    // Replies read so far; the next one read takes this number.
    qint64 m_readSerial = 0;
    bool m_answerGiven = false;
    QList<QueuedReply> m_heldReplies;
};
