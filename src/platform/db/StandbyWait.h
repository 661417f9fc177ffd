#pragma once

// Bounds a PostgreSQL commit's wait for a synchronous standby. A server set
// to keep each commit on a standby too (synchronous replication) makes the
// commit wait until the standby confirms it, with no end while the standby is
// away: neither the lock wait nor the statement timeout ends that wait. While
// the commit runs, a thread of this object's waits the connection's lock
// wait; should the commit still be waiting for the standby then, it asks the
// server on a second connection to cancel that wait. The server then ends
// the commit with its work kept (it was written on the server before the
// wait began) but not yet confirmed by the standby.
//
//   StandbyWait bound(connectionName, backendPid, LockWait::Of(db));
//   db.commit();
//   if (bound.Finish()) StandbyWait::Tell();  // kept, perhaps not on the standby
//
// The command goes on as saved; the clerk is told by the teller the window
// sets while it is open.

#include <QString>

class QSqlDatabase;

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class StandbyWait {
public:
    StandbyWait(const QString &connectionName, qlonglong backendPid, int ms);
    ~StandbyWait();
    StandbyWait(const StandbyWait &) = delete;
    StandbyWait &operator=(const StandbyWait &) = delete;

    // Ends the watch once the commit has returned: true when the commit's
    // wait for the standby was cancelled.
    bool Finish();

    // Tells the clerk, in ErrorNumber::SavedWithoutStandby's words, that a
    // commit's wait for the standby was stopped: through the teller set by
    // the window open now (on its thread), else nowhere.
    using Teller = std::function<void(const QString &text)>;
    static void SetTeller(const void *owner, Teller teller);
    // Takes the owner's teller away (another owner's stays).
    static void ClearTeller(const void *owner);
    static void Tell();

private:
    void watch(QString connectionName, qlonglong backendPid, int ms);
    bool cancelWhenWaiting(QSqlDatabase &db, qlonglong backendPid);

    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
    bool m_cancelled = false;
    std::thread m_thread;
};
