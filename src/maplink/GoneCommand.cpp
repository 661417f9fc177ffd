/*
 * Remembers a marked command and checks every 50 ms whether it can be forgotten: the clock is not
 * pumping and the event loop is no deeper than at Mark.
 */
#include "maplink/GoneCommand.h"

#include "maplink/MapLinkClock.h"

#include <QThread>

GoneCommand::GoneCommand(const MapLinkClock &clock) : m_clock(clock)
{
    m_end.setInterval(50);
    QObject::connect(&m_end, &QTimer::timeout, &m_end, [this] {
        if (!m_clock.Pumping() && QThread::currentThread()->loopLevel() <= m_level)
            End();
    });
}

void GoneCommand::Mark(const QString &command)
{
    m_command = command;
    m_level = QThread::currentThread()->loopLevel();
    m_end.start();
}

void GoneCommand::End()
{
    m_command.clear();
    m_end.stop();
}
