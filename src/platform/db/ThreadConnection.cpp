#include "platform/db/ThreadConnection.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/LockWait.h"
#include "platform/db/SerialPlans.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <atomic>

ThreadConnection::Settings ThreadConnection::Settings::Of(const QString &connectionName)
{
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    return {db.driverName(), db.databaseName(),   db.userName(), db.password(),
            db.hostName(),   db.connectOptions(), db.port()};
}

ThreadConnection::ThreadConnection(QString prefix) : m_prefix(std::move(prefix)) {}

ThreadConnection::~ThreadConnection()
{
    Close();
}

void ThreadConnection::Close()
{
    if (m_name.isEmpty())
        return;
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

bool ThreadConnection::open(const Settings &wanted)
{
    if (!m_name.isEmpty() && wanted == m_settings)
        return true;
    Close();
    static std::atomic<quint64> made{0};
    m_name = QStringLiteral("%1-%2").arg(m_prefix).arg(++made);
    m_settings = wanted;
    QSqlDatabase db = QSqlDatabase::addDatabase(wanted.driver, m_name);
    db.setDatabaseName(wanted.database);
    db.setUserName(wanted.user);
    db.setPassword(wanted.password);
    db.setHostName(wanted.host);
    db.setPort(wanted.port);
    db.setConnectOptions(wanted.options);
    if (!db.open())
        return false;
    // A statement that reads a whole table runs in this one server process:
    // parallel workers would also compete with the window's statements.
    SerialPlans::Apply(db);
    LockWait::Apply(db);
    return true;
}

bool ThreadConnection::Run(const Settings &settings, const QString &statement,
                           const std::function<bool(QSqlQuery &)> &read)
{
    bool done = false;
    m_metBusy = false;
    if (open(settings)) {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        query.setForwardOnly(true);
        done = query.prepare(statement) && query.exec() && read(query);
        m_metBusy = !done && DatabaseError::IsBusyNumber(DatabaseError::OfQuery(query, statement).Number());
    }
    if (!done)
        Close();
    return done;
}
