/*
 * Runs a counting statement on a worker thread and brings the result back to the owner's thread.
 * Start copies the settings of the named connection, the worker opens its own connection from
 * them, and a queued call leads to answered(). The generation number ties each result to its
 * Start, so late results of earlier counts are passed over.
 */
#include "platform/BackgroundCount.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <atomic>

namespace {

struct ConnectionSettings {
    QString driver, database, user, password, host, options;
    int port = -1;
};

// Read on the caller's thread, because a Qt database connection belongs to the thread that made
// it; false keeps the lookup from opening it.
ConnectionSettings settingsOf(const QString &connectionName)
{
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    return {db.driverName(), db.databaseName(), db.userName(), db.password(), db.hostName(), db.connectOptions(),
            db.port()};
}

std::optional<qlonglong> count(const ConnectionSettings &settings, const QString &statement)
{
    // Counts may overlap on several threads, and each needs a connection name of its own.
    static std::atomic<quint64> made{0};
    const QString name = QStringLiteral("background-count-%1").arg(++made);
    std::optional<qlonglong> counted;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(settings.driver, name);
        db.setDatabaseName(settings.database);
        db.setUserName(settings.user);
        db.setPassword(settings.password);
        db.setHostName(settings.host);
        db.setPort(settings.port);
        db.setConnectOptions(settings.options);
        if (db.open()) {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            if (query.prepare(statement) && query.exec() && query.next()) {
                bool ok = false;
                const qlonglong n = query.value(0).toLongLong(&ok);
                if (ok)
                    counted = n;
            }
        }
        db.close();
    }
    // The block above has ended the query and database handles, which must be gone before the
    // connection is removed.
    QSqlDatabase::removeDatabase(name);
    return counted;
}

} // namespace

BackgroundCount::BackgroundCount(QObject *parent) : QObject(parent) {}

BackgroundCount::~BackgroundCount()
{
    Drop();
    Wait();
}

void BackgroundCount::Start(const QString &connectionName, const QString &statement, Answer answer)
{
    const quint64 generation = ++m_generation;
    m_answer = std::move(answer);
    const ConnectionSettings settings = settingsOf(connectionName);
    QThread *thread = QThread::create([this, settings, statement, generation] {
        const std::optional<qlonglong> counted = count(settings, statement);
        QMetaObject::invokeMethod(
            this, [this, generation, counted] { answered(generation, counted); }, Qt::QueuedConnection);
    });
    m_threads << thread;
    connect(thread, &QThread::finished, this, [this, thread] {
        // Wait() may already have deleted the thread and emptied the list.
        if (m_threads.removeOne(thread))
            thread->deleteLater();
    });
    thread->start();
}

void BackgroundCount::Drop()
{
    ++m_generation;
    m_answer = nullptr;
}

void BackgroundCount::Wait()
{
    for (QThread *thread : std::as_const(m_threads))
        thread->wait();
    qDeleteAll(m_threads);
    m_threads.clear();
}

void BackgroundCount::answered(quint64 generation, std::optional<qlonglong> count)
{
    if (generation != m_generation || !m_answer)
        return;
    // Taken out first, so Pending() is false during the callback and it may call Start again.
    const Answer answer = std::exchange(m_answer, nullptr);
    answer(count);
}
