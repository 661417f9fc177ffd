#pragma once

// A copy of an open connection for a thread of its own: made with the open
// connection's settings on first use, kept open for the next statement while
// the settings stay the same, and made again when they change or a statement
// fails. Every call, the destructor included, belongs on the thread that
// uses the copy (Qt's connections are used on the thread that opened them).

#include "platform/db/DatabaseError.h"

#include <QString>

#include <functional>
#include <optional>

class QSqlQuery;

class ThreadConnection {
public:
    // What a copy is made with: the open connection's driver and settings.
    struct Settings {
        QString driver, database, user, password, host, options;
        int port = -1;

        bool operator==(const Settings &) const = default;
        // The settings of the connection of that name (empty when there is none).
        static Settings Of(const QString &connectionName);
    };
    // True when a copy made now reads what the connection of that name
    // reads: not for an in-memory SQLite database (a copy would open
    // another), nor for a watched SQLite file (UnchangingFile), which the
    // connection may open otherwise before its next statement.
    static bool SeesTheSame(const QString &connectionName);

    // prefix names the copies ("background-count-1", ...).
    explicit ThreadConnection(QString prefix);
    ~ThreadConnection();
    ThreadConnection(const ThreadConnection &) = delete;
    ThreadConnection &operator=(const ThreadConnection &) = delete;

    // Runs the statement on the copy (opened first as needed), forward only,
    // and hands the query to read; false when the copy could not be opened or
    // the statement run (the copy is closed then, so the next run opens it
    // anew), or when read returned false.
    bool Run(const Settings &settings, const QString &statement,
             const std::function<bool(QSqlQuery &)> &read);
    // Why the last Run failed, worked out from this copy and the statement
    // alone (nothing else is marked by it): a copy that could not be opened
    // is a register out of reach (or a login refused), rows of a watched
    // file that changed while they were read a busy register. Nothing when
    // it did not fail, or read returned false.
    const std::optional<DatabaseError> &Failure() const { return m_failure; }
    // True when the last Run's statement gave up because another program
    // held what it needed past the lock wait.
    bool MetBusyRegister() const { return m_failure && DatabaseError::IsBusyNumber(m_failure->Number()); }
    // Closes the copy.
    void Close();

private:
    bool open(const Settings &wanted);
    void failedToOpen(const QString &statement);

    QString m_prefix;
    QString m_name;
    Settings m_settings;
    std::optional<DatabaseError> m_failure;
};
