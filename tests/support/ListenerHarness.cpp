/*
 * Ties the listener's life to the port variable, and gives tests event-driven waits and a log they
 * can compare. Waiting turns the event loop in this thread, so in-process socket work goes on
 * while a test waits.
 */
#include "ListenerHarness.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>

ListenerHarness::ListenerHarness()
{
    m_hadPort = qEnvironmentVariableIsSet("MARROWBY_MAPLINK_PORT");
    m_previousPort = qgetenv("MARROWBY_MAPLINK_PORT");
    // Port 0 lets the system choose, so the number can be published only after listening has
    // begun.
    m_listener.Listen(0);
    qputenv("MARROWBY_MAPLINK_PORT", QByteArray::number(m_listener.Port()));
}

ListenerHarness::~ListenerHarness()
{
    m_listener.DropConnections();
    if (m_hadPort)
        qputenv("MARROWBY_MAPLINK_PORT", m_previousPort);
    else
        qunsetenv("MARROWBY_MAPLINK_PORT");
}

bool ListenerHarness::WaitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // timeout of 0.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool ListenerHarness::WaitForLog(int count, int timeoutMs)
{
    return WaitFor([this, count] { return m_listener.Log().size() >= count; }, timeoutMs);
}

quint16 ListenerHarness::UnusedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

qint64 ListenerHarness::MarkOf(const QString &logged)
{
    if (!logged.startsWith(QLatin1String("LOCATE|-")))
        return 0;
    bool ok = false;
    // Skipping the seven characters of "LOCATE|" keeps the minus sign: "LOCATE|-12" gives -12,
    // while "LOCATE|-12|x" does not parse and gives 0.
    const qint64 mark = logged.mid(7).toLongLong(&ok);
    return ok && mark < 0 ? mark : 0;
}

QStringList ListenerHarness::Heard() const
{
    QStringList heard = m_listener.Log();
    for (QString &logged : heard)
        if (MarkOf(logged) != 0)
            logged = QStringLiteral("LOCATE|mark");
    return heard;
}
