#pragma once

// Two clerks at work at the same moment, each a program of its own on its
// own connection and thread.
//
// SecondProgram is the other clerk's program: a bare program state on a copy
// of a connection (the same database), with the first program's table and
// column names. Make, use and drop it on the thread that works with it.
//
// SideBySide runs the two clerks' commands in rounds, each round both at
// once, clerk 0 on the caller's thread, and lines them up: each looks for
// completed tasks (the read of which tasks still have an open transaction,
// or the count of a task's open transactions) only once the other has come
// to look too, and then both look at once; or once the other has begun a
// write (or, on SQLite, a transaction) that may wait for this clerk's
// transaction. So each has its close in hand while the other judges,
// wherever the database lets them. The waits are bounded, should the other
// be held back in some other way.

#include "BareProgramState.h"
#include "base/sql/ProjectSql.h"
#include "platform/db/TransactionGuard.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class SecondProgram : public BareProgramState {
public:
    SecondProgram(const ProgramState &like, const QString &connectionName) : m_name(connectionName)
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(like.adoConnection, connectionName);
        if (!db.open())
            error = db.lastError().text();
        state.Names() = like.Names();
        state.adoConnection = connectionName;
        state.databaseType = like.databaseType;
        state.currentUserID = like.currentUserID;
    }
    ~SecondProgram()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    SecondProgram(const SecondProgram &) = delete;
    SecondProgram &operator=(const SecondProgram &) = delete;

    // What failed: the connection, or what a command threw.
    QString error;

private:
    QString m_name;
};

class SideBySide {
public:
    // Clerk 1 works on a thread of its own for the life of this object, so
    // that its connection and its statement caches stay warm from round to
    // round as clerk 0's do: clerk1 opens its program, then calls NextRound()
    // before each round of its work until it gives false.
    // oneWriter: the database lets one transaction write at a time (SQLite).
    SideBySide(bool oneWriter, std::function<void(SideBySide &)> clerk1) : m_oneWriter(oneWriter)
    {
        ProjectSql::SetStatementHook([this](const QString &sql) { seen(sql); });
        TransactionGuard::SetBeginHook([this](bool takesWriteLock) { begins(takesWriteLock); });
        m_thread = std::thread([this, clerk1 = std::move(clerk1)] {
            Clerk = 1;
            clerk1(*this);
            Clerk = -1;
            std::lock_guard lock(m_mutex);
            m_gone = true;
            m_changed.notify_all();
        });
    }
    ~SideBySide()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
            m_changed.notify_all();
        }
        m_thread.join();
        ProjectSql::SetStatementHook(nullptr);
        TransactionGuard::SetBeginHook(nullptr);
    }
    SideBySide(const SideBySide &) = delete;
    SideBySide &operator=(const SideBySide &) = delete;

    // One round: clerk 0's work, run here, beside a round of clerk 1's;
    // returns when both are done.
    void Round(const std::function<void()> &clerk0)
    {
        {
            std::lock_guard lock(m_mutex);
            for (int clerk : {0, 1})
                m_looking[clerk] = m_running[clerk] = m_looked[clerk] = m_waits[clerk] = false;
            ++m_started;
            m_changed.notify_all();
        }
        Clerk = 0;
        clerk0();
        Clerk = -1;
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_finished == m_started || m_gone; });
    }
    // For clerk 1: ends the round before (if any) and waits for the next;
    // false when there is none.
    bool NextRound()
    {
        std::unique_lock lock(m_mutex);
        if (m_inRound) {
            m_inRound = false;
            ++m_finished;
            m_changed.notify_all();
        }
        m_changed.wait(lock, [&] { return m_started > m_finished || m_stop; });
        m_inRound = !m_stop;
        return m_inRound;
    }

private:
    // A clerk is the thread that set it: 0 or 1 while its work runs, else -1.
    static inline thread_local int Clerk = -1;

    static bool looks(const QString &sql)
    {
        return sql.startsWith("SELECT") && sql.contains(" IS NULL") &&
               (sql.contains("DISTINCT") || sql.contains("COUNT(*)"));
    }
    // A write that may wait for the other clerk's transaction: on SQLite
    // every write (one writer at a time), elsewhere one on the Tasks table.
    bool mayWait(const QString &sql) const
    {
        return m_oneWriter || (sql.startsWith("UPDATE") && sql.contains("\"Tasks\" SET"));
    }
    // A transaction that begins with the write lock (SQLite) may wait for
    // the other clerk's as a write does.
    void begins(bool takesWriteLock)
    {
        const int me = Clerk;
        if (me < 0 || !takesWriteLock)
            return;
        std::lock_guard lock(m_mutex);
        m_waits[me] = true;
        m_changed.notify_all();
    }
    void seen(const QString &sql)
    {
        const int me = Clerk;
        if (me < 0)
            return;
        const int other = 1 - me;
        std::unique_lock lock(m_mutex);
        const auto bounded = [&](auto condition) {
            m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return condition() || m_gone; });
        };
        if (ProjectSql::Writes(sql)) {
            m_waits[me] = m_waits[me] || mayWait(sql);
            m_changed.notify_all();
        } else if (looks(sql) && !m_looking[me]) {
            m_looking[me] = true;
            m_changed.notify_all();
            bounded([&] { return m_looking[other] || m_waits[other]; });
            if (m_looking[other] && !m_looked[other]) {
                // Both come to look: both go on only when both are running.
                m_running[me] = true;
                m_changed.notify_all();
                bounded([&] { return m_running[other]; });
            }
            m_looked[me] = true;
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_oneWriter = false;
    bool m_looking[2] = {false, false};
    bool m_running[2] = {false, false};
    bool m_looked[2] = {false, false};
    bool m_waits[2] = {false, false};
    int m_started = 0;
    int m_finished = 0;
    bool m_inRound = false;
    bool m_stop = false;
    bool m_gone = false;
    std::thread m_thread;
};
