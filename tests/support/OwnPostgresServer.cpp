/*
 * Runs a private PostgreSQL server by calling the installed command-line programs one at a time
 * through run(). Start() makes the folder and cluster once, picks a port and starts the server;
 * StartAsStandbyOf() fills the folder from another instance instead and then goes through Start()
 * too. m_port is set by the first start that succeeds and kept from then on, while m_running tells
 * the destructor whether there is a server to stop.
 */
#include "OwnPostgresServer.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>

#include <algorithm>
#include <pwd.h>
#include <unistd.h>

namespace {

QString binDir()
{
    QStringList versions = QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Folder names are compared as numbers, since as text "9" would sort after "16". A name that
    // is no whole number, such as "9.6", counts as 0 and so is tried last.
    std::sort(versions.begin(), versions.end(),
              [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    for (auto v = versions.crbegin(); v != versions.crend(); ++v) {
        const QString dir = "/usr/lib/postgresql/" + *v + "/bin";
        // A version folder may hold only client programs, so the search goes on to the next lower
        // version until both server programs are there.
        if (QFile::exists(dir + "/pg_ctl") && QFile::exists(dir + "/initdb"))
            return dir;
    }
    return {};
}

bool asRoot()
{
    return geteuid() == 0;
}

// A port nothing listens on now.
int freePort()
{
    QTcpServer probe;
    // Port 0 lets the system choose. The probe closes on return, which frees the port for the
    // server to bind.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace

OwnPostgresServer::~OwnPostgresServer()
{
    if (m_running)
        run(binDir() + "/pg_ctl", {"-D", dataDir(), "-m", "immediate", "-w", "stop"});
}

bool OwnPostgresServer::Installed()
{
    return !binDir().isEmpty();
}

QString OwnPostgresServer::dataDir() const
{
    return m_dir->path() + "/data";
}

bool OwnPostgresServer::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (asRoot())
        process.start("runuser", QStringList{"-u", "postgres", "--", program} + arguments);
    else
        process.start(program, arguments);
    // pg_ctl bounds its own waits (-t); initdb ends by itself.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        m_error = program + " " + arguments.join(' ') + ": " + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

bool OwnPostgresServer::makeFolder()
{
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/marrowby-own-pg-XXXXXX");
    if (!m_dir->isValid()) {
        m_error = "cannot make the server's folder";
        return false;
    }
    if (asRoot()) {
        // The temporary folder is open to its owner alone, here root, so the postgres user could
        // not create the data folder in it without the change of owner.
        const passwd *postgres = getpwnam("postgres");
        if (!postgres ||
            chown(QFile::encodeName(m_dir->path()).constData(), postgres->pw_uid, postgres->pw_gid) != 0) {
            m_error = "cannot give the server's folder to the postgres user";
            return false;
        }
    }
    return true;
}

bool OwnPostgresServer::makeCluster()
{
    return makeFolder() &&
           run(binDir() + "/initdb", {"-D", dataDir(), "-U", "postgres", "--auth=trust", "-E", "UTF8"});
}

bool OwnPostgresServer::StartAsStandbyOf(const OwnPostgresServer &primary)
{
    if (!Installed()) {
        m_error = "no PostgreSQL server programs";
        return false;
    }
    // The primary must have been started, as its m_port is used. The -R option writes the standby
    // settings into the copy. Start() then finds m_dir set and skips makeCluster(), so the copied
    // data is what it starts.
    return makeFolder() &&
           run(binDir() + "/pg_basebackup",
               {"-D", dataDir(), "-R", "-X", "stream", "-c", "fast", "-h", "127.0.0.1", "-p",
                QString::number(primary.m_port), "-U", "postgres"}) &&
           Start();
}

bool OwnPostgresServer::Promote()
{
    return run(binDir() + "/pg_ctl", {"-D", dataDir(), "-w", "-t", "180", "promote"});
}

bool OwnPostgresServer::StopImmediately()
{
    // When the stop fails, m_running stays true and the destructor tries again.
    m_running = !run(binDir() + "/pg_ctl", {"-D", dataDir(), "-m", "immediate", "-w", "-t", "180", "stop"});
    return !m_running;
}

bool OwnPostgresServer::Start()
{
    if (!Installed()) {
        m_error = "no PostgreSQL server programs";
        return false;
    }
    if (m_running)
        return true;
    if (!m_dir && !makeCluster())
        return false;
    // A port found free may be taken before the server binds it; a start
    // that fails is tried again on another.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int port = m_port ? m_port : freePort();
        // The Unix socket goes into the server's own folder, not a system one. The settings that
        // guard data against a power failure are off for speed, as the cluster is thrown away with
        // the test.
        const QString options = QString("-k %1 -c listen_addresses=127.0.0.1 -p %2 -c fsync=off "
                                        "-c synchronous_commit=off -c full_page_writes=off")
                                    .arg(m_dir->path())
                                    .arg(port);
        if (run(binDir() + "/pg_ctl", {"-D", dataDir(), "-l", m_dir->path() + "/server.log", "-w", "-t",
                                       "180", "-o", options, "start"})) {
            m_port = port;
            m_running = true;
            return true;
        }
        if (m_port)
            return false; // the sessions' port is kept: the server comes back where it was
    }
    return false;
}

bool OwnPostgresServer::Restart()
{
    // No -o is given: pg_ctl restart reuses the options of the last start, so port and socket
    // folder stay the same.
    return run(binDir() + "/pg_ctl", {"-D", dataDir(), "-l", m_dir->path() + "/server.log", "-m", "fast",
                                      "-w", "-t", "180", "restart"});
}

bool OwnPostgresServer::Stop()
{
    m_running = !run(binDir() + "/pg_ctl", {"-D", dataDir(), "-m", "fast", "-w", "-t", "180", "stop"});
    return !m_running;
}

QString OwnPostgresServer::Source() const
{
    return QString("host=127.0.0.1;port=%1;user=postgres;dbname=postgres").arg(m_port);
}
