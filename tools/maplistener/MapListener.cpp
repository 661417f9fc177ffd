/*
 * Runs the TCP side of the listener: bytes gather in a client's buffer until it is quiet, then
 * handleBuffered cuts them into commands. For each one, handle logs it, gets answer lines from
 * answersFor and sends, holds or drops them as the script and the order say. Lines leave through
 * reply, which may join them, and write, which may split them. Join, split and held-answer state
 * is one for the whole listener, not one per connection. A socket counts as open only while it is
 * in m_clients.
 */
#include "MapListener.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {
// Text that arrives within this pause after more text belongs to the same
// read: the program's commands carry no terminator.
constexpr int QuietMs = 10;
} // namespace

MapListener::MapListener(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &MapListener::onNewConnection);
}

MapListener::~MapListener()
{
    // Closes the sockets while m_clients still exists; the server is deleted as a child only after
    // the members are gone.
    DropConnections();
}

quint16 MapListener::DefaultPort()
{
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("MARROWBY_MAPLINK_PORT", &ok);
    return ok && port > 0 && port < 65536 ? quint16(port) : quint16(1008);
}

bool MapListener::Listen(quint16 port)
{
    if (!m_server->listen(QHostAddress::LocalHost, port))
        return false;
    // With port 0 the system picks the port; keeping the real one lets SetRefusing reopen the same
    // port.
    m_port = m_server->serverPort();
    return true;
}

void MapListener::Restart()
{
    SetRefusing(true);
    m_heldAnswers.clear();
    SetRefusing(false);
}

void MapListener::SetRefusing(bool refusing)
{
    if (refusing) {
        m_server->close();
        DropConnections();
    } else if (!m_server->isListening()) {
        m_server->listen(QHostAddress::LocalHost, m_port);
    }
}

void MapListener::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // Read in small pieces, so that the bound below is checked as text comes.
        socket->setReadBufferSize(64 * 1024);
        Client client;
        client.quiet = new QTimer(socket);
        client.quiet->setSingleShot(true);
        client.quiet->setInterval(QuietMs);
        connect(client.quiet, &QTimer::timeout, this, [this, socket] { handleBuffered(socket); });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
        m_clients.insert(socket, client);
        m_newest = socket;
    }
}

void MapListener::forget(QTcpSocket *socket)
{
    if (m_clients.remove(socket))
        socket->deleteLater();
}

void MapListener::DropConnections()
{
    const QList<QTcpSocket *> sockets = m_clients.keys();
    m_clients.clear();
    for (QTcpSocket *socket : sockets) {
        // Cut off first, since abort emits disconnected, which would call forget.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void MapListener::onReadyRead(QTcpSocket *socket)
{
    auto it = m_clients.find(socket);
    if (it == m_clients.end())
        return;
    // With a bound of 100, 80 bytes buffered and 30 waiting close the connection; exactly 100 are
    // kept.
    if (it->buffer.size() + socket->bytesAvailable() > m_maxBuffered) {
        // More than any command of the program without a pause: the
        // connection is closed, and the other clients are answered on.
        qWarning("closed a connection that sent more than %lld bytes without a pause", m_maxBuffered);
        m_clients.erase(it);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        return;
    }
    it->buffer += socket->readAll();
    // Each piece restarts the pause, so a command that arrives in parts less than QuietMs apart is
    // handled whole.
    it->quiet->start();
}

void MapListener::handleBuffered(QTcpSocket *socket)
{
    auto it = m_clients.find(socket);
    if (it == m_clients.end())
        return;
    const QString text = QString::fromLatin1(it->buffer);
    // Emptied before handling, and the iterator is not used again: a command may make handle drop
    // every connection.
    it->buffer.clear();
    for (const ListenerCommand &command : ListenerCommand::Split(text))
        handle(socket, command);
}

QString MapListener::LogText(const ListenerCommand &command)
{
    if (command.word != "CONNECT" || command.fields.size() < 7)
        return command.text;
    QStringList fields = command.fields;
    fields[6] = "********";
    // A password that holds a "|" was cut into several fields: "a|b" fills 6 and 7, so everything
    // from 6 on is masked.
    for (int i = 7; i < fields.size(); ++i)
        fields[i] = "********";
    return command.word + "|" + fields.join(QLatin1Char('|'));
}

void MapListener::handle(QTcpSocket *socket, const ListenerCommand &command)
{
    const QString logged = LogText(command);
    m_log << logged;
    emit commandReceived(logged);
    QStringList lines = answersFor(command);
    const ListenerAnswers::Scripted effect = m_answers.TakeEffect();
    if (effect == ListenerAnswers::Scripted::GoAway || effect == ListenerAnswers::Scripted::GoAwayOwing) {
        // Owing, the map keeps the answer in its queue, behind what it held.
        if (effect == ListenerAnswers::Scripted::GoAwayOwing)
            for (const QString &line : lines)
                m_heldAnswers << HeldAnswer{socket, line};
        // This drops the asking connection too, so lines queued above can go out only in OneQueue
        // order, on a newer connection.
        SetRefusing(true);
        return;
    }
    if (effect == ListenerAnswers::Scripted::Twice)
        lines += lines;
    // In either queued order a waiting answer makes this one wait too, even with no effect of its
    // own.
    if (effect == ListenerAnswers::Scripted::Held || holdsInOrder()) {
        for (const QString &line : lines)
            m_heldAnswers << HeldAnswer{socket, line};
        return;
    }
    // A single answer line has become two by now, so the join count is 2 and both leave in one
    // write.
    if (effect == ListenerAnswers::Scripted::Twice)
        JoinNextReplies(int(lines.size()));
    for (const QString &line : lines)
        reply(socket, line);
}

void MapListener::CatchUp()
{
    // The queue is emptied before writing; lines whose target is closed are dropped.
    for (const HeldAnswer &held : std::exchange(m_heldAnswers, {})) {
        QTcpSocket *const to = m_order == Order::OneQueue ? m_newest.data() : held.socket.data();
        if (to && m_clients.contains(to))
            reply(to, held.line);
    }
}

QStringList MapListener::answersFor(const ListenerCommand &command)
{
    // The version and locating change nothing on the map and need no edit
    // session: they are answered in every mode (a script may still silence
    // them).
    if (command.word == "GETVERSION" || command.word == "LOCATE")
        return m_answers.Answer(command);
    // Stands before the mode tests, so a set answer goes out even in Stall.
    if (command.word == "CONNECT" && !m_connectAnswer.isEmpty())
        return {m_connectAnswer};
    if (m_mode == Mode::Stall)
        return {};
    if (m_mode == Mode::Normal)
        return m_answers.Answer(command);
    // Answer only where an answer is due, and leave the map as it is.
    ListenerMap scratch = m_map;
    ListenerAnswers probe(scratch);
    if (probe.Answer(command).isEmpty())
        return {};
    return {m_mode == Mode::NotEditable ? "noteditable" : "failed"};
}

void MapListener::reply(QTcpSocket *socket, const QString &text)
{
    // One reply is one line: a field echoed from a command or set on the map
    // never starts another.
    QString line = text;
    line.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    emit replySent(line);
    const QByteArray bytes = line.toLatin1() + "\r\n";
    if (m_joinCount > 0) {
        m_joined += bytes;
        if (--m_joinCount > 0)
            return;
        write(socket, m_joined);
        m_joined.clear();
        return;
    }
    write(socket, bytes);
}

void MapListener::write(QTcpSocket *socket, const QByteArray &bytes)
{
    // Bytes that come during a pause wait behind the held part, so their order stays.
    if (m_holding) {
        m_held += bytes;
        return;
    }
    // A cut at 4 turns "success" and its line end, 9 bytes, into parts of 4 and 5. A cut beyond
    // these bytes stays set for a longer write.
    if (m_splitAt < 0 || m_splitAt >= bytes.size()) {
        socket->write(bytes);
        socket->flush();
        return;
    }
    socket->write(bytes.left(m_splitAt));
    socket->flush();
    m_held = bytes.mid(m_splitAt);
    m_splitAt = -1;
    m_holding = true;
    QTimer::singleShot(m_splitPauseMs, this, [this, socket] {
        m_holding = false;
        const QByteArray rest = std::exchange(m_held, {});
        if (m_clients.contains(socket)) {
            socket->write(rest);
            socket->flush();
        }
    });
}

void MapListener::SendRaw(const QByteArray &bytes)
{
    // Goes past reply and write: no line end is added, no replySent is emitted, and joins and cuts
    // do not apply.
    for (QTcpSocket *socket : m_clients.keys()) {
        socket->write(bytes);
        socket->flush();
    }
}

void MapListener::PushSelection(const QStringList &items, bool pins)
{
    const QString line = QString(pins ? "pinselected," : "idselected,") + items.join(QLatin1Char(','));
    // Does not wait behind held answers, but a pending join or cut applies.
    for (QTcpSocket *socket : m_clients.keys())
        reply(socket, line);
}

void MapListener::PushDisconnect()
{
    for (QTcpSocket *socket : m_clients.keys())
        reply(socket, "disconnect");
}

void MapListener::SplitNextReply(int at, int pauseMs)
{
    m_splitAt = at;
    m_splitPauseMs = pauseMs;
}

void MapListener::JoinNextReplies(int count)
{
    // A join still under way is replaced, and what it gathered is dropped.
    m_joinCount = count;
    m_joined.clear();
}
