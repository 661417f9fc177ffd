#include "maplink/MapLink.h"
#include "maplink/MapLinkReply.h"

#include "maplink/MapLinkMessage.h"
#include "maplink/MapLinkWindow.h"
#include "platform/MapReplyStatus.h"
#include "maplink/ReplyDispatcher.h"

#include "platform/ProgramError.h"
#include "platform/ProjectConnection.h"
#include "base/RegisterHold.h"
#include "base/ErrorBoundary.h"
#include "base/ErrorText.h"
#include "base/ProgramState.h"
#include "base/modMessaging.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QHostAddress>
#include <QScopeGuard>
#include <QTcpSocket>

#include <exception>

MapLink::MapLink(ProgramState &state, MapLinkWindow &window, QObject *parent)
    : QObject(parent), m_state(state), m_window(window), m_tcpClient(new QTcpSocket(this)),
      m_dispatcher(std::make_unique<ReplyDispatcher>(state, *this, window))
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
    SetSecondLength(1000);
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

void MapLink::SetSecondLength(int ms)
{
    m_secondLength = qMax(1, ms);
    // Wakes the waits often enough to see their clock pass.
    m_heartbeat.setInterval(qBound(1, m_secondLength / 10, 50));
}

qint64 MapLink::clockSeconds() const
{
    const qint64 now = m_frozenAtMs >= 0 ? m_frozenAtMs : QDateTime::currentMSecsSinceEpoch();
    return (now + m_clockAheadMs) / m_secondLength;
}

void MapLink::FreezeClock()
{
    if (m_frozenAtMs < 0)
        m_frozenAtMs = QDateTime::currentMSecsSinceEpoch();
}

bool MapLink::IsConnected() const
{
    return m_tcpClient->state() == QAbstractSocket::ConnectedState;
}

void MapLink::pumpEvents()
{
    if (m_waits++ == 0)
        m_heartbeat.start();
    // A command holding the register waits here: what runs meanwhile is not its own.
    RegisterHold::Away away(*m_state.registerHold);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (--m_waits == 0)
        m_heartbeat.stop();
}

void MapLink::ConnectToArcmap()
{
    try {
        if (Linking().Model() == 0)
            return;
        if (IsConnected())
            return;
        if (m_tcpClient->state() != QAbstractSocket::UnconnectedState)
            m_tcpClient->abort();
        const qint64 start = clockSeconds();
        m_owedReplies.clear();
        m_tcpClient->connectToHost(QHostAddress(QHostAddress::LocalHost), ListenerPort());
        while (m_tcpClient->state() == QAbstractSocket::HostLookupState ||
               m_tcpClient->state() == QAbstractSocket::ConnectingState) {
            if (clockSeconds() - start > MapLinkMessage::ConnectLimit)
                break;
            pumpEvents();
        }
        if (!IsConnected())
            return;
        const ProjectConnection *project = m_state.currentProject.get();
        SendToMRL(
            MapLinkMessage::Connect(m_state.stateCode, m_state.county, project ? project->Name() : "",
                                    project ? project->DataSource() : "", project ? project->Schema() : "",
                                    project ? project->UserName() : "", project ? project->Password() : ""));
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.ConnectToArcmap");
    }
}

void MapLink::SendToMRL(const QString &message)
{
    try {
        if (!IsConnected())
            ConnectToArcmap();
        if (!IsConnected())
            return; // dropped
        m_sendBusy = true;
        // A message of no bytes is never reported sent; nothing waits for it.
        if (m_tcpClient->write(message.toLatin1()) <= 0)
            m_sendBusy = false;
        while (m_sendBusy)
            pumpEvents();
    } catch (...) {
        // A failed send is silent: the message is lost.
    }
}

bool MapLink::SendToMRLWait(const QString &message, int limitSeconds, const QString &notEditableMessage)
{
    try {
        Linking().setReplyStatus(MapReplyStatus::Waiting);
        const qint64 start = clockSeconds();
        ++m_waitDepth;
        const auto leave = qScopeGuard([this] { --m_waitDepth; });
        SendToMRL(message);
        const bool sent = IsConnected();
        while (clockSeconds() - start <= limitSeconds) {
            pumpEvents();
            if (Linking().ReplyStatus() != MapReplyStatus::Waiting)
                break;
        }
        // Replies carry no parcel: the answer of a wait that gave up may
        // still come, and is then not taken for a later command's.
        if (sent && IsConnected() && Linking().ReplyStatus() == MapReplyStatus::Waiting)
            m_owedReplies << message.section(QLatin1Char('|'), 0, 0);
        if (Linking().ReplyStatus() != MapReplyStatus::NotEditable)
            return true;
        if (!notEditableMessage.trimmed().isEmpty())
            modMessaging::ShowInfo(m_state, notEditableMessage);
        return false;
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Function, "modUtilities.SendToMRLWait");
        return false;
    }
}

void MapLink::DisconnectFromArcmap()
{
    m_owedReplies.clear();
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
    m_owedReplies.clear(); // a new connection owes nothing
    UpdateArcmapConnectionStatus();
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
    const QString title = m_state.productTitle;
    modMessaging::ShowInfo(m_state,
                           title +
                               " Listener does not appear to be running inside of ArcMap, however you can "
                               "continue to work in " +
                               title + ".\r\n\r\nYou can connect to ArcMap at anytime by verifying that " +
                               title +
                               " Listener is running inside of ArcMap and then going to File > Connect.",
                           "Not Connected");
    UpdateArcmapConnectionStatus();
}

// Only reads: the lines go to the queue of replies, which is handled once
// this handler has returned. A socket does not announce new data again while
// its data-arrival handler runs, so a reply handled in here that shows a box
// or waits would keep every later reply unread.
void MapLink::tcpClient_DataArrival()
{
    try {
        m_replies << m_lines.Append(QString::fromLatin1(m_tcpClient->readAll()));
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

void MapLink::dispatchKeptLine()
{
    const QString line = m_lines.Flush();
    if (line.isEmpty())
        return;
    m_replies << line;
    handleRepliesSoon();
}

void MapLink::handleRepliesSoon()
{
    if (m_repliesPosted || m_replies.isEmpty())
        return;
    m_repliesPosted = true;
    QMetaObject::invokeMethod(this, &MapLink::handleReplies, Qt::QueuedConnection);
}

// Each queued line is taken once, in order. A box or a wait inside a handler
// turns the event loop, where newer lines are read and handled by a nested
// call, so the map link never stands still behind a box.
void MapLink::handleReplies()
{
    m_repliesPosted = false;
    while (!m_replies.isEmpty()) {
        const QString line = m_replies.takeFirst();
        // Should this line's handler turn the event loop, the rest are
        // handled there.
        handleRepliesSoon();
        ProcessDataArrival(line);
    }
}

bool MapLink::IsReplyStatusWord(const QString &word)
{
    return word == "success" || word == "failed" || word == "noteditable" || word == "editable";
}

bool MapLink::Answers(const QString &command, const QString &word)
{
    if (command.compare("VERIFYEDITSTATE", Qt::CaseInsensitive) == 0)
        return word == "editable" || word == "noteditable";
    return word == "success" || word == "failed" || word == "noteditable";
}

void MapLink::ProcessDataArrival(const QString &line)
{
    // The oldest command whose wait ran out is answered first: a status it
    // can give is its late answer, credited to no later command.
    if (!m_owedReplies.isEmpty()) {
        const QString word = MapLinkReply::Parse(line).word;
        if (IsReplyStatusWord(word) && Answers(m_owedReplies.first(), word)) {
            m_owedReplies.removeFirst();
            return;
        }
    }
    if (m_holdReplies) {
        if (!IsReplyStatusWord(MapLinkReply::Parse(line).word)) {
            m_heldReplies << line;
            return;
        }
    }
    dispatch(line);
}

void MapLink::HoldReplies(bool hold)
{
    m_holdReplies = hold;
    while (!m_holdReplies && !m_heldReplies.isEmpty())
        dispatch(m_heldReplies.takeFirst());
}

// The boxes a reply raises stand without holding up the map link.
void MapLink::dispatch(const QString &line)
{
    Prompter *const prompter = m_state.prompter;
    if (!prompter || prompter == &m_replyPrompter) {
        m_dispatcher->ProcessDataArrival(line);
        return;
    }
    m_replyPrompter.SetInner(prompter);
    m_state.prompter = &m_replyPrompter;
    const auto restore = qScopeGuard([&] { m_state.prompter = prompter; });
    m_dispatcher->ProcessDataArrival(line);
}
