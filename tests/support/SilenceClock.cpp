/*
 * One zero-interval timer drives every stepping: it moves the link's frozen clock while the
 * current condition holds. A new stepping therefore replaces the condition of one still running.
 */
#include "SilenceClock.h"

#include "MapListener.h"

#include "maplink/MapLink.h"

SilenceClock::SilenceClock(MapLink &link) : m_link(link)
{
    m_link.FreezeClock();
    m_stepper.setInterval(0);
    QObject::connect(&m_stepper, &QTimer::timeout, &m_stepper, [this] {
        // Checked before the clock moves, so a condition already false at the first turn counts 0
        // seconds.
        if (!m_running || !m_running()) {
            m_stepper.stop();
            return;
        }
        m_link.AdvanceClock(1);
        ++m_seconds.last();
    });
}

void SilenceClock::StepWhile(std::function<bool()> running)
{
    m_running = std::move(running);
    // The timer adds to the last entry, so each stepping needs its own before the start.
    m_seconds << 0;
    m_stepper.start();
}

void SilenceClock::RunOutNextWait()
{
    // Only a wait that runs out counts one more.
    const int runOut = m_link.WaitsRunOut();
    StepWhile([this, runOut] { return m_link.WaitRunning() && m_link.WaitsRunOut() == runOut; });
}

void SilenceClock::RunOutWaitsOf(MapListener &listener, const QString &command)
{
    QObject::connect(&listener, &MapListener::commandReceived, &m_stepper,
                     [this, command](const QString &logged) {
                         if (logged == command || logged.section(QLatin1Char('|'), 0, 0) == command)
                             RunOutNextWait();
                     });
}
