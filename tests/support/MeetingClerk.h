#pragma once

// A second clerk whose command meets the first clerk's at a chosen
// statement. The clerk is a program of its own (SecondProgram) on a thread
// and connection of its own. At the k-th statement the caller's thread runs
// (counted from Arm), the clerk starts its command, and the caller's
// statement goes on once the command has ended or may wait for the caller:
// on a database of one writer (SQLite) once the command is about to take
// the write lock (a transaction that begins with it, or a write), on
// PostgreSQL once its session waits for a lock. So the
// command may meet the caller's at every statement, wherever the database
// lets them run side by side.
//
//   MeetingClerk clerk(state, oneWriter);
//   clerk.Arm(k, [](ProgramState &program) { ...the command... });
//   runTheCallersCommand();
//   clerk.Finish();   // the clerk's command has ended
//
// The waits for the clerk are bounded by the hang guard's minutes.

#include "HangGuard.h"
#include "SideBySide.h"

#include "base/sql/ProjectSql.h"
#include "platform/db/TransactionGuard.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class MeetingClerk {
public:
    using Command = std::function<void(ProgramState &)>;

    MeetingClerk(const ProgramState &like, bool oneWriter) : m_oneWriter(oneWriter)
    {
        m_caller = std::this_thread::get_id();
        if (!oneWriter) {
            // The caller's own look at the server's locks, beside its work.
            QSqlDatabase watcher = QSqlDatabase::cloneDatabase(like.adoConnection, WatcherName);
            watcher.open();
        }
        m_thread = std::thread([this, &like] { work(like); });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_ready; });
        ProjectSql::SetStatementHook([this](const QString &sql) { statement(sql); });
        TransactionGuard::SetBeginHook([this](bool takesWriteLock) { clerkMayWait(takesWriteLock); });
    }
    ~MeetingClerk()
    {
        ProjectSql::SetStatementHook(nullptr);
        TransactionGuard::SetBeginHook(nullptr);
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
            m_changed.notify_all();
        }
        m_thread.join();
        QSqlDatabase::removeDatabase(WatcherName);
    }
    MeetingClerk(const MeetingClerk &) = delete;
    MeetingClerk &operator=(const MeetingClerk &) = delete;

    // The clerk's command starts at the caller's k-th statement from now
    // (1 the first); with none that many, it does not start.
    void Arm(int k, Command command)
    {
        std::lock_guard lock(m_mutex);
        m_k = k;
        m_seen = 0;
        m_command = std::move(command);
        m_started = m_ended = m_mayWait = false;
    }
    // Waits for the clerk's command to end; false when it never started.
    bool Finish()
    {
        std::unique_lock lock(m_mutex);
        m_k = 0;
        if (!m_started)
            return false;
        m_changed.wait(lock, [&] { return m_ended; });
        return true;
    }
    // The statements the caller's thread has run since Arm.
    int Seen() const
    {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }
    // What failed in the clerk's program (its connection).
    QString error;

private:
    static constexpr const char *WatcherName = "meeting-clerk-watcher";

    void work(const ProgramState &like)
    {
        SecondProgram program(like, "meeting-clerk");
        qlonglong pid = 0;
        if (!m_oneWriter) {
            QSqlQuery q(QSqlDatabase::database(program.state.adoConnection));
            if (q.exec("SELECT pg_backend_pid()") && q.next())
                pid = q.value(0).toLongLong();
        }
        std::unique_lock lock(m_mutex);
        error = program.error;
        m_pid = pid;
        m_clerk = std::this_thread::get_id();
        m_ready = true;
        m_changed.notify_all();
        for (;;) {
            m_changed.wait(lock, [&] { return m_stop || (m_started && !m_ended && m_running == false); });
            if (m_stop)
                return;
            m_running = true;
            Command command = m_command;
            lock.unlock();
            command(program.state);
            lock.lock();
            m_running = false;
            m_ended = true;
            m_changed.notify_all();
        }
    }
    // On SQLite, a step of the clerk's that may wait for the write lock.
    void clerkMayWait(bool takesWriteLock)
    {
        if (std::this_thread::get_id() != m_clerk || !m_oneWriter || !takesWriteLock)
            return;
        std::lock_guard lock(m_mutex);
        m_mayWait = true;
        m_changed.notify_all();
    }
    void statement(const QString &sql)
    {
        if (std::this_thread::get_id() == m_clerk)
            clerkMayWait(ProjectSql::Writes(sql));
        if (std::this_thread::get_id() != m_caller)
            return;
        std::unique_lock lock(m_mutex);
        if (++m_seen != m_k || m_k <= 0)
            return;
        m_started = true;
        m_changed.notify_all();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(HangGuardMs);
        while (!m_ended && std::chrono::steady_clock::now() < deadline) {
            if (m_oneWriter) {
                m_changed.wait_until(lock, deadline, [&] { return m_ended || m_mayWait; });
                if (m_mayWait)
                    return;
            } else {
                m_changed.wait_for(lock, std::chrono::milliseconds(5), [&] { return m_ended; });
                if (!m_ended && clerkWaitsForALock())
                    return;
            }
        }
    }
    bool clerkWaitsForALock() const
    {
        QSqlQuery q(QSqlDatabase::database(WatcherName));
        q.prepare("SELECT COUNT(*) FROM pg_locks WHERE pid = ? AND NOT granted");
        q.addBindValue(m_pid);
        return q.exec() && q.next() && q.value(0).toInt() > 0;
    }

    bool m_oneWriter;
    std::thread::id m_caller;
    std::thread::id m_clerk;
    qlonglong m_pid = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ready = false;
    bool m_stop = false;
    int m_k = 0;
    int m_seen = 0;
    Command m_command;
    bool m_started = false;
    bool m_running = false;
    bool m_ended = false;
    bool m_mayWait = false;
    std::thread m_thread;
};
