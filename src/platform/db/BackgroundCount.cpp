#include "platform/db/BackgroundCount.h"

#include "platform/db/ThreadConnection.h"

#include <QSqlQuery>
#include <QThread>
#include <QVariant>

// What lives on the counting thread: its copy of the connection.
struct BackgroundCount::Worker {
    ThreadConnection connection{QStringLiteral("background-count")};

    std::optional<qlonglong> count(const ThreadConnection::Settings &settings, const QString &statement)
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
};

BackgroundCount::BackgroundCount(QObject *parent)
    : QObject(parent), m_latest(std::make_shared<std::atomic<quint64>>(0)), m_worker(std::make_shared<Worker>())
{
}

BackgroundCount::~BackgroundCount()
{
    Drop();
    if (!m_thread)
        return;
    QMetaObject::invokeMethod(
        m_context, [worker = m_worker] { worker->connection.Close(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_context;
    delete m_thread;
}

void BackgroundCount::Start(const QString &connectionName, const QString &statement, Answer answer)
{
    if (!m_thread) {
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("background-count"));
        m_context = new QObject;
        m_context->moveToThread(m_thread);
        m_thread->start();
    }
    const quint64 generation = ++m_generation;
    m_latest->store(generation);
    m_answer = std::move(answer);
    QMetaObject::invokeMethod(
        m_context,
        [this, worker = m_worker, latest = m_latest, settings = ThreadConnection::Settings::Of(connectionName),
         statement, generation] {
            if (latest->load() != generation)
                return;
            const std::optional<qlonglong> counted = worker->count(settings, statement);
            QMetaObject::invokeMethod(
                this, [this, generation, counted] { answered(generation, counted); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void BackgroundCount::Drop()
{
    m_latest->store(++m_generation);
    m_answer = nullptr;
}

void BackgroundCount::Wait()
{
    if (m_thread)
        QMetaObject::invokeMethod(m_context, [] {}, Qt::BlockingQueuedConnection);
}

void BackgroundCount::answered(quint64 generation, std::optional<qlonglong> count)
{
    if (generation != m_generation || !m_answer)
        return;
    const Answer answer = std::exchange(m_answer, nullptr);
    answer(count);
}
