#include "maplink/ReplyIntake.h"

#include "maplink/AnswersOwed.h"
#include "maplink/MapLinkConversation.h"
#include "maplink/MapLinkPort.h"
#include "maplink/ReplyDispatcher.h"
#include "platform/db/QueryRows.h"
#include "platform/system/ProgramError.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/modMessaging.h"
#include "base/sql/ProjectSql.h"
#include "base/state/ProgramState.h"
#include "platform/ui/StandingBox.h"

#include <QObject>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTcpSocket>

#include <climits>
#include <exception>
#include <utility>

ReplyIntake::ReplyIntake(ProgramState &state, MapLinkPort &port, MapLinkWindow &window, MapLinkNews &news,
                         LinkingRuns &runs, QTcpSocket &socket, MapLinkConversation &conversation,
                         AnswersOwed &owed, QObject &context)
    : m_state(state), m_port(port), m_socket(socket), m_conversation(conversation), m_owed(owed),
      m_context(context), m_dispatcher(std::make_unique<ReplyDispatcher>(state, port, window, news, runs))
{
    m_linePause.setSingleShot(true);
    m_linePause.setInterval(100);
    QObject::connect(&m_linePause, &QTimer::timeout, &m_context, [this] { dispatchKeptLine(); });
    // The replies that waited for a box are handled once it is answered.
    StandingBox::WhenAllAnswered(this, [this] { HandleRepliesSoon(); });
}

ReplyIntake::~ReplyIntake()
{
    StandingBox::Forget(this);
}

// Only reads: the lines go to the queue of replies, which is handled once
// this handler has returned. A socket does not announce new data again while
// its data-arrival handler runs, so a reply handled in here that shows a box
// or waits would keep every later reply unread.
void ReplyIntake::DataArrived()
{
    try {
        readReplies();
    } catch (const ProgramError &e) {
        // A listener that never ends its line is refused.
        m_linePause.stop();
        m_port.DisconnectFromArcmap();
        ErrorBoundary::Report(m_state, e, "frmStart.tcpClient_DataArrival",
                              {.form = ErrorBoundary::Form::Short});
        return;
    }
    if (m_lines.HasPending())
        m_linePause.start();
    else
        m_linePause.stop();
    HandleRepliesSoon();
}

void ReplyIntake::readReplies()
{
    for (const QString &line : m_lines.Append(QString::fromLatin1(m_socket.readAll())))
        queueReply(line);
}

void ReplyIntake::ReadBeforeJudging()
{
    // What the map has sent by now is read now, not in a later round of the
    // event loop: its data arrival reads it.
    if (m_socket.state() == QAbstractSocket::ConnectedState && m_socket.waitForReadyRead(0))
        return;
    if (m_socket.bytesAvailable() > 0)
        DataArrived();
}

void ReplyIntake::DropCutLine()
{
    m_linePause.stop();
    m_lines.Discard();
}

qint64 ReplyIntake::NextReply() const
{
    return m_readSerial + (m_lines.HoldsText() ? 1 : 0);
}

bool ReplyIntake::TakeAnswerGiven()
{
    return std::exchange(m_answerGiven, false);
}

void ReplyIntake::dispatchKeptLine()
{
    const QString line = m_lines.Flush();
    if (line.isEmpty())
        return;
    queueReply(line);
    HandleRepliesSoon();
}

ReplyIntake::QueuedReply ReplyIntake::readLine(const QString &line)
{
    QueuedReply queued = QueuedReply::Of(line, m_readSerial++);
    // A getting in step's answer, this one's or an older one's, is the
    // link's own: it answers no question and no handler runs for it.
    if (m_conversation.TakeStepAnswer(queued.reply, m_owed.Unanswered().LocateOwed())) {
        queued.stepAnswer = true;
        return queued;
    }
    m_owed.Pay(queued);
    // The late snake link has its answer: it says no more.
    if (queued.reply.word == QLatin1String("snakelinked"))
        m_conversation.SnakeAnswered();
    return queued;
}

void ReplyIntake::queueReply(const QString &line)
{
    const QueuedReply queued = readLine(line);
    if (!queued.stepAnswer)
        m_replies.Push(queued);
}

void ReplyIntake::HandleRepliesSoon()
{
    if (m_repliesPosted || m_replies.IsEmpty())
        return;
    m_repliesPosted = true;
    QMetaObject::invokeMethod(
        &m_context, [this] { handleReplies(); }, Qt::QueuedConnection);
}

// Each queued line is handled in its turn, to its end, one line a turn of
// the event loop.
void ReplyIntake::handleReplies()
{
    m_repliesPosted = false;
    // The connection being made hears nothing before its CONNECT; the
    // attempt's end handles the replies.
    if (m_conversation.Connecting())
        return;
    if (m_replyNesting > 0) {
        GiveWaitingAnswers();
        return;
    }
    refuseSelectionFlood();
    if (m_replies.IsEmpty())
        return;
    // One box at a time: while a box stands, a reply that would select
    // parcels or ask the clerk waits until it is answered (its answer given
    // now, as under a wait), and then until the question the answer led to
    // (a save's) has its own; the others are handled in their turn.
    const bool boxStands = StandingBox::Any();
    if (boxStands)
        GiveWaitingAnswers();
    QueuedReply reply;
    if (!m_replies.TakeFirstBesideBox(boxStands, m_owed.Asking() != nullptr, reply))
        return;
    m_replies.Handled(reply);
    handleInTurn(reply);
    HandleRepliesSoon();
}

void ReplyIntake::handleInTurn(const QueuedReply &reply)
{
    m_deepestReplyNesting = qMax(m_deepestReplyNesting, ++m_replyNesting);
    const auto leave = qScopeGuard([this] { --m_replyNesting; });
    processReply(reply);
}

void ReplyIntake::GiveWaitingAnswers()
{
    m_replies.GiveWaitingAnswers(
        [this](const QueuedReply &reply) { handleInTurn(reply); },
        [this](const QueuedReply &reply) { m_port.StatusArrived(reply.reply, *reply.row, reply.status); });
}

// More selections waiting at once than the register has parcels is no
// clerk's doing on the map: they are dropped with one message.
void ReplyIntake::refuseSelectionFlood()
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
long ReplyIntake::registerParcels() const
{
    try {
        const ProjectSql project(m_state);
        QSqlQuery count = project.Select(project.Statement("SELECT COUNT(*) FROM {tblParcels}"));
        return QueryRows::Next(count) ? long(qMin<qint64>(count.value(0).toLongLong(), LONG_MAX)) : 0L;
    } catch (const std::exception &) {
        return LONG_MAX;
    }
}

void ReplyIntake::ProcessLine(const QString &line)
{
    const QueuedReply queued = readLine(line);
    if (!queued.stepAnswer)
        processReply(queued);
}

void ReplyIntake::processReply(const QueuedReply &reply)
{
    if (m_holdReplies && !reply.bareStatus) {
        // It answers its question now and acts once the hold ends.
        QueuedReply held = reply;
        if (held.answer && !std::exchange(held.answerGiven, true))
            m_port.StatusArrived(held.reply, *held.row, held.status);
        m_heldReplies << held;
        return;
    }
    dispatch(reply);
}

void ReplyIntake::HoldReplies(bool hold)
{
    m_holdReplies = hold;
    while (!m_holdReplies && !m_heldReplies.isEmpty())
        handleInTurn(m_heldReplies.takeFirst());
}

// The boxes a reply raises stand without holding up the map link. A reply
// whose answer was given ahead of its turn answers nothing again.
void ReplyIntake::dispatch(const QueuedReply &reply)
{
    m_answerGiven = reply.answerGiven;
    const auto given = qScopeGuard([this] { m_answerGiven = false; });
    withReplyPrompter([&] { m_dispatcher->Dispatch(reply.reply, reply.row); });
}

void ReplyIntake::withReplyPrompter(const std::function<void()> &show)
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
