#include "platform/db/BackgroundCount.h"

#include "platform/db/SerialPlans.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace {

struct ConnectionSettings {
    QString driver, database, user, password, host, options;
    int port = -1;

    bool operator==(const ConnectionSettings &) const = default;
};

ConnectionSettings settingsOf(const QString &connectionName)
{
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    return {db.driverName(), db.databaseName(), db.userName(), db.password(), db.hostName(), db.connectOptions(),
            db.port()};
}

} // namespace

// What lives on the counting thread: its connection, made on the first count
// and again when the settings change or a count fails.
struct BackgroundCount::Worker {
    QString name;
    ConnectionSettings settings;

    void close()
    {
        if (name.isEmpty())
            return;
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
        name.clear();
    }

    bool open(const ConnectionSettings &wanted)
    {
        if (!name.isEmpty() && wanted == settings)
            return true;
        close();
        static std::atomic<quint64> made{0};
        name = QStringLiteral("background-count-%1").arg(++made);
        settings = wanted;
        QSqlDatabase db = QSqlDatabase::addDatabase(wanted.driver, name);
        db.setDatabaseName(wanted.database);
        db.setUserName(wanted.user);
        db.setPassword(wanted.password);
        db.setHostName(wanted.host);
        db.setPort(wanted.port);
        db.setConnectOptions(wanted.options);
        if (!db.open())
            return false;
        // A count that reads a whole table runs in this one server process:
        // parallel workers would also compete with the window's statements.
        SerialPlans::Apply(db);
        return true;
    }

    std::optional<qlonglong> count(const ConnectionSettings &wanted, const QString &statement)
    {
        std::optional<qlonglong> counted;
        if (open(wanted)) {
            QSqlQuery query(QSqlDatabase::database(name, false));
            query.setForwardOnly(true);
            if (query.prepare(statement) && query.exec() && query.next()) {
                bool ok = false;
                const qlonglong n = query.value(0).toLongLong(&ok);
                if (ok)
                    counted = n;
            }
        }
        if (!counted)
            close();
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
    QMetaObject::invokeMethod(m_context, [worker = m_worker] { worker->close(); }, Qt::BlockingQueuedConnection);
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
        [this, worker = m_worker, latest = m_latest, settings = settingsOf(connectionName), statement, generation] {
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
