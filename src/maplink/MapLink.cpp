#include "maplink/MapLink.h"

#include "base/text/MapLinkMessage.h"
#include "maplink/MapLinkNews.h"
#include "platform/linking/MapReplyStatus.h"
#include "platform/system/ProgramError.h"
#include "platform/db/ProjectConnection.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"
#include "base/services/MapLinkServices.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTcpSocket>

#include <exception>
#include <utility>

MapLink::MapLink(ProgramState &state, MapLinkWindow &window, MapLinkNews &news, LinkingRuns &runs,
                 QObject *parent)
    : QObject(parent), m_state(state), m_news(news), m_runs(runs), m_words(state, runs),
      m_tcpClient(new QTcpSocket(this)), m_clock(state), m_gone(m_clock),
      // The marks of this run start far from those of an earlier run, whose
      // late answers a map that keeps its queue may still send.
      m_conversation(-qint64(QRandomGenerator::global()->bounded(1, 1000000000))),
      m_owed(state, m_words, *this),
      m_intake(state, *this, window, news, runs, *m_tcpClient, m_conversation, m_owed, *this),
      m_waitShown(state, news)
{
    m_clock.SetTurned([this] { m_waitShown.Turned(); });
    m_tcpClient->setObjectName("tcpClient");
    connect(m_tcpClient, &QTcpSocket::connected, this, &MapLink::tcpClient_Connect);
    connect(m_tcpClient, &QTcpSocket::disconnected, this, &MapLink::tcpClient_Close);
    connect(m_tcpClient, &QTcpSocket::bytesWritten, this, &MapLink::tcpClient_SendComplete);
    connect(m_tcpClient, &QTcpSocket::errorOccurred, this, &MapLink::tcpClient_Error);
    connect(m_tcpClient, &QTcpSocket::readyRead, this, &MapLink::tcpClient_DataArrival);
}

MapLink::~MapLink()
{
    m_tcpClient->disconnect(this);
}

quint16 MapLink::ListenerPort()
{
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("MARROWBY_MAPLINK_PORT", &ok);
    return ok && port > 0 && port < 65536 ? quint16(port) : quint16(1008);
}

LinkingModel &MapLink::Linking()
{
    return m_state.linkingModel ? *m_state.linkingModel : m_noModel;
}

bool MapLink::IsConnected() const
{
    return m_tcpClient->state() == QAbstractSocket::ConnectedState;
}

// One attempt with one limit: an attempt under way is never started again
// inside itself (a reply handled meanwhile waits until the CONNECT is sent),
// and an attempt that does not complete in time is given up, so that no
// connection the link did not greet with CONNECT is ever used.
void MapLink::ConnectToArcmap()
{
    try {
        if (Linking().Model() == 0)
            return;
        if (IsConnected() || m_conversation.Connecting())
            return;
        m_conversation.On(MapLinkConversation::Event::ConnectStarted);
        const auto done = qScopeGuard([this] {
            m_conversation.On(MapLinkConversation::Event::ConnectGivenUp);
            m_intake.HandleRepliesSoon();
        });
        if (m_tcpClient->state() != QAbstractSocket::UnconnectedState)
            m_tcpClient->abort();
        const qint64 start = m_clock.Seconds();
        m_refusalTold = false;
        m_tcpClient->connectToHost(QHostAddress(QHostAddress::LocalHost), ListenerPort());
        while (m_tcpClient->state() == QAbstractSocket::HostLookupState ||
               m_tcpClient->state() == QAbstractSocket::ConnectingState) {
            if (m_clock.Seconds() - start > MapLinkMessage::ConnectLimit)
                break;
            m_clock.PumpEvents();
        }
        if (!IsConnected()) {
            if (m_tcpClient->state() != QAbstractSocket::UnconnectedState)
                m_tcpClient->abort();
            return;
        }
        const ProjectConnection *project = m_state.currentProject.get();
        writeMessage(
            MapLinkMessage::Connect(m_state.stateCode, m_state.county, project ? project->Name() : "",
                                    project ? project->DataSource() : "", project ? project->Schema() : "",
                                    project ? project->UserName() : "", project ? project->Password() : ""));
        if (IsConnected())
            m_conversation.On(MapLinkConversation::Event::Greeted);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.ConnectToArcmap");
    }
}

void MapLink::SendToMRL(const QString &message)
{
    try {
        if (!IsConnected())
            ConnectToArcmap();
        if (!IsConnected() || !m_conversation.Greeted())
            return; // dropped
        const qint64 firstReply = m_intake.NextReply();
        const qint64 write = m_writes + 1;
        if (writeMessage(message))
            m_owed.Sent(message, firstReply, write);
    } catch (...) {
        // A failed send is silent: the message is lost.
    }
}

bool MapLink::writeMessage(const QString &message)
{
    m_sendBusy = true;
    // A message of no bytes is never reported sent; nothing waits for it.
    const bool written = m_tcpClient->write(message.toLatin1()) > 0;
    m_writes += written;
    if (!written)
        m_sendBusy = false;
    while (m_sendBusy)
        m_clock.PumpEvents();
    return written;
}

bool MapLink::SendToMRLWait(const QString &message, int limitSeconds, const QString &notEditableMessage,
                            const QString &command, const QHash<qint64, QString> &pins)
{
    // Replies carry no question: a second question asked while one waits
    // could take the first one's answer, or give it its own.
    if (m_owed.Asking())
        throw ProgramError(ErrorNumber::MapQuestionWaiting,
                           MapLinkServices::QuestionWaitingText(m_owed.WaitingQuestion()));
    MapLinkQuestion question(message, command, limitSeconds);
    question.SetPins(pins);
    try {
        ++m_waitDepth;
        m_owed.Ask(question);
        const auto leave = qScopeGuard([this, &question] {
            --m_waitDepth;
            m_owed.Left(question);
        });
        if (m_gone.Is(question.Command())) {
            // The map went away during this command: the clerk was told once.
            Linking().setReplyStatus(0);
            return true;
        }
        m_gone.End();
        // The clerk sees the wait, getting in step and connecting included,
        // until what the map said by its end is read.
        m_waitShown.Begin(question.Command());
        const auto shown = qScopeGuard([this] { m_waitShown.End(); });
        Linking().setReplyStatus(MapReplyStatus::Waiting);
        // Any question ends a snake link whose wait ran out, the snake link
        // started again too: no word the snake may still get answers it.
        // Only the snake's continuation, once its "snakelinked" was read,
        // asks on the same conversation.
        if ((m_conversation.Ended() && IsConnected()) || m_conversation.SnakeIsLate())
            renewConversation();
        else if (!IsConnected())
            ConnectToArcmap();
        const bool greeted = IsConnected() && m_conversation.Greeted();
        const bool inStep =
            greeted && ((m_conversation.InStep() && m_owed.Unanswered().InStep()) || getInStep(question));
        bool sent = false;
        if (inStep) {
            question.Written(m_intake.NextReply());
            // Handed to the connection, the map may have it, even if the link drops now.
            sent = writeMessage(message);
        }
        const qint64 start = m_clock.Seconds();
        // Without a linking model nothing is sent and the wait keeps its limit.
        const bool waits = sent || Linking().Model() == 0;
        while (waits && !question.Answered() && (!sent || IsConnected()) &&
               m_clock.Seconds() - start <= limitSeconds)
            m_clock.PumpEvents();
        // What was read by the end of the wait still answers: in the round
        // the limit passed, or just before the link dropped.
        if (sent && !question.Answered()) {
            m_intake.ReadBeforeJudging();
            m_intake.GiveWaitingAnswers();
        }
        m_waitShown.End();
        m_owed.AskNoMore();
        // The replies that waited for the question's end.
        m_intake.HandleRepliesSoon();
        Linking().setReplyStatus(question.Status());
        if (!question.Answered())
            unanswered(question, sent, greeted);
        if (question.Status() != MapReplyStatus::NotEditable)
            return true;
        if (!notEditableMessage.trimmed().isEmpty())
            modMessaging::ShowInfo(m_state, notEditableMessage);
        return false;
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Function, "modUtilities.SendToMRLWait");
        return false;
    }
}

bool MapLink::getInStep(const MapLinkQuestion &question)
{
    const qint64 start = m_clock.Seconds();
    bool inStep = false;
    // A reply handled meanwhile may send again (a "SELECT" after a map
    // selection): its answer comes after the mark's, so the link gets in step
    // again.
    do {
        const qint64 mark = m_conversation.AskStep();
        if (!writeMessage(MapLinkMessage::Locate({mark})))
            break;
        const qint64 asked = m_writes;
        while (m_conversation.GettingInStep() && IsConnected() &&
               m_clock.Seconds() - start <= question.LimitSeconds())
            m_clock.PumpEvents();
        if (m_conversation.GettingInStep() && IsConnected())
            m_intake.ReadBeforeJudging();
        inStep = m_conversation.InStep() && IsConnected();
        // What the map owed for the commands sent before it came before its "located".
        if (inStep)
            m_owed.Unanswered().InStepAfter(asked);
    } while (inStep && !m_owed.Unanswered().InStep());
    return inStep;
}

void MapLink::unanswered(const MapLinkQuestion &question, bool sent, bool greeted)
{
    if (Linking().Model() == 0)
        return;
    if (!IsConnected()) {
        // A refused connection has told the clerk already; a question the map
        // had names the parcels to check.
        if (!m_refusalTold || sent)
            tellNotRunning(sent ? WentAwayText(question.Command(), m_words.PinsOf(question)) : QString());
        m_refusalTold = false;
        m_gone.Mark(question.Command());
        return;
    }
    if (!greeted) {
        tellNotRunning();
        m_gone.Mark(question.Command());
        return;
    }
    if (m_conversation.OutOfStep()) {
        // The map answered at once, as found, the mark it cannot hold: no
        // wait ran out. The command asks no more; the clerk is told once.
        modMessaging::ShowInfo(m_state, OutOfStepText(question.Command()));
        m_gone.Mark(question.Command());
        return;
    }
    ++m_waitsRunOut;
    if (sent && question.AnsweredLate()) {
        m_conversation.On(MapLinkConversation::Event::SnakeLate);
        return;
    }
    // Whatever the map says from now on (the question's late word, or the
    // getting in step's "located" when the question was not sent) must reach
    // no later question: the conversation is opened afresh first.
    m_conversation.On(MapLinkConversation::Event::WaitRanOut);
    // A question never written changed nothing on the map: no parcel to check.
    modMessaging::ShowInfo(m_state, sent ? NotAnsweredText(question.Command(), m_words.PinsOf(question))
                                         : NotSentText(question.Command()));
}

void MapLink::renewConversation()
{
    m_conversation.On(MapLinkConversation::Event::Renewed);
    // What the old conversation said up to now is still its own; a line it
    // was still saying is cut short.
    if (IsConnected())
        m_intake.ReadBeforeJudging();
    m_intake.DropCutLine();
    m_intake.HandleRepliesSoon();
    m_tcpClient->abort();
    m_owed.Unanswered().ConversationEnded();
    ConnectToArcmap();
    // What waited on the old conversation ends; the clerk is told whether the
    // map was connected afresh or is not connected.
    emit m_news.ConversationRenewed(IsConnected() && m_conversation.Greeted());
}

void MapLink::AfterQuestion(std::function<void()> then)
{
    m_owed.AfterQuestion(std::move(then));
}

QString MapLink::WaitingQuestion() const
{
    return m_owed.WaitingQuestion();
}

bool MapLink::MayAsk()
{
    if (!m_owed.Asking())
        return true;
    modMessaging::ShowInfo(m_state, MapLinkServices::QuestionWaitingText(m_owed.WaitingQuestion()));
    return false;
}

void MapLink::StatusArrived(const MapLinkReply &reply, const ReplyWords::Row &row, long status)
{
    if (m_intake.TakeAnswerGiven())
        return;
    if (m_owed.Answer(reply, row, status))
        Linking().setReplyStatus(status);
}

void MapLink::DisconnectFromArcmap()
{
    // Closed by the program: nothing that waits on the conversation is told.
    m_conversation.On(MapLinkConversation::Event::Dropped);
    m_owed.Unanswered().ConversationEnded();
    if (m_tcpClient->state() != QAbstractSocket::UnconnectedState)
        m_tcpClient->abort();
    UpdateArcmapConnectionStatus();
}

QString MapLink::GetLinkingModelInfoText()
{
    return MapLinkWords::LinkingModelText(Linking().Model());
}

void MapLink::UpdateArcmapConnectionStatus()
{
    const QString text = GetLinkingModelInfoText();
    if (IsConnected()) {
        emit m_news.ConnectionPictureChanged("ArcOn");
        emit m_news.ConnectToolsChanged(false, true);
        emit m_news.GridCaptionChanged(text);
    } else {
        emit m_news.ConnectionPictureChanged("ArcOff");
        emit m_news.ConnectToolsChanged(true, false);
        emit m_news.GridCaptionChanged(text + "    |    Geodatabase Type: Not Connected To " +
                                       m_state.productTitle + " Listener");
    }
}

void MapLink::tcpClient_Connect()
{
    UpdateArcmapConnectionStatus();
}

void MapLink::tcpClient_Close()
{
    m_sendBusy = false;
    // The program's own closes (Disconnect, a renewal, a new attempt) have
    // left the conversation already.
    const bool wentAway = m_conversation.Greeted();
    m_conversation.On(MapLinkConversation::Event::Dropped); // the next connection starts a new one
    // No answer of the ended conversation can come on another.
    m_owed.Unanswered().ConversationEnded();
    m_intake.DropCutLine();
    UpdateArcmapConnectionStatus();
    // The map went away: no answer the link queue or a late snake link waits
    // for can come on this conversation, so they end now, telling the clerk
    // what to check, rather than connecting again for their next command.
    if (wentAway)
        emit m_news.ConversationRenewed(false);
}

void MapLink::tcpClient_SendComplete(qint64)
{
    if (m_tcpClient->bytesToWrite() == 0)
        m_sendBusy = false;
}

void MapLink::tcpClient_Error(QAbstractSocket::SocketError error)
{
    m_sendBusy = false;
    if (error != QAbstractSocket::ConnectionRefusedError)
        return;
    // The question that connected tells no more.
    m_refusalTold = true;
    tellNotRunning();
    UpdateArcmapConnectionStatus();
}

void MapLink::tellNotRunning(const QString &more)
{
    modMessaging::ShowInfo(m_state, MapLinkWords::NotRunningText(m_state.productTitle, more),
                           "Not Connected");
}

void MapLink::tcpClient_DataArrival()
{
    m_intake.DataArrived();
}

bool MapLink::Answers(const QString &command, const QString &word)
{
    const ReplyWords::Row *row = ReplyWords::Find(word);
    return row && row->Answers(command);
}

void MapLink::ProcessDataArrival(const QString &line)
{
    m_intake.ProcessLine(line);
}

void MapLink::HoldReplies(bool hold)
{
    m_intake.HoldReplies(hold);
}
