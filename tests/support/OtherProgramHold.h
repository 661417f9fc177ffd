#pragma once

// Another program on the register: a connection of its own, on a thread of
// its own, that writes in a transaction and keeps it open (a second clerk's
// program in the middle of its work, a database tool left inside a
// transaction) until it is told to end it, it sees the caller wait for it,
// or the hang guard passes. It always ends by rolling back, so what it wrote
// never stays.
//
//   OtherProgramHold hold(connection, oneWriter, {"UPDATE ... WHERE id = 5"});
//   ASSERT_TRUE(hold.Held()) << hold.error.toStdString();
//   runTheCommand();   // meets the hold
//   hold.End();
//
// On a database of one writer (SQLite, also behind ODBC) it begins with the
// write lock (BEGIN IMMEDIATE); with statements empty that lock alone is the
// hold: the whole register.

#include "HangGuard.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class OtherProgramHold {
public:
    // Says, on the holder's thread and connection, whether the caller now
    // waits for the hold.
    using Waiting = std::function<bool(QSqlDatabase &holder)>;

    OtherProgramHold(const QString &like, bool oneWriter, const QStringList &statements)
        : m_name("other-program-" + QUuid::createUuid().toString(QUuid::Id128)), m_oneWriter(oneWriter)
    {
        m_thread = std::thread([this, like, statements] { work(like, statements); });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_state != State::Starting; });
    }
    ~OtherProgramHold()
    {
        End();
        m_thread.join();
        QSqlDatabase::removeDatabase(m_name);
    }
    OtherProgramHold(const OtherProgramHold &) = delete;
    OtherProgramHold &operator=(const OtherProgramHold &) = delete;

    // True while the write is held; else error says why it was not taken.
    bool Held() const
    {
        std::lock_guard lock(m_mutex);
        return m_state == State::Holding;
    }
    // Ends the hold (rolls back) and returns once it has ended.
    void End()
    {
        std::unique_lock lock(m_mutex);
        m_endWanted = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_state == State::Ended; });
    }
    // Ends the hold, without waiting for that, once waiting says the caller
    // waits for it; the check runs on the holder's thread until then.
    void EndOnceWaitedFor(Waiting waiting)
    {
        std::lock_guard lock(m_mutex);
        m_waiting = std::move(waiting);
        m_changed.notify_all();
    }
    // True when the hold ended because the caller waited for it.
    bool EndedForAWaiter() const
    {
        std::lock_guard lock(m_mutex);
        return m_endedForAWaiter;
    }
    // The PostgreSQL server process of a connection: a waiter's name in pg_locks.
    static qlonglong BackendOf(const QSqlDatabase &db)
    {
        QSqlQuery q(db);
        return q.exec("SELECT pg_backend_pid()") && q.next() ? q.value(0).toLongLong() : 0;
    }
    // Whether that process now waits for a lock the holder's connection
    // holds. A wait for anything else (the server's own vacuum truncating a
    // table, another session extending one) is not a wait for the hold, and
    // may come and go in a moment on a busy machine.
    static bool WaitsForTheHold(QSqlDatabase &holder, qlonglong backend)
    {
        QSqlQuery q(holder);
        q.prepare("SELECT pg_backend_pid() = ANY(pg_blocking_pids(?))");
        q.addBindValue(backend);
        return q.exec() && q.next() && q.value(0).toBool();
    }

    QString error;

private:
    enum class State { Starting, Holding, Ended };

    void work(const QString &like, const QStringList &statements)
    {
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(like, m_name);
            const bool taken = db.open() && take(db, statements);
            {
                std::unique_lock lock(m_mutex);
                m_state = taken ? State::Holding : State::Ended;
                m_changed.notify_all();
                if (taken)
                    hold(lock, db);
            }
            QSqlQuery(db).exec("ROLLBACK");
            db.close();
        }
        std::lock_guard lock(m_mutex);
        m_state = State::Ended;
        m_changed.notify_all();
    }
    bool take(QSqlDatabase &db, const QStringList &statements)
    {
        QSqlQuery q(db);
        if (!q.exec(m_oneWriter ? "BEGIN IMMEDIATE" : "BEGIN")) {
            error = q.lastError().text();
            return false;
        }
        for (const QString &sql : statements)
            if (!q.exec(sql)) {
                error = sql + ": " + q.lastError().text();
                return false;
            }
        return true;
    }
    // Holds until told, until the caller waits, or until the hang guard.
    void hold(std::unique_lock<std::mutex> &lock, QSqlDatabase &db)
    {
        const auto guard = std::chrono::steady_clock::now() + std::chrono::milliseconds(HangGuardMs);
        while (!m_endWanted && std::chrono::steady_clock::now() < guard) {
            if (m_waiting) {
                Waiting waiting = m_waiting;
                lock.unlock();
                const bool waits = waiting(db);
                lock.lock();
                if (waits) {
                    m_endedForAWaiter = true;
                    return;
                }
            }
            m_changed.wait_for(lock, std::chrono::milliseconds(5), [&] { return m_endWanted; });
        }
    }

    QString m_name;
    bool m_oneWriter;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    State m_state = State::Starting;
    bool m_endWanted = false;
    bool m_endedForAWaiter = false;
    Waiting m_waiting;
    std::thread m_thread;
};
