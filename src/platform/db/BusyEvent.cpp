#include "platform/db/BusyEvent.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/LockWait.h"
#include "platform/db/TransactionGuard.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QSqlDatabase>
#include <QThread>
#include <QTimer>

#include <utility>

namespace {

struct Mark {
    bool met = false;
    bool reported = false;
    // The event-loop level the event was handled at.
    int level = 0;
    // SameEvent scopes open, and the loop level the outermost began at.
    int sameDepth = 0;
    int sameLevel = 0;
    // The shortened connections and the wait each had.
    QHash<QString, int> shortened;
};

Mark &mark()
{
    static Mark m;
    return m;
}

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

void check();

// Looks again once the event loop runs: at once, or a while later when the
// loop running then is one the event itself opened (a box's).
void checkLater(int ms)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(app);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, check);
    }
    timer->start(ms);
}

void check()
{
    Mark &m = mark();
    if (!m.met)
        return;
    if (m.sameDepth > 0 || loopLevel() > m.level)
        checkLater(50);
    else
        BusyEvent::End();
}

} // namespace

void BusyEvent::Met()
{
    Mark &m = mark();
    if (!onMainThread() || m.met)
        return;
    m.met = true;
    m.level = m.sameDepth > 0 ? m.sameLevel : loopLevel();
    checkLater(0);
}

bool BusyEvent::Stands()
{
    return onMainThread() && mark().met;
}

bool BusyEvent::FirstReport()
{
    if (!onMainThread())
        return true;
    Met();
    Mark &m = mark();
    const bool first = !m.reported;
    m.reported = true;
    return first;
}

bool BusyEvent::Shorten(QSqlDatabase &db)
{
    Mark &m = mark();
    if (!m.met || !onMainThread() || !db.isOpen() || TransactionGuard::IsOpenOn(db.connectionName()))
        return true;
    if (LockWait::FixedWhileOpen(db))
        return false;
    // A wait shortened for a while (LockWait::Shortened) comes back as its
    // scope ends: looked at again at each step, and the wait given back at
    // the event's end is the first one found.
    const int before = LockWait::Of(db);
    if (before > 1 && LockWait::Set(db, 1) && !m.shortened.contains(db.connectionName()))
        m.shortened.insert(db.connectionName(), before);
    return true;
}

void BusyEvent::End()
{
    Mark &m = mark();
    if (!onMainThread())
        return;
    const QHash<QString, int> shortened = std::exchange(m.shortened, {});
    for (auto it = shortened.cbegin(); it != shortened.cend(); ++it) {
        QSqlDatabase db = QSqlDatabase::database(it.key(), false);
        LockWait::Set(db, it.value());
    }
    m.met = false;
    m.reported = false;
}

BusyEvent::SameEvent::SameEvent()
{
    Mark &m = mark();
    if (!onMainThread())
        return;
    if (m.sameDepth++ == 0)
        m.sameLevel = loopLevel();
}

BusyEvent::SameEvent::~SameEvent()
{
    Mark &m = mark();
    if (!onMainThread())
        return;
    // The command goes on: its event ends once the loop runs again.
    if (--m.sameDepth == 0 && m.met)
        checkLater(0);
}

RegisterStep::RegisterStep(QSqlDatabase &db, bool theRegister)
{
    if (theRegister && !BusyEvent::Shorten(db))
        throw DatabaseError::Of(ErrorNumber::RegisterBusy, QString());
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) && onMainThread()) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursor = true;
    }
}

RegisterStep::~RegisterStep()
{
    if (m_cursor)
        QGuiApplication::restoreOverrideCursor();
}
