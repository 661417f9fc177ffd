#pragma once

// The program's one connection to the map listener: the TCP client
// "tcpClient" to 127.0.0.1, port 1008 (MARROWBY_MAPLINK_PORT overrides it).
// It connects and disconnects, sends messages and waits for the listener's
// reply status with the event loop turning (getting in step first), and
// shows the connection's state in the main window. What the map owes (the
// waiting question, what was sent and is unanswered, what is told at the
// close) lives in AnswersOwed; the replies are read and handed to the
// reply dispatch in their turn by ReplyIntake.

#include "platform/linking/LinkingModel.h"
#include "maplink/AnswersOwed.h"
#include "maplink/GoneCommand.h"
#include "maplink/MapLinkClock.h"
#include "maplink/MapLinkConversation.h"
#include "maplink/MapLinkPort.h"
#include "maplink/MapLinkReply.h"
#include "maplink/MapLinkQuestion.h"
#include "maplink/MapLinkWords.h"
#include "maplink/ReplyIntake.h"
#include "maplink/ReplyWords.h"
#include "maplink/WaitShown.h"

#include <QAbstractSocket>
#include <QObject>
#include <QStringList>

#include <functional>

class LinkingRuns;
class MapLinkNews;
class MapLinkWindow;
class QTcpSocket;
struct ProgramState;

class MapLink : public QObject, public MapLinkPort {
    Q_OBJECT
public:
    // window: what the link asks of the rest of the program; news: where it
    // tells what happened; runs: the link queue and the snake link its
    // replies move on.
    MapLink(ProgramState &state, MapLinkWindow &window, MapLinkNews &news, LinkingRuns &runs,
            QObject *parent = nullptr);
    ~MapLink() override;

    // The listener's port: MARROWBY_MAPLINK_PORT, else 1008.
    static quint16 ListenerPort();

    void ConnectToArcmap();
    // Sends without waiting. A command that a bare reply word may answer
    // ("failed" names no parcel) leaves the link out of step until a reply
    // that answers it is read: a question asked meanwhile gets in step first.
    void SendToMRL(const QString &message) override;
    // One question at a time: `command` names the command that asks (the
    // message's command word when empty). While another question waits for
    // its answer, the question is refused with ProgramError
    // ErrorNumber::MapQuestionWaiting naming the command that waits, and
    // nothing is sent. `pins`: the PINs the command holds for the parcels
    // the message names, by id, for what the clerk is told of them.
    bool SendToMRLWait(const QString &message, int limitSeconds, const QString &notEditableMessage,
                       const QString &command = QString(), const QHash<qint64, QString> &pins = {});
    void DisconnectFromArcmap() override;
    void UpdateArcmapConnectionStatus();
    QString GetLinkingModelInfoText() override;
    // Acts on one trimmed reply line.
    void ProcessDataArrival(const QString &line);
    // While held, every reply but a reply status waits; releasing the hold
    // handles the waiting replies in the order they came.
    void HoldReplies(bool hold);

    // How many reply handlers run one inside another now, and the most that
    // ever did: a handler that waits lets the reply status it waits for in
    // (one more), never the next reply.
    int ReplyNesting() const { return m_intake.ReplyNesting(); }
    int DeepestReplyNesting() const { return m_intake.DeepestReplyNesting(); }
    // How many map selections ("idselected", "pinselected") wait their turn.
    int WaitingSelections() const { return m_intake.WaitingSelections(); }

    bool IsConnected() const;
    // What the link tells the rest of the program, and the link queue and
    // the snake link its replies move on, for the commands beside it.
    MapLinkNews &News() const { return m_news; }
    LinkingRuns &Runs() const { return m_runs; }
    QTcpSocket &tcpClient() const { return *m_tcpClient; }
    bool SendBusy() const { return m_sendBusy; }
    // True while a send-and-wait waits for the listener's answer.
    bool WaitRunning() const { return m_waitDepth > 0; }
    // The command whose question waits for its answer; empty when none does.
    // A question is answered by any reply its command word can get
    // (Answers), also one that sets no status; its wait ends then, and the
    // reply status it leaves is that answer's (0 when none came or the
    // answer sets none).
    QString WaitingQuestion() const;
    // Shows why a command that would ask the map cannot start now and
    // returns false; true when no question waits.
    bool MayAsk();
    // The reply dispatch, for every reply it knows: the reply of this row
    // sets this reply status (0 none). It answers the waiting question when
    // it can only be that question's (MapLinkQuestion::Takes); else it
    // answers nobody and, while a question waits, sets no status.
    void StatusArrived(const MapLinkReply &reply, const ReplyWords::Row &row, long status) override;
    // Runs `then` once no question waits: now, or after the waiting
    // question's wait has ended, once the event loop turns with no question
    // waiting.
    void AfterQuestion(std::function<void()> then) override;
    // A question's wait ran out on a connected link: the conversation with
    // the map has ended, and the link is opened afresh before the next
    // question (the snake link's question excepted, whose answer comes at
    // the clerk's pace).
    bool ConversationEnded() const { return m_conversation.Ended(); }
    // Where the conversation with the map stands.
    const MapLinkConversation &Conversation() const { return m_conversation; }
    // How many waits ran out with the link connected (a getting in step's
    // included), for tests.
    int WaitsRunOut() const { return m_waitsRunOut; }
    // What the clerk is told of a question the map did not answer in time,
    // of one not sent, of a map out of step or gone away (MapLinkWords).
    static QString NotAnsweredText(const QString &command, const QStringList &parcels)
    {
        return MapLinkWords::NotAnsweredText(command, parcels);
    }
    static QString NotSentText(const QString &command) { return MapLinkWords::NotSentText(command); }
    static QString OutOfStepText(const QString &command) { return MapLinkWords::OutOfStepText(command); }
    static QString WentAwayText(const QString &command, const QStringList &parcels)
    {
        return MapLinkWords::WentAwayText(command, parcels);
    }
    // Whether a reply of this word answers a question of the command (its
    // first word), as ReplyWords has it.
    static bool Answers(const QString &command, const QString &word);
    // Whether the message was sent without a wait and the map has not
    // answered it yet (AnswersOwed keeps what was sent and is unanswered).
    bool Owes(const QString &message) const { return m_owed.Owes(message); }
    // What the clerk is told when the window closes while the map owes
    // answers, `snakeParcels` a late snake link's (AnswersOwed::AtClose);
    // empty when nothing is owed.
    QString OwedAtClose(const QList<qint64> &snakeParcels = {}) { return m_owed.AtClose(snakeParcels); }
    // The project's linking model, or a model 0 while none is set.
    LinkingModel &Linking() override;

    // The length of one second of the map link's clock, in milliseconds.
    // The protocol's limits count these seconds; tests shorten them here.
    void SetSecondLength(int ms) { m_clock.SetSecondLength(ms); }
    // Tests: moves the map link's clock on by whole seconds, so that a wait
    // for a listener known to stay silent runs out at once; and stops the
    // clock but for these moves, so that no wait runs out on its own.
    void AdvanceClock(int seconds) { m_clock.Advance(seconds); }
    void FreezeClock() { m_clock.Freeze(); }
    // How long a last reply line without CR LF is kept for more text.
    void SetLinePause(int ms) { m_intake.SetLinePause(ms); }
    // True while the front of a reply line (no CR LF yet) waits for the rest.
    bool HoldsUnendedLine() const { return m_intake.HoldsUnendedLine(); }

private:
    void tcpClient_Connect();
    void tcpClient_Close();
    void tcpClient_SendComplete(qint64 bytes);
    void tcpClient_Error(QAbstractSocket::SocketError error);
    void tcpClient_DataArrival();
    // Writes one message on the connection, no connecting; true once it is
    // handed to the connection.
    bool writeMessage(const QString &message);
    // Sends "LOCATE" of a new mark and waits, within the question's limit,
    // for the "located" that names it; true once in step.
    bool getInStep(const MapLinkQuestion &question);
    // Closes the ended conversation and connects afresh, then tells what
    // waited on the old one.
    void renewConversation();
    // The question ended without its answer, its message sent or not.
    // `greeted`: the link was connected and had sent its CONNECT.
    void unanswered(const MapLinkQuestion &question, bool sent, bool greeted);
    void tellNotRunning(const QString &more = QString());

    ProgramState &m_state;
    MapLinkNews &m_news;
    LinkingRuns &m_runs;
    MapLinkWords m_words;
    QTcpSocket *m_tcpClient;
    MapLinkClock m_clock;
    // The map went away while this command asked: its later questions are
    // not sent until the event loop is back where the command started.
    GoneCommand m_gone;
    bool m_sendBusy = false;
    LinkingModel m_noModel;
    int m_waitDepth = 0;
    int m_waitsRunOut = 0;
    MapLinkConversation m_conversation;
    // Messages written so far.
    qint64 m_writes = 0;
    // The connect attempt's refusal was told.
    bool m_refusalTold = false;
    // The waiting question, what was sent and is unanswered, whose a reply is.
    AnswersOwed m_owed;
    // The replies read and handled in their turn.
    ReplyIntake m_intake;
    // The wait pointer and the command's name while a question waits.
    WaitShown m_waitShown;
};
