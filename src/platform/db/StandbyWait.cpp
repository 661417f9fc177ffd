/*
 * The constructor starts a thread that sleeps on m_finished; Finish() wakes it, joins it and
 * returns its answer. If the time runs out first, the thread asks the server over a connection it
 * clones, opens and removes itself. m_mutex guards m_done and m_cancelled, the flags both threads
 * use. The teller stands apart from this: one slot for the whole program, tied to an owner.
 */
#include "platform/db/StandbyWait.h"

#include "platform/system/ErrorNumbers.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <chrono>

namespace {

// How often the cancel is asked again while the commit has not yet begun
// its wait for the standby.
constexpr std::chrono::milliseconds RetryEvery{250};

struct OwnedTeller {
    const void *owner = nullptr;
    StandbyWait::Teller tell;
};

OwnedTeller &teller()
{
    static OwnedTeller t;
    return t;
}

} // namespace

void StandbyWait::SetTeller(const void *owner, Teller tell)
{
    teller() = {owner, std::move(tell)};
}

void StandbyWait::ClearTeller(const void *owner)
{
    if (teller().owner == owner)
        teller() = {};
}

void StandbyWait::Tell()
{
    if (const Teller &tell = teller().tell)
        tell(ErrorNumber::Text(ErrorNumber::SavedWithoutStandby));
}

// m_thread is declared last, so the mutex, the condition variable and the flags exist before
// watch() can touch them.
StandbyWait::StandbyWait(const QString &connectionName, qlonglong backendPid, int ms)
    : m_thread(&StandbyWait::watch, this, connectionName, backendPid, ms)
{
}

StandbyWait::~StandbyWait()
{
    Finish();
}

bool StandbyWait::Finish()
{
    {
        const std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_finished.notify_all();
    // Joined with m_mutex released, since watch() takes it to store its answer. A second call,
    // such as the destructor's, finds nothing to join and returns the same result.
    if (m_thread.joinable())
        m_thread.join();
    return m_cancelled;
}

void StandbyWait::watch(QString connectionName, qlonglong backendPid, int ms)
{
    {
        std::unique_lock lock(m_mutex);
        if (m_finished.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_done; }))
            return;
    }
    const QString name =
        QStringLiteral("marrowby-standby-wait-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        // The inner block destroys db before removeDatabase(), which expects no copy of the
        // connection to be left.
        QSqlDatabase db = QSqlDatabase::cloneDatabase(connectionName, name);
        if (db.open()) {
            const bool cancelled = cancelWhenWaiting(db, backendPid);
            const std::lock_guard lock(m_mutex);
            m_cancelled = cancelled;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool StandbyWait::cancelWhenWaiting(QSqlDatabase &db, qlonglong backendPid)
{
    // Only a wait for the standby is cancelled: any other step of the commit
    // goes on, and the cancel is asked again until the commit ends.
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT pg_cancel_backend(pid) FROM pg_stat_activity "
                                 "WHERE pid = ? AND wait_event = 'SyncRep'"));
    std::unique_lock lock(m_mutex);
    do {
        // Unlocked during the round trip so that Finish() can set m_done meanwhile. No row, or a
        // failed query, counts as not cancelled: with ms at 5000 the server is first asked after
        // about 5 s, then 250 ms after each answer.
        lock.unlock();
        query.addBindValue(backendPid);
        const bool cancelled = query.exec() && query.next() && query.value(0).toBool();
        query.finish();
        lock.lock();
        if (cancelled)
            return true;
    } while (!m_finished.wait_for(lock, RetryEvery, [this] { return m_done; }));
    return false;
}
