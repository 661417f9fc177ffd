#pragma once

// Two clerks at work at the same moment, each a program of its own on its
// own connection and thread.
//
// SecondProgram is the other clerk's program: a bare program state on a copy
// of a connection (the same database), with the first program's table and
// column names. Make, use and drop it on the thread that works with it.
//
// SideBySide lines the two clerks' commands up: each looks for completed
// tasks (the read of the open tasks, or the count of a task's open
// transactions) only once the other has begun to write, so that each has
// its close in hand while the other judges, wherever the database lets them.
// A clerk is the thread that set Clerk (0 or 1); the wait is bounded in case
// the other is held back before its first write.

#include "BareProgramState.h"
#include "base/sql/ProjectSql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>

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
    SideBySide()
    {
        ProjectSql::SetStatementHook([this](const QString &sql) { seen(sql); });
    }
    ~SideBySide() { ProjectSql::SetStatementHook(nullptr); }
    SideBySide(const SideBySide &) = delete;
    SideBySide &operator=(const SideBySide &) = delete;

    // 0 or 1 while a clerk's command runs on this thread, else -1.
    static inline thread_local int Clerk = -1;

private:
    static bool looks(const QString &sql)
    {
        return sql.startsWith("SELECT") && (sql.contains("<>") || sql.contains("COUNT(*)"));
    }
    void seen(const QString &sql)
    {
        const int me = Clerk;
        if (me < 0)
            return;
        std::unique_lock lock(m_mutex);
        if (ProjectSql::Writes(sql)) {
            m_writing[me] = true;
            m_changed.notify_all();
        } else if (looks(sql)) {
            m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_writing[1 - me]; });
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_writing[2] = {false, false};
};
