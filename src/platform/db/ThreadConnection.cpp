#include "platform/db/ThreadConnection.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/LockWait.h"
#include "platform/db/RegisterFileCheck.h"
#include "platform/db/SerialPlans.h"
#include "platform/db/UnchangingFile.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {

// A SQLite file named by its path (not a URI, not a database in memory).
bool isPlainPath(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1String("file:")) &&
           !name.contains(QLatin1String(":memory:"));
}

} // namespace

ThreadConnection::Settings ThreadConnection::Settings::Of(const QString &connectionName)
{
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    return {db.driverName(), db.databaseName(),   db.userName(), db.password(),
            db.hostName(),   db.connectOptions(), db.port()};
}

bool ThreadConnection::SeesTheSame(const QString &connectionName)
{
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isValid() || UnchangingFile::IsWatched(db))
        return false;
    const QString name = db.databaseName();
    return db.driverName() != QLatin1String("QSQLITE") ||
           (!name.isEmpty() && !name.contains(QLatin1String(":memory:")) &&
            !name.contains(QLatin1String("mode=memory")));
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
    // A copy of a watched connection (UnchangingFile) is made again once
    // its file changed.
    const QSqlDatabase kept = QSqlDatabase::database(m_name, false);
    if (!m_name.isEmpty() && wanted == m_settings && kept.isOpen() && !UnchangingFile::Changed(kept))
        return true;
    Close();
    // SQLite lays an empty file where none lies: a copy never makes one in
    // the register's place (another program may be putting a file there).
    if (wanted.driver == QLatin1String("QSQLITE") && isPlainPath(wanted.database) &&
        !QFileInfo::exists(wanted.database))
        return false;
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
    if (!UnchangingFile::Open(db))
        return false;
    // A statement that reads a whole table runs in this one server process:
    // parallel workers would also compete with the window's statements.
    SerialPlans::Apply(db);
    LockWait::Apply(db);
    return true;
}

void ThreadConnection::failedToOpen(const QString &statement)
{
    const QSqlDatabase db = QSqlDatabase::database(m_name, false);
    m_failure =
        DatabaseError::Of(DatabaseError::IsLoginRefused(db.lastError()) ? ErrorNumber::RegisterLoginRefused
                                                                        : ErrorNumber::RegisterUnreachable,
                          statement);
    Close();
}

bool ThreadConnection::Run(const Settings &settings, const QString &statement,
                           const std::function<bool(QSqlQuery &)> &read)
{
    bool done = false;
    bool lost = false;
    m_failure.reset();
    // A copy whose connection was lost (the server restarted) reads once
    // more on a new one.
    for (int attempt = 0; attempt < 2 && !done && (attempt == 0 || lost); ++attempt) {
        m_failure.reset();
        if (!open(settings)) {
            failedToOpen(statement);
            break;
        }
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        query.setForwardOnly(true);
        const bool ran = query.prepare(statement) && query.exec();
        done = ran && read(query);
        // Rows of a file that changed while they were read met another
        // clerk's work.
        const QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (done && UnchangingFile::Is(db) && UnchangingFile::Changed(db)) {
            done = false;
            m_failure = DatabaseError::Of(ErrorNumber::RegisterBusyReading, statement);
            query = QSqlQuery();
            Close();
            break;
        }
        if (!done) {
            // A server's driver that found its link gone closes itself:
            // the statement is then refused without a word.
            if (!ran && !db.isOpen())
                m_failure = DatabaseError::Of(ErrorNumber::ConnectionLost, statement);
            else if (!ran || query.lastError().type() != QSqlError::NoError)
                m_failure = DatabaseError::OfQuery(query, statement);
            // What lies in a SQLite register's place may be no register at
            // all: the copy met that, not a failure of its own.
            if (m_failure && settings.driver == QLatin1String("QSQLITE") && isPlainPath(settings.database)) {
                QSqlDatabase copy = QSqlDatabase::database(m_name, false);
                QString refused = RegisterFileCheck::RefusalBeforeOpeningAgain(settings.database);
                if (refused.isEmpty() && copy.isOpen())
                    refused = RegisterFileCheck::RefusalOfOpenedAgain(copy, settings.database, true);
                if (!refused.isEmpty())
                    m_failure = DatabaseError(ErrorNumber::RegisterFileRefused, refused, statement);
            }
            // What read took in before a failure is not read twice.
            lost = !ran && m_failure && m_failure->Number() == ErrorNumber::ConnectionLost;
            query = QSqlQuery();
            Close();
        }
    }
    return done;
}
