#include "platform/db/ProjectConnection.h"

#include "platform/db/ConnectionSource.h"
#include "platform/db/JournalMode.h"
#include "platform/db/LockWait.h"
#include "platform/db/RegisterFileCheck.h"
#include "platform/db/SerialPlans.h"
#include "platform/db/UnchangingFile.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>

#include <mutex>

namespace {

std::mutex testModeMutex;
QString testMode;

QString journalModeForTests()
{
    std::lock_guard lock(testModeMutex);
    return testMode;
}

} // namespace

ProjectConnection::~ProjectConnection()
{
    CloseConnection();
}

ProjectConnection::ProjectConnection(const ProjectConnection &other)
    : m_name(other.m_name), m_dataSource(other.m_dataSource), m_userName(other.m_userName),
      m_password(other.m_password), m_schema(other.m_schema), m_version(other.m_version),
      m_servicePack(other.m_servicePack), m_quickPatch(other.m_quickPatch)
{
    for (int i = 0; i < 5; ++i)
        m_swap[i] = other.m_swap[i];
}

ProjectConnection &ProjectConnection::operator=(const ProjectConnection &other)
{
    if (this != &other) {
        CloseConnection();
        m_name = other.m_name;
        m_dataSource = other.m_dataSource;
        m_userName = other.m_userName;
        m_password = other.m_password;
        m_schema = other.m_schema;
        m_version = other.m_version;
        m_servicePack = other.m_servicePack;
        m_quickPatch = other.m_quickPatch;
        for (int i = 0; i < 5; ++i)
            m_swap[i] = other.m_swap[i];
    }
    return *this;
}

void ProjectConnection::SetSwapConnection(const QString &part1, const QString &part2, const QString &password,
                                          const QString &part4, const QString &part5)
{
    m_swap[0] = part1;
    m_swap[1] = part2;
    m_swap[2] = password;
    m_swap[3] = part4;
    m_swap[4] = part5;
}

QString ProjectConnection::Connection()
{
    if (!m_connectionName.isEmpty()) {
        if (QSqlDatabase::contains(m_connectionName) &&
            QSqlDatabase::database(m_connectionName, false).isOpen())
            return m_connectionName;
        CloseConnection();
    }
    m_connectionName = OpenNew();
    return m_connectionName;
}

QString ProjectConnection::OpenNew()
{
    m_lastError.clear();
    m_openRefusal.clear();
    const ConnectionSource source = ConnectionSource::Parse(m_dataSource);
    // A SQLite register's place holding a folder, a file the clerk may not
    // read, an empty file or one that is no database is refused untouched.
    const QString sqliteFile = RegisterFile();
    if (!sqliteFile.isEmpty())
        m_openRefusal = RegisterFileCheck::RefusalBeforeOpening(sqliteFile);
    if (!m_openRefusal.isEmpty()) {
        m_lastError = m_openRefusal;
        return {};
    }
    // QSQLITE would create a missing file; a project whose file is gone has
    // no database rather than a new empty one.
    m_lastError = source.ProblemBeforeOpening();
    if (!m_lastError.isEmpty())
        return {};
    // A SQLite file reached through ODBC gets its journal before the
    // driver opens it: the driver waits its own busy timeout, and its idle
    // pooled connections keep the file open once one has opened.
    const QString odbcSqliteFile = source.OdbcSqliteFile();
    if (!odbcSqliteFile.isEmpty()) {
        m_openRefusal = JournalMode::ApplyBeforeOpening(odbcSqliteFile, journalModeForTests());
        if (!m_openRefusal.isEmpty()) {
            m_lastError = m_openRefusal;
            return {};
        }
    }
    const QString name = QStringLiteral("project-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool opened = false;
    {
        QSqlDatabase db = source.AddDatabase(name);
        db.setUserName(m_userName.isEmpty() ? source.UserName() : m_userName);
        db.setPassword(m_password.isEmpty() ? source.Password() : m_password);
        if (!source.ConnectOptions().isEmpty())
            db.setConnectOptions(source.ConnectOptions());
        // A register file is opened only to read where the clerk may not
        // write it (UnchangingFile).
        opened = UnchangingFile::Open(db);
        if (!opened) {
            m_lastError = db.lastError().text();
        } else {
            if (source.Driver() == QLatin1String("QSQLITE"))
                m_openRefusal = JournalMode::Apply(db, source.DatabaseName(), journalModeForTests());
            // A file SQLite finds damaged is read no further.
            if (m_openRefusal.isEmpty() && !sqliteFile.isEmpty())
                m_openRefusal = RegisterFileCheck::RefusalOfOpened(db, sqliteFile);
            if (m_openRefusal.isEmpty()) {
                SerialPlans::Apply(db);
                LockWait::Apply(db);
            } else {
                m_lastError = m_openRefusal;
                opened = false;
                db.close();
            }
        }
    }
    if (!opened) {
        QSqlDatabase::removeDatabase(name);
        return {};
    }
    return name;
}

QString ProjectConnection::RegisterFile() const
{
    const ConnectionSource source = ConnectionSource::Parse(m_dataSource);
    return source.Driver() == QLatin1String("QSQLITE") ? source.DatabaseName() : source.OdbcSqliteFile();
}

void ProjectConnection::CloseConnection()
{
    if (m_connectionName.isEmpty())
        return;
    RemoveConnection(m_connectionName);
    m_connectionName.clear();
}

void ProjectConnection::RemoveConnection(const QString &connectionName)
{
    if (connectionName.isEmpty() || !QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

void ProjectConnection::SetJournalModeForTests(const QString &mode)
{
    std::lock_guard lock(testModeMutex);
    testMode = mode;
}
