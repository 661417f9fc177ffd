#pragma once

// The map link's clock and the turning of the event loop its waits do. The
// protocol's limits count the clock's seconds; tests shorten a second, move
// the clock on or stop it. A wait lets the window system handle what is
// pending, a heartbeat waking it often enough to see the clock pass.

#include <QTimer>

#include <functional>

struct ProgramState;

class MapLinkClock {
public:
    explicit MapLinkClock(ProgramState &state);

    // The length of one second, in milliseconds (at least 1).
    void SetSecondLength(int ms);
    // Moves the clock on by whole seconds.
    void Advance(int seconds) { m_aheadMs += qint64(seconds) * m_secondLength; }
    // Stops the clock but for Advance.
    void Freeze();
    qint64 Seconds() const;

    // Lets the window system handle what is pending, waiting for the next
    // event; the register's hold and its busy event are not the wait's own
    // meanwhile.
    void PumpEvents();
    // True while a wait turns the event loop.
    bool Pumping() const { return m_pumping > 0; }
    // Runs after every turn of a wait.
    void SetTurned(std::function<void()> turned) { m_turned = std::move(turned); }

private:
    ProgramState &m_state;
    QTimer m_heartbeat;
    int m_pumping = 0;
    int m_secondLength = 1000;
    qint64 m_aheadMs = 0;
    qint64 m_frozenAtMs = -1;
    std::function<void()> m_turned;
};
