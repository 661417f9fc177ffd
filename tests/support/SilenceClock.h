#pragma once

// The map link's clock for waits the listener leaves unanswered. The clock
// is frozen, so no wait runs out on its own however slow the machine is, and
// while stepping it is moved one second at each turn of the event loop: a
// silent wait then ends after its limit in turns, and the seconds it took
// are counted. Waits for an answer keep their whole limits.

#include <QList>
#include <QString>
#include <QTimer>

#include <functional>

class MapLink;
class MapListener;

class SilenceClock {
public:
    explicit SilenceClock(MapLink &link);

    // Steps from now while `running` holds; Stop() ends it as well.
    void StepWhile(std::function<bool()> running);
    // Steps from now until the wait running at the next turn has run out:
    // it counts among the waits run out, or no wait runs any more.
    void RunOutNextWait();
    // Runs out the wait of each command the listener takes in that is this
    // one or of this word ("RETIRE|1", "RETIRE"). Stepping starts only once
    // the listener has the command: started earlier, the wait could run out
    // before the listener even reads it.
    void RunOutWaitsOf(MapListener &listener, const QString &command);
    void Stop() { m_stepper.stop(); }

    // The seconds of each stepping, in order.
    const QList<int> &Seconds() const { return m_seconds; }

private:
    MapLink &m_link;
    QTimer m_stepper;
    std::function<bool()> m_running;
    QList<int> m_seconds;
};
