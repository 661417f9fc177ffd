#include "platform/db/BusyEvent.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/DriverMarks.h"
#include "platform/db/HandledEvent.h"
#include "platform/db/LockWait.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QSqlDatabase>
#include <QThread>

#include <utility>

namespace {

struct Mark {
    bool met = false;
    bool reported = false;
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

// The event's end gives the shortened connections back their wait.
void endBusy()
{
    const QHash<QString, int> shortened = std::exchange(mark().shortened, {});
    for (auto it = shortened.cbegin(); it != shortened.cend(); ++it) {
        QSqlDatabase db = QSqlDatabase::database(it.key(), false);
        LockWait::Set(db, it.value());
    }
    mark().met = false;
    mark().reported = false;
}

} // namespace

void BusyEvent::Met()
{
    if (!mark().met && HandledEvent::Mark(endBusy))
        mark().met = true;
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
    if (!m.met || !onMainThread() || !db.isOpen() || DriverMarks::TransactionOpen(db.driver()))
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
    HandledEvent::End();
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
