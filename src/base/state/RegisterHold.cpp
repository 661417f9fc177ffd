/*
 * Keeps one writer at a time with a depth count and the event-loop level of the outermost take.
 * Scope takes and gives; Away marks a wait in between.
 */
#include "base/state/RegisterHold.h"

#include "platform/system/ProgramError.h"

#include <QThread>

namespace {

int eventLoopLevel()
{
    return QThread::currentThread()->loopLevel();
}

} // namespace

QString RegisterHold::InUseText(const QString &command)
{
    return "\"" + command + "\" is writing to the database; try again when it ends.";
}

// A hold taken at level 1 is away while a dialog's loop runs at level 2, even without an Away.
bool RegisterHold::HolderAway() const
{
    return m_depth > 0 && (m_away > 0 || eventLoopLevel() > m_loopLevel);
}

void RegisterHold::take(const QString &command)
{
    if (m_depth > 0) {
        if (HolderAway())
            throw ProgramError(ErrorNumber::RegisterInUse, InUseText(m_holder));
        ++m_depth;
        return;
    }
    m_holder = command;
    m_loopLevel = eventLoopLevel();
    m_away = 0;
    m_depth = 1;
    emit HoldChanged(true);
}

void RegisterHold::give()
{
    if (m_depth == 0 || --m_depth > 0)
        return;
    // Cleared before the signal, so a listener that asks at once finds the register free.
    m_holder.clear();
    m_away = 0;
    emit HoldChanged(false);
}

RegisterHold::Scope::Scope(RegisterHold &hold, const QString &command) : m_hold(hold)
{
    m_hold.take(command);
}

RegisterHold::Scope::~Scope()
{
    m_hold.give();
}

RegisterHold::Away::Away(RegisterHold &hold) : m_hold(hold)
{
    // A wait of someone else's, run while the holder waits, changes nothing.
    if (m_hold.IsHeld() && !m_hold.HolderAway()) {
        ++m_hold.m_away;
        m_marked = true;
    }
}

// give() may already have zeroed the count while this mark lived; the test keeps it from going
// negative.
RegisterHold::Away::~Away()
{
    if (m_marked && m_hold.m_away > 0)
        --m_hold.m_away;
}
