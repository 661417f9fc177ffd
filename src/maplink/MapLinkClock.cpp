#include "maplink/MapLinkClock.h"

#include "base/state/ProgramState.h"
#include "base/state/RegisterHold.h"
#include "platform/db/BusyEvent.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>

MapLinkClock::MapLinkClock(ProgramState &state) : m_state(state)
{
    SetSecondLength(1000);
}

void MapLinkClock::SetSecondLength(int ms)
{
    m_secondLength = qMax(1, ms);
    // Wakes the waits often enough to see their clock pass.
    m_heartbeat.setInterval(qBound(1, m_secondLength / 10, 50));
}

qint64 MapLinkClock::Seconds() const
{
    const qint64 now = m_frozenAtMs >= 0 ? m_frozenAtMs : QDateTime::currentMSecsSinceEpoch();
    return (now + m_aheadMs) / m_secondLength;
}

void MapLinkClock::Freeze()
{
    if (m_frozenAtMs < 0)
        m_frozenAtMs = QDateTime::currentMSecsSinceEpoch();
}

void MapLinkClock::PumpEvents()
{
    if (m_pumping++ == 0)
        m_heartbeat.start();
    // A command holding the register waits here: what runs meanwhile is not its own.
    RegisterHold::Away away(*m_state.registerHold);
    // A busy register met meanwhile (a reply's records) holds for the rest of the command.
    const BusyEvent::SameEvent sameEvent;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (m_turned)
        m_turned();
    if (--m_pumping == 0)
        m_heartbeat.stop();
}
