/*
 * Runs a counting statement on a worker thread and brings the result back through a queued call to
 * the object's own thread. Start and Drop raise m_generation and store it in the shared atomic
 * m_latest. The worker compares its own number with m_latest before and after a hold, and answered
 * compares it once more, so a superseded count is skipped or goes unheard. The hold is one record
 * shared by all the objects.
 */
#include "platform/db/BackgroundCount.h"

#include "platform/db/ConnectionThread.h"
#include "platform/db/ThreadConnection.h"

#include <QSqlQuery>
#include <QVariant>

#include <condition_variable>
#include <mutex>

namespace {

// The test's hold on the counts (BackgroundCount::Hold).
struct Held {
    std::mutex mutex;
    std::condition_variable opened;
    bool holding = false;
};

Held &held()
{
    static Held h;
    return h;
}

// Waits while a hold stands, unless the count is dropped meanwhile.
void waitWhileHeld(const std::atomic<quint64> &latest, quint64 generation)
{
    Held &h = held();
    std::unique_lock lock(h.mutex);
    // The generation is part of the condition so that a dropped count leaves the wait while the
    // hold still stands. Otherwise the destructor, which waits for posted work, could hang on it.
    h.opened.wait(lock, [&] { return !h.holding || latest.load() != generation; });
}

std::optional<qlonglong> count(ThreadConnection &connection, const ThreadConnection::Settings &settings,
                               const QString &statement)
{
    std::optional<qlonglong> counted;
    connection.Run(settings, statement, [&](QSqlQuery &query) {
        bool ok = false;
        // With no row, ok stays false, as it does for a field that is no whole number: both give
        // nothing, not a count of 0.
        const qlonglong n = query.next() ? query.value(0).toLongLong(&ok) : 0;
        if (ok)
            counted = n;
        return ok;
    });
    return counted;
}

} // namespace

BackgroundCount::Hold::Hold()
{
    const std::lock_guard lock(held().mutex);
    held().holding = true;
}

BackgroundCount::Hold::~Hold()
{
    Release();
}

void BackgroundCount::Hold::Release()
{
    {
        const std::lock_guard lock(held().mutex);
        held().holding = false;
    }
    held().opened.notify_all();
}

bool BackgroundCount::Beside(const QString &connectionName)
{
    return ThreadConnection::SeesTheSame(connectionName);
}

BackgroundCount::BackgroundCount(QObject *parent)
    : QObject(parent), m_latest(std::make_shared<std::atomic<quint64>>(0)),
      m_thread(std::make_unique<ConnectionThread>(QStringLiteral("background-count")))
{
}

BackgroundCount::~BackgroundCount()
{
    Drop();
}

void BackgroundCount::Start(const QString &connectionName, const QString &statement, Answer answer)
{
    const quint64 generation = ++m_generation;
    {
        // Stored under the mutex the waiting count checks its condition with. Otherwise the change
        // could fall between that check and its sleep, and the notification would be missed.
        const std::lock_guard lock(held().mutex);
        m_latest->store(generation);
    }
    held().opened.notify_all();
    m_answer = std::move(answer);
    // Settings::Of runs here, on the caller's thread, so the work carries the settings and needs
    // no look at the named connection.
    m_thread->Post([this, latest = m_latest, settings = ThreadConnection::Settings::Of(connectionName),
                    statement, generation](ThreadConnection &connection) {
        if (latest->load() != generation)
            return;
        waitWhileHeld(*latest, generation);
        if (latest->load() != generation)
            return;
        const std::optional<qlonglong> counted = count(connection, settings, statement);
        // m_thread is the last member, so it is destroyed first and ends the work while this
        // object still stands.
        QMetaObject::invokeMethod(
            this,
            [this, generation, counted, failure = connection.Failure()] {
                answered(generation, counted, failure);
            },
            Qt::QueuedConnection);
    });
}

void BackgroundCount::Drop()
{
    {
        const std::lock_guard lock(held().mutex);
        m_latest->store(++m_generation);
    }
    held().opened.notify_all();
    m_answer = nullptr;
}

void BackgroundCount::Wait()
{
    m_thread->Wait();
}

void BackgroundCount::answered(quint64 generation, std::optional<qlonglong> count,
                               std::optional<DatabaseError> failure)
{
    // After two Starts, a late result numbered 1 meets generation 2 and is ignored.
    if (generation != m_generation || !m_answer)
        return;
    // Emptied before the call, so that the answer may itself call Start without losing the new
    // one.
    const Answer answer = std::exchange(m_answer, nullptr);
    answer(count, failure);
}
