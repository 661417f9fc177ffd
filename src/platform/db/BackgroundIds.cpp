/*
 * Reads ids on a worker thread and hands them over through a promise and its future. Start posts
 * the read, and Take blocks on the future, keeps the failure and returns the ids.
 */
#include "platform/db/BackgroundIds.h"

#include "platform/db/ConnectionThread.h"
#include "platform/db/ThreadConnection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

BackgroundIds::BackgroundIds()
    : m_thread(std::make_unique<ConnectionThread>(QStringLiteral("background-ids")))
{
}

BackgroundIds::~BackgroundIds()
{
    Take();
}

void BackgroundIds::Start(const QString &connectionName, const QString &statement)
{
    Take();
    // Shared because std::function needs a copyable callable and a promise can only be moved.
    auto promise = std::make_shared<std::promise<Answer>>();
    m_answer = promise->get_future();
    m_thread->Post([settings = ThreadConnection::Settings::Of(connectionName), statement,
                    promise](ThreadConnection &connection) {
        QSet<qlonglong> ids;
        const bool read = connection.Run(settings, statement, [&](QSqlQuery &query) {
            while (query.next()) {
                bool whole = false;
                const qlonglong id = query.value(0).toLongLong(&whole);
                if (!whole)
                    return false;
                ids.insert(id);
            }
            // next() gives false at the end of the rows and on an error alike; only lastError
            // tells a full set from one cut short.
            return query.lastError().type() == QSqlError::NoError;
        });
        promise->set_value({read ? std::optional(std::move(ids)) : std::nullopt, connection.Failure()});
    });
}

std::optional<QSet<qlonglong>> BackgroundIds::Take()
{
    m_failure.reset();
    // get() leaves the future invalid, so a second Take returns nothing at once, with the failure
    // cleared.
    if (!m_answer.valid())
        return std::nullopt;
    auto [ids, failure] = m_answer.get();
    m_failure = std::move(failure);
    return ids;
}
