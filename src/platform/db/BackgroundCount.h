#pragma once

// Counts on a thread of its own, over a connection of its own made with the
// open connection's settings (kept open for the next count while the
// settings stay the same), so that a count that walks a large index does not
// hold up the window. One count is current at a time: a new Start or a Drop
// makes the answer of the one before go unheard, and a count not yet begun
// is skipped. The object ends its thread and closes its connection when it
// is destroyed, after the count under way.
//
// A count that fails tells why from its own connection alone (its
// DatabaseError): the window's connection is neither asked nor marked.

#include "platform/db/DatabaseError.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class ConnectionThread;

class BackgroundCount : public QObject {
    Q_OBJECT
public:
    // The count, or nothing when the statement could not be run: then why,
    // as the count's own connection met it (nothing when the statement ran
    // but gave no whole number).
    using Answer =
        std::function<void(std::optional<qlonglong> count, const std::optional<DatabaseError> &failure)>;

    // Holds every count before its statement runs until Release, or until
    // the hold ends, so that a test can have a count made and answered
    // before or after another event of its choosing. Counts are not held
    // while no Hold stands.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
        // Lets the counts held so far, and every later one, run.
        void Release();
    };

    explicit BackgroundCount(QObject *parent = nullptr);
    ~BackgroundCount() override;

    // True when a count beside the connection of that name counts what it
    // would (ThreadConnection::SeesTheSame).
    static bool Beside(const QString &connectionName);
    // Runs the statement (its first row's first field is the count) on a copy
    // of the connection of that name; `answer` is called on this object's
    // thread unless the count was dropped meanwhile.
    void Start(const QString &connectionName, const QString &statement, Answer answer);
    // The current count's answer goes unheard.
    void Drop();
    // True while a count's answer is awaited.
    bool Pending() const { return static_cast<bool>(m_answer); }
    // Waits until the counts started so far have ended (their answers stay
    // queued for this object's thread).
    void Wait();

private:
    void answered(quint64 generation, std::optional<qlonglong> count, std::optional<DatabaseError> failure);

    quint64 m_generation = 0;
    std::shared_ptr<std::atomic<quint64>> m_latest;
    Answer m_answer;
    std::unique_ptr<ConnectionThread> m_thread;
};
