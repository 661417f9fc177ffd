#pragma once

// A TCP relay on a thread of its own between the program and a database
// server: the program speaks to the relay's port as if it were the server.
// It lets a test take the server away for the program alone (the test
// server is shared) and bring it back on the same port, and names the
// program's sessions on the server (the relay's own ports towards it).
//
//   ServerProxy proxy("127.0.0.1", 5432);
//   source.replace("port=5432", "port=" + QString::number(proxy.Port()));
//   proxy.Stop();   // every connection cut, none accepted: the server is down
//   proxy.Start();  // it is back

#include <QHostAddress>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <functional>

class ServerProxy : public QThread {
public:
    ServerProxy(QString host, int port) : m_host(std::move(host)), m_port(port)
    {
        start();
        while (m_listening.load() == 0)
            QThread::yieldCurrentThread();
    }
    ~ServerProxy() override
    {
        quit();
        wait();
    }
    ServerProxy(const ServerProxy &) = delete;
    ServerProxy &operator=(const ServerProxy &) = delete;

    int Port() const { return m_listening.load(); }
    // The server goes away: every connection through the relay is cut and
    // none is accepted until Start.
    void Stop()
    {
        onThread([this] {
            m_server->close();
            for (const QPointer<QTcpSocket> &s : m_sockets)
                if (s) {
                    s->abort();
                    s->deleteLater();
                }
            m_sockets.clear();
        });
    }
    // The server is back on the same port.
    void Start()
    {
        onThread([this] { m_server->listen(QHostAddress::LocalHost, quint16(m_listening.load())); });
    }
    // The relay's local ports of its connections to the server: the server
    // lists the program's sessions under them (pg_stat_activity.client_port).
    QList<int> UpstreamPorts()
    {
        QList<int> ports;
        onThread([&] {
            for (const QPointer<QTcpSocket> &s : m_sockets)
                if (s && s->property("upstream").toBool() && s->state() == QAbstractSocket::ConnectedState)
                    ports << s->localPort();
        });
        return ports;
    }

protected:
    void run() override
    {
        QTcpServer server;
        m_server = &server;
        QObject::connect(&server, &QTcpServer::newConnection, [this] { accept(); });
        server.listen(QHostAddress::LocalHost, 0);
        m_context = new QObject;
        m_listening = server.serverPort();
        exec();
        for (const QPointer<QTcpSocket> &s : m_sockets)
            delete s.data();
        delete m_context;
    }

private:
    void accept()
    {
        while (QTcpSocket *client = m_server->nextPendingConnection()) {
            auto *upstream = new QTcpSocket;
            upstream->setProperty("upstream", true);
            upstream->connectToHost(m_host, quint16(m_port));
            if (!upstream->waitForConnected()) {
                delete upstream;
                client->abort();
                client->deleteLater();
                continue;
            }
            m_sockets << client << upstream;
            QObject::connect(client, &QTcpSocket::readyRead, upstream,
                             [client, upstream] { upstream->write(client->readAll()); });
            QObject::connect(upstream, &QTcpSocket::readyRead, client,
                             [client, upstream] { client->write(upstream->readAll()); });
            // Either end gone, the other goes too, as the server's would.
            QObject::connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
            QObject::connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        }
    }
    void onThread(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(m_context, work, Qt::BlockingQueuedConnection);
    }

    QString m_host;
    int m_port;
    std::atomic<int> m_listening{0};
    QTcpServer *m_server = nullptr;
    QObject *m_context = nullptr;
    QList<QPointer<QTcpSocket>> m_sockets;
};
