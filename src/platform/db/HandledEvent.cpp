#include "platform/db/HandledEvent.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <utility>

namespace {

struct EventState {
    // The holders to call at the event's end; none while it is not marked.
    QList<HandledEvent::Ender> enders;
    // The event-loop level the event was handled at.
    int level = 0;
    // SameEvent scopes open, and the loop level the outermost began at.
    int sameDepth = 0;
    int sameLevel = 0;
};

EventState &eventState()
{
    static EventState m;
    return m;
}

bool onWindowThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

int currentLoopLevel()
{
    return QThread::currentThread()->loopLevel();
}

void checkEnd();

// Looks again once the event loop runs: at once, or a while later when the
// loop running then is one the event itself opened (a box's).
void checkEndLater(int ms)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(app);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, checkEnd);
    }
    timer->start(ms);
}

void checkEnd()
{
    const EventState &m = eventState();
    if (m.enders.isEmpty())
        return;
    if (m.sameDepth > 0 || currentLoopLevel() > m.level)
        checkEndLater(50);
    else
        HandledEvent::End();
}

} // namespace

bool HandledEvent::Mark(Ender ender)
{
    if (!onWindowThread())
        return false;
    auto &m = eventState();
    if (m.enders.isEmpty())
        m.level = m.sameDepth > 0 ? m.sameLevel : currentLoopLevel();
    if (!m.enders.contains(ender))
        m.enders.append(ender);
    checkEndLater(0);
    return true;
}

bool HandledEvent::Marked()
{
    return onWindowThread() && !eventState().enders.isEmpty();
}

void HandledEvent::End()
{
    if (!onWindowThread())
        return;
    const QList<Ender> enders = std::exchange(eventState().enders, {});
    for (Ender ender : enders)
        ender();
}

HandledEvent::SameEvent::SameEvent()
{
    auto &m = eventState();
    if (!onWindowThread())
        return;
    if (m.sameDepth++ == 0)
        m.sameLevel = currentLoopLevel();
}

HandledEvent::SameEvent::~SameEvent()
{
    auto &m = eventState();
    if (!onWindowThread())
        return;
    // The command goes on: its event ends once the loop runs again.
    if (--m.sameDepth == 0 && !m.enders.isEmpty())
        checkEndLater(0);
}
