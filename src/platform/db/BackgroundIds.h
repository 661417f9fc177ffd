#pragma once

// Reads a set of whole numbers (the first field of each row: ids) on a thread
// of its own, over a copy of an open connection (ThreadConnection), while the
// caller goes on with its own statements; the caller then takes the answer,
// waiting for it if need be. One read at a time: a new Start first waits for
// the one before, whose answer goes unheard. The copy stays open for the next
// read; the object waits for the read under way and closes the copy when it
// is destroyed.

#include "platform/db/DatabaseError.h"

#include <QSet>
#include <QString>

#include <future>
#include <memory>
#include <optional>
#include <utility>

class ConnectionThread;

class BackgroundIds {
public:
    BackgroundIds();
    ~BackgroundIds();
    BackgroundIds(const BackgroundIds &) = delete;
    BackgroundIds &operator=(const BackgroundIds &) = delete;

    // Runs the statement on a copy of the connection of that name.
    void Start(const QString &connectionName, const QString &statement);
    // Waits for the read started last: its ids, or nothing when it failed or
    // none was started.
    std::optional<QSet<qlonglong>> Take();
    // Why the read Take gave nothing for failed, as its own connection met
    // it (ThreadConnection::Failure); nothing when none was started or it
    // did not fail.
    const std::optional<DatabaseError> &Failure() const { return m_failure; }

private:
    using Answer = std::pair<std::optional<QSet<qlonglong>>, std::optional<DatabaseError>>;
    std::unique_ptr<ConnectionThread> m_thread;
    std::future<Answer> m_answer;
    std::optional<DatabaseError> m_failure;
};
