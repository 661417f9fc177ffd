#pragma once

// The map listener stand-in: a TCP server on 127.0.0.1 that speaks the
// map-link protocol and answers from its own small map. Tests run it
// in-process; marrowby-maplistener runs it for people. It logs every command
// it receives (never the CONNECT password) and can be told to refuse
// connections, stall, answer "noteditable" or "failed" to everything, push a
// map selection or a "disconnect", and cut or join its replies.

#include "ListenerAnswers.h"
#include "ListenerMap.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QTcpServer;
class QTcpSocket;
class QTimer;

class MapListener : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        Normal,      // answer from the map
        Stall,       // answer nothing
        NotEditable, // answer "noteditable" wherever an answer is due
        Failed       // answer "failed" wherever an answer is due
    };

    // How the map orders its work. AsAnswered: each answer goes out as soon
    // as it is ready (an answer held back does not hold the others).
    // InOrder: answers go out in the order asked; one held back holds every
    // later one until CatchUp, and a connection's answers go with it.
    // OneQueue: the same, with one queue across connections: CatchUp writes
    // every answer on the connection open then, whoever asked.
    enum class Order { AsAnswered, InOrder, OneQueue };

    explicit MapListener(QObject *parent = nullptr);
    ~MapListener() override;

    // The port the program and the stand-in use: MARROWBY_MAPLINK_PORT, else 1008.
    static quint16 DefaultPort();
    // Starts listening on 127.0.0.1; port 0 takes a free port.
    bool Listen(quint16 port = 0);
    quint16 Port() const { return m_port; }
    // While refusing, the port is closed, so connecting is refused; open
    // connections are dropped.
    void SetRefusing(bool refusing);
    // The map program ended and was started again: open connections are
    // dropped, what it held is forgotten, and it listens again.
    void Restart();
    void SetMode(Mode mode) { m_mode = mode; }
    Mode GetMode() const { return m_mode; }
    void SetOrder(Order order) { m_order = order; }
    Order GetOrder() const { return m_order; }
    // The word the map answers CONNECT with ("success", "failed", ...);
    // empty, as by default, answers nothing.
    void SetConnectAnswer(const QString &word) { m_connectAnswer = word; }

    ListenerMap &Map() { return m_map; }
    ListenerAnswers &Answers() { return m_answers; }

    // Every command received, in order; the CONNECT password is masked.
    QStringList Log() const { return m_log; }
    void ClearLog() { m_log.clear(); }
    int ConnectionCount() const { return int(m_clients.size()); }

    // Sent to every connected program at once. A pushed selection is not
    // kept for a later "SELECT" (set Map().selection for that).
    void PushSelection(const QStringList &items, bool pins);
    void PushDisconnect();
    void SendRaw(const QByteArray &bytes);
    // Closes every open connection.
    void DropConnections();

    // The next reply is written in two parts, the second after a pause.
    void SplitNextReply(int at, int pauseMs = 50);
    // The next replies are held until this many are due, then written at once.
    void JoinNextReplies(int count);
    // Writes the answers held back (ListenerAnswers::Scripted::Held, and in
    // order the answers behind them), in order, each on the connection that
    // asked if it is still open (OneQueue: on the connection open now).
    void CatchUp();
    int HeldAnswers() const { return int(m_heldAnswers.size()); }

    // The most a connection may send without a pause (8 MiB); a client that
    // sends more is disconnected.
    void SetMaxBuffered(qint64 bytes) { m_maxBuffered = bytes; }

    // Masks the password of a CONNECT command for the log.
    static QString LogText(const ListenerCommand &command);

signals:
    void commandReceived(const QString &logged);
    void replySent(const QString &text);

private:
    struct Client {
        QByteArray buffer;
        QTimer *quiet = nullptr;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void handleBuffered(QTcpSocket *socket);
    void handle(QTcpSocket *socket, const ListenerCommand &command);
    QStringList answersFor(const ListenerCommand &command);
    void reply(QTcpSocket *socket, const QString &line);
    void write(QTcpSocket *socket, const QByteArray &bytes);
    void forget(QTcpSocket *socket);
    // Whether the answers of a command wait behind earlier ones.
    bool holdsInOrder() const { return m_order != Order::AsAnswered && !m_heldAnswers.isEmpty(); }

    QTcpServer *m_server;
    quint16 m_port = 0;
    Mode m_mode = Mode::Normal;
    Order m_order = Order::AsAnswered;
    QString m_connectAnswer;
    // The connection opened last (OneQueue answers there).
    QPointer<QTcpSocket> m_newest;
    ListenerMap m_map;
    ListenerAnswers m_answers{m_map};
    QStringList m_log;
    QHash<QTcpSocket *, Client> m_clients;

    qint64 m_maxBuffered = 8 * 1024 * 1024;
    int m_splitAt = -1;
    int m_splitPauseMs = 50;
    bool m_holding = false;
    QByteArray m_held;
    int m_joinCount = 0;
    QByteArray m_joined;
    struct HeldAnswer {
        // Null once the connection is gone (a new one may take its address).
        QPointer<QTcpSocket> socket;
        QString line;
    };
    QList<HeldAnswer> m_heldAnswers;
};
