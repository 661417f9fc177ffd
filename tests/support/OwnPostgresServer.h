#pragma once

// A PostgreSQL server of the test's own, in a folder of its own on a port of
// its own, that the test may restart or stop and start again without
// touching the server the other tests share. initdb refuses root, so under
// root the server runs as the postgres user (as scripts/pg-test-server.sh
// does).
//
//   OwnPostgresServer server;
//   if (!server.Start()) GTEST_SKIP() << server.Error();
//   qputenv("MARROWBY_TEST_PG", server.Source().toLocal8Bit());
//   server.Restart();          // pg_ctl restart -m fast
//   server.Stop(); ... server.Start();
//
// A streaming standby of it, made with pg_basebackup -R on a port of its own:
//   OwnPostgresServer standby;
//   standby.StartAsStandbyOf(server);
//   server.StopImmediately(); standby.Promote();

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class OwnPostgresServer {
public:
    OwnPostgresServer() = default;
    ~OwnPostgresServer();
    OwnPostgresServer(const OwnPostgresServer &) = delete;
    OwnPostgresServer &operator=(const OwnPostgresServer &) = delete;

    // True when the PostgreSQL server programs are installed.
    static bool Installed();
    // Makes the cluster at the first call, then starts the server on its
    // port (running already: nothing); false with Error() when it could not.
    bool Start();
    // A fast restart: the server ends every session and is back, ready for
    // connections, when this returns.
    bool Restart();
    // A fast stop: every session ended, no connection accepted until Start.
    bool Stop();
    // An immediate stop, as a crash: nothing flushed, no session told.
    bool StopImmediately();
    // Makes the cluster a copy of the running primary's, following it as a
    // streaming standby, and starts it; false with Error() when it could not.
    bool StartAsStandbyOf(const OwnPostgresServer &primary);
    // Ends the standby's recovery: it takes writes from now on.
    bool Promote();
    int Port() const { return m_port; }
    // The connection options in MARROWBY_TEST_PG's form.
    QString Source() const;
    QString Error() const { return m_error; }

private:
    bool makeCluster();
    bool makeFolder();
    bool run(const QString &program, const QStringList &arguments);
    QString dataDir() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    int m_port = 0;
    bool m_running = false;
    QString m_error;
};
