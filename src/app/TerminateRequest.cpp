/*
 * Turns a request to terminate into attempts that a timer repeats until the windows may close.
 * Request and the timer both lead to act, which closes the modal box on top and then asks
 * mayCloseWindows. EventLoopRuns has to be called just before the program's loop is entered, since
 * the windows stay open while the stored level is -1.
 */
#include "app/TerminateRequest.h"

#include "app/frmStart.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

namespace {

bool anyMainWindowCommandRunning()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (const auto *window = qobject_cast<frmStart *>(widget); window && window->WritingCommandRunning())
            return true;
    return false;
}

} // namespace

TerminateRequest::TerminateRequest(QObject *parent) : TerminateRequest(anyMainWindowCommandRunning, parent) {}

TerminateRequest::TerminateRequest(CommandRunning commandRunning, QObject *parent)
    : QObject(parent), m_commandRunning(std::move(commandRunning))
{
    m_retry.setInterval(RetryMs);
    connect(&m_retry, &QTimer::timeout, this, &TerminateRequest::act);
}

TerminateRequest::~TerminateRequest() = default;

void TerminateRequest::Request()
{
    m_pending = true;
    act();
}

void TerminateRequest::EventLoopRuns()
{
    // loopLevel counts the thread's nested event loops: called at 0 this stores 1, so a box's own
    // loop at 2 holds the windows back.
    m_loopLevel = QThread::currentThread()->loopLevel() + 1;
    if (m_pending)
        m_retry.start();
}

void TerminateRequest::act()
{
    if (!m_pending) {
        m_retry.stop();
        return;
    }
    // The box on top closes now; one under it (a box over a dialog) when
    // the top one's own loop has ended, on a later turn.
    if (QWidget *box = QApplication::activeModalWidget())
        box->close();
    if (mayCloseWindows()) {
        // Cleared before the windows close, so a tick that arrives during the closing finds
        // nothing pending and only stops the timer.
        m_pending = false;
        m_retry.stop();
        QApplication::closeAllWindows();
        return;
    }
    if (!m_retry.isActive())
        m_retry.start();
}

bool TerminateRequest::mayCloseWindows() const
{
    return m_loopLevel >= 0 && QThread::currentThread()->loopLevel() <= m_loopLevel &&
           !QApplication::activeModalWidget() && !(m_commandRunning && m_commandRunning());
}
