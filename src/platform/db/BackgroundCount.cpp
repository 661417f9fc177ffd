#include "platform/db/BackgroundCount.h"

#include "platform/db/ConnectionThread.h"
#include "platform/db/ThreadConnection.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

std::optional<qlonglong> count(ThreadConnection &connection, const ThreadConnection::Settings &settings,
                               const QString &statement)
{
    std::optional<qlonglong> counted;
    connection.Run(settings, statement, [&](QSqlQuery &query) {
        bool ok = false;
        const qlonglong n = query.next() ? query.value(0).toLongLong(&ok) : 0;
        if (ok)
            counted = n;
        return ok;
    });
    return counted;
}

} // namespace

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
    m_latest->store(generation);
    m_answer = std::move(answer);
    m_thread->Post([this, latest = m_latest, settings = ThreadConnection::Settings::Of(connectionName),
                    statement, generation](ThreadConnection &connection) {
        if (latest->load() != generation)
            return;
        const std::optional<qlonglong> counted = count(connection, settings, statement);
        const bool busy = connection.MetBusyRegister();
        QMetaObject::invokeMethod(
            this, [this, generation, counted, busy] { answered(generation, counted, busy); },
            Qt::QueuedConnection);
    });
}

void BackgroundCount::Drop()
{
    m_latest->store(++m_generation);
    m_answer = nullptr;
}

void BackgroundCount::Wait()
{
    m_thread->Wait();
}

void BackgroundCount::answered(quint64 generation, std::optional<qlonglong> count, bool busy)
{
    if (generation != m_generation || !m_answer)
        return;
    const Answer answer = std::exchange(m_answer, nullptr);
    answer(count, busy);
}
