#include "platform/db/ConnectionSource.h"

#include "platform/db/LockWait.h"
#include "platform/db/OdbcDriverManager.h"
#include "platform/system/LocalFiles.h"

#include <QRegularExpression>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <algorithm>

namespace {

bool hasPrefix(const QString &text, const char *prefix)
{
    return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// The first line of a data-link file that is neither blank, a comment nor a
// section header.
QString firstSourceLine(const QString &content)
{
    const QStringList lines = content.split(QRegularExpression(QStringLiteral("[\r\n]")));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('['))
            continue;
        return line;
    }
    return {};
}

// How long a server that does not answer is waited for as a connection
// opens: the lock wait, in whole seconds.
int connectWaitSeconds()
{
    return std::max(1, LockWait::SettingMs() / 1000);
}

bool isKey(const QString &part, const char *key)
{
    return part.section('=', 0, 0).trimmed().compare(QLatin1String(key), Qt::CaseInsensitive) == 0;
}

// The data source an ODBC source names: the whole text, or its DSN= part.
QString dataSourceNameOf(const QString &odbcSource)
{
    if (!odbcSource.contains('='))
        return odbcSource.trimmed();
    for (const QString &part : odbcSource.split(';', Qt::SkipEmptyParts))
        if (isKey(part, "DSN"))
            return part.section('=', 1).trimmed();
    return {};
}

// True when an ODBC source, or the data source it names, sets its own wait
// for a server that does not answer: PostgreSQL's driver takes libpq's
// connect_timeout in its pqopt setting, and refuses a login timeout beside it.
bool namesOwnConnectWait(const QString &odbcSource)
{
    const QLatin1String key("connect_timeout");
    if (odbcSource.contains(key, Qt::CaseInsensitive))
        return true;
    const QString dsn = dataSourceNameOf(odbcSource);
    return !dsn.isEmpty() && OdbcDriverManager::DataSourceSetting(dsn, QStringLiteral("pqopt"))
                                 .contains(key, Qt::CaseInsensitive);
}

// The value of key in an ODBC connection text, without its braces; empty
// when the text names none.
QString settingOf(const QString &odbcSource, const char *key)
{
    for (const QString &part : odbcSource.split(';', Qt::SkipEmptyParts)) {
        if (!isKey(part, key))
            continue;
        const QString value = part.section('=', 1).trimmed();
        return value.startsWith('{') && value.endsWith('}') ? value.mid(1, value.size() - 2) : value;
    }
    return {};
}

// A setting of an ODBC source: its connection text's, else the data
// source's it names.
QString odbcSetting(const QString &odbcSource, const char *key)
{
    const QString own = odbcSource.contains('=') ? settingOf(odbcSource, key) : QString();
    if (!own.isEmpty())
        return own;
    const QString dsn = dataSourceNameOf(odbcSource);
    return dsn.isEmpty() ? QString() : OdbcDriverManager::DataSourceSetting(dsn, QLatin1String(key));
}

// True for the SQLite3 ODBC driver, named as it is registered or by its library.
bool isSqlite3OdbcDriver(const QString &driver)
{
    return driver.compare(QLatin1String("SQLite3"), Qt::CaseInsensitive) == 0 ||
           QFileInfo(driver).fileName().startsWith(QLatin1String("libsqlite3odbc"), Qt::CaseInsensitive);
}

} // namespace

QString ConnectionSource::OdbcSqliteFile() const
{
    if (m_driver != QLatin1String("QODBC") || !isSqlite3OdbcDriver(odbcSetting(m_databaseName, "Driver")))
        return {};
    return odbcSetting(m_databaseName, "Database");
}

ConnectionSource ConnectionSource::Failed(const QString &error)
{
    ConnectionSource s;
    s.m_error = error;
    return s;
}

ConnectionSource ConnectionSource::Parse(const QString &source)
{
    const QString text = source.trimmed();
    if (text.isEmpty())
        return Failed(QStringLiteral("The project has no connection source."));
    if (text.endsWith(QLatin1String(".udl"), Qt::CaseInsensitive))
        return FromUdlFile(text);
    ConnectionSource s;
    if (hasPrefix(text, "sqlite:")) {
        s.m_driver = QStringLiteral("QSQLITE");
        s.m_databaseName = text.mid(7).trimmed();
        if (s.m_databaseName.isEmpty())
            return Failed(QStringLiteral("The SQLite connection source names no file."));
        // A command waits up to the lock wait for another clerk's writing
        // transaction to end (one writer at a time) before it is refused;
        // copies of the connection take the wait along.
        s.m_connectOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(LockWait::SettingMs());
        return s;
    }
    if (hasPrefix(text, "pgsql:"))
        return FromPgsql(text.mid(6));
    s.m_driver = QStringLiteral("QODBC");
    s.m_databaseName = hasPrefix(text, "odbc:") ? text.mid(5).trimmed() : text;
    if (s.m_databaseName.isEmpty())
        return Failed(QStringLiteral("The ODBC connection source names no data source."));
    // The driver waits for a server that does not answer as long as the
    // system lets it (minutes): the lock wait bounds that wait too, unless
    // the data source sets its own.
    s.m_ownConnectWait = namesOwnConnectWait(s.m_databaseName);
    if (!s.m_ownConnectWait)
        s.m_connectOptions = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(connectWaitSeconds());
    return s;
}

ConnectionSource ConnectionSource::FromPgsql(const QString &options)
{
    ConnectionSource s;
    s.m_driver = QStringLiteral("QPSQL");
    QStringList passThrough;
    for (const QString &part : options.split(';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf('=');
        const QString key = (eq < 0 ? part : part.left(eq)).trimmed().toLower();
        const QString value = eq < 0 ? QString() : part.mid(eq + 1).trimmed();
        if (key == QLatin1String("host") || key == QLatin1String("hostaddr"))
            s.m_hostName = value;
        // A port each for a list of hosts (a primary and its standby) goes
        // to libpq as written.
        else if (key == QLatin1String("port") && !value.contains(QLatin1Char(',')))
            s.m_port = value.toInt();
        else if (key == QLatin1String("dbname") || key == QLatin1String("database"))
            s.m_databaseName = value;
        else if (key == QLatin1String("user"))
            s.m_userName = value;
        else if (key == QLatin1String("password"))
            s.m_password = value;
        else if (!key.isEmpty())
            passThrough << part.trimmed();
    }
    // libpq waits for a server's host that does not answer as long as the
    // system lets it (minutes): the lock wait bounds that wait too, unless
    // the source sets its own.
    s.m_ownConnectWait = std::any_of(passThrough.cbegin(), passThrough.cend(),
                                     [](const QString &part) { return isKey(part, "connect_timeout"); });
    if (!s.m_ownConnectWait)
        passThrough << QStringLiteral("connect_timeout=%1").arg(connectWaitSeconds());
    s.m_connectOptions = passThrough.join(';');
    if (s.m_databaseName.isEmpty())
        return Failed(QStringLiteral("The PostgreSQL connection source names no database."));
    return s;
}

ConnectionSource ConnectionSource::FromUdlFile(const QString &path)
{
    QByteArray content;
    if (LocalFiles::ReadRegularFile(path, MaxUdlFileSize, content) != LocalFiles::ReadFailure::None)
        return Failed(QStringLiteral("The data link file '%1' cannot be read.").arg(path));
    QTextStream in(content);
    in.setAutoDetectUnicode(true);
    const QString line = firstSourceLine(in.readAll());
    if (line.isEmpty() || line.endsWith(QLatin1String(".udl"), Qt::CaseInsensitive))
        return Failed(QStringLiteral("The data link file '%1' holds no connection source.").arg(path));
    return Parse(line);
}

QString ConnectionSource::ProblemBeforeOpening() const
{
    if (!IsValid())
        return m_error.isEmpty() ? QStringLiteral("The project has no connection source.") : m_error;
    if (m_driver == QLatin1String("QSQLITE") && !QFileInfo(m_databaseName).isFile())
        return QStringLiteral("The database file '%1' was not found.").arg(m_databaseName);
    if (!QSqlDatabase::isDriverAvailable(m_driver))
        return QStringLiteral("The database driver %1 is not available.").arg(m_driver);
    return {};
}

QSqlDatabase ConnectionSource::AddDatabase(const QString &connectionName) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(m_driver, connectionName);
    db.setDatabaseName(m_databaseName);
    if (!m_hostName.isEmpty())
        db.setHostName(m_hostName);
    if (m_port > 0)
        db.setPort(m_port);
    return db;
}
