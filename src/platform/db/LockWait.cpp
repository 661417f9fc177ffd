#include "platform/db/LockWait.h"

#include "platform/db/OdbcDriverManager.h"
#include "platform/system/RegistrySettings.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace {

// The wait last set on a connection, kept on its driver.
constexpr const char *WaitMark = "marrowbyLockWaitMs";

enum class Kind { None, Sqlite, OdbcSqlite, Postgres };

Kind kindOf(const QSqlDatabase &db)
{
    if (db.driverName() == QLatin1String("QSQLITE"))
        return Kind::Sqlite;
    if (db.driverName() == QLatin1String("QPSQL"))
        return Kind::Postgres;
    if (db.driverName() != QLatin1String("QODBC"))
        return Kind::None;
    const QString dbms = OdbcDriverManager::DbmsName(db);
    if (dbms.contains(QLatin1String("sqlite"), Qt::CaseInsensitive))
        return Kind::OdbcSqlite;
    if (dbms.contains(QLatin1String("postgres"), Qt::CaseInsensitive))
        return Kind::Postgres;
    return Kind::None;
}

// SQLite's ODBC driver keeps a busy handler of its own, which waits its
// connection's "Timeout" (milliseconds), and a statement that met a busy
// database is tried once more, which waits it again: the data source or
// connection text given half the wait, so that a statement gives up after
// the wait, in place of any timeout it had. QODBC reads a text naming no
// driver or server as a data source's name and puts "DSN=" before it.
QString withOdbcTimeout(const QString &source, int ms)
{
    QStringList parts;
    for (const QString &part : source.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (part.section(QLatin1Char('='), 0, 0)
                .trimmed()
                .compare(QLatin1String("Timeout"), Qt::CaseInsensitive))
            parts << part;
    parts << QStringLiteral("Timeout=%1").arg(std::max((ms + 1) / 2, 1));
    return parts.join(QLatin1Char(';'));
}

// Opens the connection again with the driver's timeout; as it was when that fails.
bool reopenWithOdbcTimeout(QSqlDatabase &db, int ms)
{
    const QString source = db.databaseName();
    db.close();
    db.setDatabaseName(withOdbcTimeout(source, ms));
    if (db.open())
        return true;
    db.setDatabaseName(source);
    db.open();
    return false;
}

} // namespace

int LockWait::SettingMs()
{
    // Past a day the milliseconds would not fit the databases' settings: any
    // longer whole number of seconds, however many digits it has, is a day.
    constexpr int DaySeconds = 86400;
    static const QRegularExpression whole(QStringLiteral("^\\+?0*([0-9]+)$"));
    const QString text = RegistrySettings().Get(SettingName, QString::number(DefaultSeconds)).trimmed();
    const QRegularExpressionMatch match = whole.match(text);
    if (!match.hasMatch())
        return DefaultSeconds * 1000;
    const QString digits = match.captured(1);
    const int seconds = digits.size() > 5 ? DaySeconds : std::min(digits.toInt(), DaySeconds);
    return (seconds > 0 ? seconds : DefaultSeconds) * 1000;
}

void LockWait::Apply(QSqlDatabase &db)
{
    const int ms = SettingMs();
    if (db.isOpen() && kindOf(db) == Kind::OdbcSqlite) {
        if (reopenWithOdbcTimeout(db, ms))
            db.driver()->setProperty(WaitMark, ms);
        return;
    }
    Set(db, ms);
}

bool LockWait::Set(QSqlDatabase &db, int ms)
{
    if (!db.isOpen())
        return false;
    // PostgreSQL reads 0 as no bound at all.
    const int wait = std::max(ms, 1);
    QSqlQuery query(db);
    bool set = false;
    switch (kindOf(db)) {
    case Kind::Sqlite:
        set = query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(wait));
        break;
    case Kind::Postgres:
        set = query.exec(QStringLiteral("SET lock_timeout = %1").arg(wait));
        break;
    case Kind::OdbcSqlite: // its wait is set only as it opens
    case Kind::None:
        break;
    }
    if (set)
        db.driver()->setProperty(WaitMark, wait);
    return set;
}

bool LockWait::FixedWhileOpen(const QSqlDatabase &db)
{
    return db.isOpen() && kindOf(db) == Kind::OdbcSqlite;
}

int LockWait::Of(const QSqlDatabase &db)
{
    const QVariant wait = db.isValid() && db.driver() ? db.driver()->property(WaitMark) : QVariant();
    return wait.isValid() ? wait.toInt() : SettingMs();
}

LockWait::Shortened::Shortened(const QString &connectionName, int ms) : m_connectionName(connectionName)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    m_before = Of(db);
    if (ms < m_before)
        m_changed = Set(db, ms);
}

LockWait::Shortened::~Shortened()
{
    if (!m_changed)
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    Set(db, m_before);
}
