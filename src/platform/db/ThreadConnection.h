#pragma once

// A copy of an open connection for a thread of its own: made with the open
// connection's settings on first use, kept open for the next statement while
// the settings stay the same, and made again when they change or a statement
// fails. Every call, the destructor included, belongs on the thread that
// uses the copy (Qt's connections are used on the thread that opened them).

#include <QString>

#include <functional>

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
    // True when the last Run's statement gave up because another program
    // held what it needed past the lock wait.
    bool MetBusyRegister() const { return m_metBusy; }
    // Closes the copy.
    void Close();

private:
    bool open(const Settings &wanted);

    QString m_prefix;
    QString m_name;
    Settings m_settings;
    bool m_metBusy = false;
};
