#include "maplink/MapLink.h"
#include "maplink/MapLinkReply.h"

#include "base/text/MapLinkMessage.h"
#include "maplink/ParcelIdList.h"
#include "maplink/MapLinkWindow.h"
#include "maplink/MapLinkWords.h"
#include "platform/db/QueryRows.h"
#include "platform/linking/MapReplyStatus.h"
#include "maplink/ReplyDispatcher.h"
#include "maplink/ReplyWords.h"

#include "platform/system/ProgramError.h"
#include "platform/db/ProjectConnection.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/errors/modMessaging.h"
#include "base/services/MapLinkServices.h"

#include <algorithm>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTcpSocket>

#include <climits>
#include <exception>
#include <utility>

MapLink::MapLink(ProgramState &state, MapLinkWindow &window, QObject *parent)
    : QObject(parent), m_state(state), m_window(window), m_words(state, window),
      m_tcpClient(new QTcpSocket(this)), m_clock(state), m_gone(m_clock),
      m_dispatcher(std::make_unique<ReplyDispatcher>(state, *this, window)),
      // The marks of this run start far from those of an earlier run, whose
      // late answers a map that keeps its queue may still send.
      m_conversation(-qint64(QRandomGenerator::global()->bounded(1, 1000000000)))
{
    m_tcpClient->setObjectName("tcpClient");
    connect(m_tcpClient, &QTcpSocket::connected, this, &MapLink::tcpClient_Connect);
    connect(m_tcpClient, &QTcpSocket::disconnected, this, &MapLink::tcpClient_Close);
    connect(m_tcpClient, &QTcpSocket::bytesWritten, this, &MapLink::tcpClient_SendComplete);
    connect(m_tcpClient, &QTcpSocket::errorOccurred, this, &MapLink::tcpClient_Error);
    connect(m_tcpClient, &QTcpSocket::readyRead, this, &MapLink::tcpClient_DataArrival);
    m_linePause.setSingleShot(true);
    m_linePause.setInterval(100);
    connect(&m_linePause, &QTimer::timeout, this, &MapLink::dispatchKeptLine);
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
            handleRepliesSoon();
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
        // A reply read by now, or the line the link is still reading, came before it.
        const qint64 firstReply = m_readSerial + (m_lines.HoldsText() ? 1 : 0);
        const qint64 write = m_writes + 1;
        if (writeMessage(message))
            oweAnswer(message, firstReply, write);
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
    if (m_asking)
        throw ProgramError(ErrorNumber::MapQuestionWaiting,
                           MapLinkServices::QuestionWaitingText(m_asking->Command()));
    MapLinkQuestion question(message, command, limitSeconds);
    question.SetPins(pins);
    try {
        ++m_waitDepth;
        m_asking = &question;
        const auto leave = qScopeGuard([this, &question] {
            --m_waitDepth;
            if (m_asking == &question)
                m_asking = nullptr;
            if (!m_afterQuestion.empty())
                QMetaObject::invokeMethod(this, &MapLink::runAfterQuestion, Qt::QueuedConnection);
        });
        if (m_gone.Is(question.Command())) {
            // The map went away during this command: the clerk was told once.
            Linking().setReplyStatus(0);
            return true;
        }
        m_gone.End();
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
        const bool inStep = greeted && ((m_conversation.InStep() && m_owed.InStep()) || getInStep(question));
        bool sent = false;
        if (inStep) {
            // A reply read by now, or the line the link is still reading,
            // came before the question.
            question.Written(m_readSerial + (m_lines.HoldsText() ? 1 : 0));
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
            readBeforeJudging();
            giveWaitingAnswers();
        }
        m_asking = nullptr;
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
            readBeforeJudging();
        inStep = m_conversation.InStep() && IsConnected();
        // What the map owed for the commands sent before it came before its "located".
        if (inStep)
            m_owed.InStepAfter(asked);
    } while (inStep && !m_owed.InStep());
    return inStep;
}

void MapLink::oweAnswer(const QString &message, qint64 firstReply, qint64 write)
{
    m_owed.Sent(message, firstReply, write);
}

bool MapLink::Owes(const QString &message) const
{
    return m_owed.Owes(message);
}

QString MapLink::OwedAtClose(const QList<qint64> &snakeParcels)
{
    QList<const MapLinkQuestion *> owed;
    if (m_asking)
        owed << m_asking;
    for (const UnansweredMessages::Owed &sent : m_owed.Messages())
        owed << &sent.sent;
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

void MapLink::payUnwaited(const QueuedReply &queued)
{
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
        readBeforeJudging();
    dropCutLine();
    handleRepliesSoon();
    m_tcpClient->abort();
    m_owed.ConversationEnded();
    ConnectToArcmap();
    // What waited on the old conversation ends; the clerk is told whether the
    // map was connected afresh or is not connected.
    m_window.ConversationRenewed(IsConnected() && m_conversation.Greeted());
}

void MapLink::AfterQuestion(std::function<void()> then)
{
    if (!m_asking) {
        then();
        return;
    }
    m_afterQuestion.push_back(std::move(then));
}

void MapLink::runAfterQuestion()
{
    if (m_asking)
        return; // the end of this wait calls again
    for (const std::function<void()> &then : std::exchange(m_afterQuestion, {}))
        then();
}

QString MapLink::WaitingQuestion() const
{
    return m_asking ? m_asking->Command() : QString();
}

bool MapLink::MayAsk()
{
    if (!m_asking)
        return true;
    modMessaging::ShowInfo(m_state, MapLinkServices::QuestionWaitingText(m_asking->Command()));
    return false;
}

// The one place that decides whose a reply is.
void MapLink::StatusArrived(const MapLinkReply &reply, const ReplyWords::Row &row, long status)
{
    if (std::exchange(m_answerGiven, false))
        return;
    if (!m_asking) {
        if (status != 0)
            Linking().setReplyStatus(status);
        return;
    }
    if (!m_asking->Takes(reply, row, [&] { return namedParcels(row, reply.parameters); }))
        return;
    m_asking->Receive(status);
    if (status != 0)
        Linking().setReplyStatus(status);
    m_asking = nullptr;
}

QList<qint64> MapLink::namedParcels(const ReplyWords::Row &row, const QString &parameters)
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

void MapLink::DisconnectFromArcmap()
{
    // Closed by the program: nothing that waits on the conversation is told.
    m_conversation.On(MapLinkConversation::Event::Dropped);
    m_owed.ConversationEnded();
    if (m_tcpClient->state() != QAbstractSocket::UnconnectedState)
        m_tcpClient->abort();
    UpdateArcmapConnectionStatus();
}

QString MapLink::GetLinkingModelInfoText()
{
    static const char *const names[] = {"None",
                                        "Parcel Point",
                                        "Parcel Polygon",
                                        "Parcel Point and Polygon",
                                        "Parcel Fabric Polygon",
                                        "Parcel Point and Fabric Polygon"};
    const long model = Linking().Model();
    return QString("Linking Model: ") + (model >= 1 && model <= 5 ? names[model] : names[0]);
}

void MapLink::UpdateArcmapConnectionStatus()
{
    const QString text = GetLinkingModelInfoText();
    if (IsConnected()) {
        m_window.SetConnectionPicture("ArcOn");
        m_window.SetConnectToolsEnabled(false, true);
        m_window.SetGridCaption(text);
    } else {
        m_window.SetConnectionPicture("ArcOff");
        m_window.SetConnectToolsEnabled(true, false);
        m_window.SetGridCaption(text + "    |    Geodatabase Type: Not Connected To " + m_state.productTitle +
                                " Listener");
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
    m_owed.ConversationEnded();
    dropCutLine();
    UpdateArcmapConnectionStatus();
    // The map went away: no answer the link queue or a late snake link waits
    // for can come on this conversation, so they end now, telling the clerk
    // what to check, rather than connecting again for their next command.
    if (wentAway)
        m_window.ConversationRenewed(false);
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
    const QString title = m_state.productTitle;
    QString text = title +
                   " Listener does not appear to be running inside of ArcMap, however you can "
                   "continue to work in " +
                   title + ".\r\n\r\nYou can connect to ArcMap at anytime by verifying that " + title +
                   " Listener is running inside of ArcMap and then going to File > Connect.";
    if (!more.isEmpty())
        text += "\r\n\r\n" + more;
    modMessaging::ShowInfo(m_state, text, "Not Connected");
}

// Only reads: the lines go to the queue of replies, which is handled once
// this handler has returned. A socket does not announce new data again while
// its data-arrival handler runs, so a reply handled in here that shows a box
// or waits would keep every later reply unread.
void MapLink::tcpClient_DataArrival()
{
    try {
        readReplies();
    } catch (const ProgramError &e) {
        // A listener that never ends its line is refused.
        m_linePause.stop();
        DisconnectFromArcmap();
        ErrorBoundary::Report(m_state, e, "frmStart.tcpClient_DataArrival",
                              {.form = ErrorBoundary::Form::Short});
        return;
    }
    if (m_lines.HasPending())
        m_linePause.start();
    else
        m_linePause.stop();
    handleRepliesSoon();
}

void MapLink::readReplies()
{
    for (const QString &line : m_lines.Append(QString::fromLatin1(m_tcpClient->readAll())))
        queueReply(line);
}

void MapLink::readBeforeJudging()
{
    // What the map has sent by now is read now, not in a later round of the
    // event loop: its data arrival reads it.
    if (IsConnected() && m_tcpClient->waitForReadyRead(0))
        return;
    if (m_tcpClient->bytesAvailable() > 0)
        tcpClient_DataArrival();
}

void MapLink::dropCutLine()
{
    m_linePause.stop();
    m_lines.Discard();
}

void MapLink::dispatchKeptLine()
{
    const QString line = m_lines.Flush();
    if (line.isEmpty())
        return;
    queueReply(line);
    handleRepliesSoon();
}

MapLink::QueuedReply MapLink::readLine(const QString &line)
{
    QueuedReply queued = QueuedReply::Of(line, m_readSerial++);
    // A getting in step's answer, this one's or an older one's, is the
    // link's own: it answers no question and no handler runs for it.
    if (m_conversation.TakeStepAnswer(queued.reply, m_owed.LocateOwed())) {
        queued.stepAnswer = true;
        return queued;
    }
    payUnwaited(queued);
    // The late snake link has its answer: it says no more.
    if (queued.reply.word == QLatin1String("snakelinked"))
        m_conversation.SnakeAnswered();
    return queued;
}

void MapLink::queueReply(const QString &line)
{
    const QueuedReply queued = readLine(line);
    if (!queued.stepAnswer)
        m_replies.Push(queued);
}

void MapLink::handleRepliesSoon()
{
    if (m_repliesPosted || m_replies.IsEmpty())
        return;
    m_repliesPosted = true;
    QMetaObject::invokeMethod(this, &MapLink::handleReplies, Qt::QueuedConnection);
}

// Each queued line is handled in its turn, to its end, one line a turn of
// the event loop. A handler that turns the event loop itself (a wait, a
// question) lets the later lines be read meanwhile, but not handled: only
// the reply statuses they set are, which a wait needs to end. So a burst of
// any size leaves the stack as it found it, and the replies keep their order.
void MapLink::handleReplies()
{
    m_repliesPosted = false;
    // The connection being made hears nothing before its CONNECT; the
    // attempt's end handles the replies.
    if (m_conversation.Connecting())
        return;
    if (m_replyNesting > 0) {
        giveWaitingAnswers();
        return;
    }
    refuseSelectionFlood();
    if (m_replies.IsEmpty())
        return;
    const QueuedReply reply = m_replies.TakeFirst();
    m_replies.Handled(reply);
    handleInTurn(reply);
    handleRepliesSoon();
}

void MapLink::handleInTurn(const QueuedReply &reply)
{
    m_deepestReplyNesting = qMax(m_deepestReplyNesting, ++m_replyNesting);
    const auto leave = qScopeGuard([this] { --m_replyNesting; });
    processReply(reply);
}

// Under a handler: a bare reply status is handled now (it does nothing but
// answer); a reply that also acts gives its answer now and acts in its turn.
void MapLink::giveWaitingAnswers()
{
    m_replies.GiveWaitingAnswers(
        [this](const QueuedReply &reply) { handleInTurn(reply); },
        [this](const QueuedReply &reply) { StatusArrived(reply.reply, *reply.row, reply.status); });
}

// More selections waiting at once than the register has parcels is no
// clerk's doing on the map: they are dropped with one message.
void MapLink::refuseSelectionFlood()
{
    const int dropped = m_replies.DropSelectionFlood([this] { return registerParcels(); });
    if (dropped == 0)
        return;
    withReplyPrompter([&] {
        modMessaging::ShowInfo(m_state, QStringLiteral("The map sent %1 selections at once, more than the %2 "
                                                       "parcels of the register; they are not shown.")
                                            .arg(dropped)
                                            .arg(m_replies.SelectionBound()));
    });
}

// The parcels of the register; without a register to count, no bound.
long MapLink::registerParcels() const
{
    try {
        const ProjectSql project(m_state);
        QSqlQuery count = project.Select(project.Statement("SELECT COUNT(*) FROM {tblParcels}"));
        return QueryRows::Next(count) ? long(qMin<qint64>(count.value(0).toLongLong(), LONG_MAX)) : 0L;
    } catch (const std::exception &) {
        return LONG_MAX;
    }
}

bool MapLink::Answers(const QString &command, const QString &word)
{
    const ReplyWords::Row *row = ReplyWords::Find(word);
    return row && row->Answers(command);
}

void MapLink::ProcessDataArrival(const QString &line)
{
    const QueuedReply queued = readLine(line);
    if (!queued.stepAnswer)
        processReply(queued);
}

void MapLink::processReply(const QueuedReply &reply)
{
    if (m_holdReplies && !reply.bareStatus) {
        // It answers its question now and acts once the hold ends.
        QueuedReply held = reply;
        if (held.answer && !std::exchange(held.answerGiven, true))
            StatusArrived(held.reply, *held.row, held.status);
        m_heldReplies << held;
        return;
    }
    dispatch(reply);
}

void MapLink::HoldReplies(bool hold)
{
    m_holdReplies = hold;
    while (!m_holdReplies && !m_heldReplies.isEmpty())
        handleInTurn(m_heldReplies.takeFirst());
}

// The boxes a reply raises stand without holding up the map link. A reply
// whose answer was given ahead of its turn answers nothing again.
void MapLink::dispatch(const QueuedReply &reply)
{
    m_answerGiven = reply.answerGiven;
    const auto given = qScopeGuard([this] { m_answerGiven = false; });
    withReplyPrompter([&] { m_dispatcher->Dispatch(reply.reply, reply.row); });
}

void MapLink::withReplyPrompter(const std::function<void()> &show)
{
    Prompter *const prompter = m_state.prompter;
    if (!prompter || prompter == &m_replyPrompter) {
        show();
        return;
    }
    m_replyPrompter.SetInner(prompter);
    m_state.prompter = &m_replyPrompter;
    const auto restore = qScopeGuard([&] { m_state.prompter = prompter; });
    show();
}
