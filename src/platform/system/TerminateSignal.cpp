/*
 * Turns SIGTERM into an ordinary callback on the Qt event loop. The signal handler writes a byte
 * to one end of a socket pair, and a notifier watching the other end calls readSignal, which runs
 * the callback outside signal context. Install() must succeed before an object is constructed, or
 * that object never reports a signal.
 */
#include "platform/system/TerminateSignal.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The pipe from the signal handler to the event loop: [0] is read, [1] written.
int g_terminatePipe[2] = {-1, -1};

extern "C" void onTerminate(int)
{
    // Only what a signal handler may do: one byte into the pipe.
    const char byte = 1;
    // The write end is non-blocking, so a full buffer drops the byte instead of stalling the
    // interrupted thread.
    const ssize_t written = ::write(g_terminatePipe[1], &byte, 1);
    (void)written;
}

} // namespace

bool TerminateSignal::Install()
{
    if (g_terminatePipe[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_terminatePipe) != 0)
        return false;
    ::fcntl(g_terminatePipe[1], F_SETFL, ::fcntl(g_terminatePipe[1], F_GETFL) | O_NONBLOCK);
    // The handler is installed only after the pair exists, so it has a descriptor to write to.
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, nullptr) != 0) {
        ::close(g_terminatePipe[0]);
        ::close(g_terminatePipe[1]);
        // Back to -1, so that a later Install() tries again instead of reporting success.
        g_terminatePipe[0] = g_terminatePipe[1] = -1;
        return false;
    }
    return true;
}

TerminateSignal::TerminateSignal(std::function<void()> onSignal, QObject *parent)
    : QObject(parent), m_onSignal(std::move(onSignal))
{
    if (g_terminatePipe[0] < 0)
        return;
    m_notifier = new QSocketNotifier(g_terminatePipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminateSignal::readSignal);
}

TerminateSignal::~TerminateSignal() = default;

void TerminateSignal::readSignal()
{
    char byte = 0;
    if (::read(g_terminatePipe[0], &byte, 1) == 1 && m_onSignal)
        m_onSignal();
}
