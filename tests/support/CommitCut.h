#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <memory>

// A TCP proxy on a thread of its own between the program and the test server.
// At a COMMIT it can pass it on and cut the program off before the answer
// comes back (the server keeps the work), or cut both ends before the server
// sees it (the server rolls it back).
class CommitCut : public QThread {
public:
    enum class Mode { Pass, CutAfterCommit, CutBeforeCommit };
    CommitCut(QString host, int port) : m_host(std::move(host)), m_port(port) {}
    ~CommitCut() override
    {
        quit();
        wait();
    }
    int Listen()
    {
        start();
        while (m_listening.load() == 0)
            QThread::yieldCurrentThread();
        return m_listening.load();
    }
    std::atomic<Mode> mode{Mode::Pass};
    std::atomic<bool> cut{false};

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            while (QTcpSocket *client = server.nextPendingConnection()) {
                auto *upstream = new QTcpSocket(client);
                upstream->connectToHost(m_host, quint16(m_port));
                upstream->waitForConnected();
                auto committing = std::make_shared<bool>(false);
                QObject::connect(client, &QTcpSocket::readyRead, [this, client, upstream, committing] {
                    const QByteArray bytes = client->readAll();
                    const bool commit = bytes.contains("COMMIT") && mode.load() != Mode::Pass;
                    if (commit && mode.load() == Mode::CutBeforeCommit) {
                        cut = true;
                        upstream->abort();
                        client->abort();
                        return;
                    }
                    *committing = commit;
                    upstream->write(bytes);
                });
                QObject::connect(upstream, &QTcpSocket::readyRead, [this, client, upstream, committing] {
                    const QByteArray bytes = upstream->readAll();
                    if (*committing) {
                        // The server answered the COMMIT: it holds the work.
                        cut = true;
                        client->abort();
                        upstream->abort();
                        return;
                    }
                    client->write(bytes);
                });
                QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            }
        });
        m_listening = server.serverPort();
        exec();
    }

private:
    QString m_host;
    int m_port;
    std::atomic<int> m_listening{0};
};
