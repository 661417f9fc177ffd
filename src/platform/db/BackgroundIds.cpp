#include "platform/db/BackgroundIds.h"

#include "platform/db/ThreadConnection.h"

#include <QObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

BackgroundIds::BackgroundIds() = default;

BackgroundIds::~BackgroundIds()
{
    Take();
    if (!m_thread)
        return;
    QMetaObject::invokeMethod(m_context, [connection = m_connection] { delete connection; },
                              Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_context;
    delete m_thread;
}

void BackgroundIds::Start(const QString &connectionName, const QString &statement)
{
    Take();
    if (!m_thread) {
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("background-ids"));
        m_context = new QObject;
        m_context->moveToThread(m_thread);
        m_connection = new ThreadConnection(QStringLiteral("background-ids"));
        m_thread->start();
    }
    auto promise = std::make_shared<std::promise<std::optional<QSet<qlonglong>>>>();
    m_answer = promise->get_future();
    QMetaObject::invokeMethod(
        m_context,
        [connection = m_connection, settings = ThreadConnection::Settings::Of(connectionName), statement, promise] {
            QSet<qlonglong> ids;
            const bool read = connection->Run(settings, statement, [&](QSqlQuery &query) {
                while (query.next()) {
                    bool whole = false;
                    const qlonglong id = query.value(0).toLongLong(&whole);
                    if (!whole)
                        return false;
                    ids.insert(id);
                }
                return query.lastError().type() == QSqlError::NoError;
            });
            promise->set_value(read ? std::optional(std::move(ids)) : std::nullopt);
        },
        Qt::QueuedConnection);
}

std::optional<QSet<qlonglong>> BackgroundIds::Take()
{
    if (!m_answer.valid())
        return std::nullopt;
    return m_answer.get();
}
