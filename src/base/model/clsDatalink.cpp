/*
 * Opens a database connection from a data source name or a data-link file, either to hand it to
 * the caller or only to test it. GetConnection and testConnection both choose by the type text and
 * end in open, which builds the source, applies login and options, and registers a Qt connection
 * under a fresh name. An empty connection name in the result is the sign of failure that both
 * paths check. Each public call first resets the validity flag and the error text, so these
 * describe the latest call alone.
 */
#include "base/model/clsDatalink.h"

#include "platform/db/ConnectionSource.h"
#include "platform/db/OdbcDriverManager.h"
#include "platform/db/ProjectConnection.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QUuid>

namespace {

const int kOpenTimeoutSeconds = 3;

// The view's own wait as the source opens; none where the source sets its
// own wait for a server that does not answer.
QString timeoutOption(const ConnectionSource &source, int seconds)
{
    // Zero seconds means no wait of the view's own, as TestUDL asks for.
    if (seconds <= 0 || source.SetsOwnConnectWait())
        return {};
    const QString driver = source.Driver();
    // Option names belong to the driver, so each gets its own spelling and others get none. The
    // single arg call fills both places: 3 gives
    // SQL_ATTR_LOGIN_TIMEOUT=3;SQL_ATTR_CONNECTION_TIMEOUT=3.
    if (driver == QLatin1String("QODBC"))
        return QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(seconds);
    if (driver == QLatin1String("QPSQL"))
        return QStringLiteral("connect_timeout=%1").arg(seconds);
    return {};
}

QString joinOptions(const QString &a, const QString &b)
{
    // An empty side is dropped so that no stray semicolon reaches the driver.
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1Char(';') + b;
}

QString describe(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("The connection could not be opened.") : text;
}

} // namespace

QString clsDatalink::StatusOfFailure(const QSqlError &error)
{
    // QODBC reports the SQLSTATEs of the diagnostic records; a PostgreSQL
    // server its own SQLSTATE (28000, 28P01).
    const QStringList codes = error.nativeErrorCode().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // One matching code among several is enough: "08001;28000" gives "Login Failed", while "08001"
    // alone gives "Error".
    for (const QString &code : codes)
        if (code.trimmed().startsWith(QLatin1String("28")))
            return QStringLiteral("Login Failed");
    return QStringLiteral("Error");
}

clsDatalink::OpenResult clsDatalink::open(bool isFile, const QString &sourceText, int timeoutSeconds) const
{
    OpenResult result;
    ConnectionSource source;
    if (isFile) {
        source = ConnectionSource::FromUdlFile(sourceText);
    } else {
        // A data source name is taken whole, never read as another kind of source.
        source = ConnectionSource::Parse(QStringLiteral("odbc:") + sourceText);
    }
    // An empty text means that the source may be opened; otherwise the call ends before any
    // connection is registered.
    result.description = source.ProblemBeforeOpening();
    if (!result.description.isEmpty()) {
        result.status = QStringLiteral("Error");
        return result;
    }
    // The unique name keeps several connections open side by side, since Qt replaces a connection
    // that is added under a name already in use.
    const QString name = QStringLiteral("datalink-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool opened = false;
    {
        // The handle lives only in this block: Qt requires that no QSqlDatabase copy remains when
        // removeDatabase is called below.
        QSqlDatabase db = source.AddDatabase(name);
        // A blank user name counts as no login, so a password set without one is not used. A data
        // source name without a login gets neither value here.
        if (hasLogin()) {
            db.setUserName(m_userName);
            db.setPassword(m_password);
        } else if (isFile) {
            // Without a login of its own the file's login applies.
            db.setUserName(source.UserName());
            db.setPassword(source.Password());
        }
        db.setConnectOptions(joinOptions(source.ConnectOptions(), timeoutOption(source, timeoutSeconds)));
        opened = db.open();
        if (!opened) {
            result.status = StatusOfFailure(db.lastError());
            result.description = describe(db.lastError());
        }
    }
    if (!opened) {
        QSqlDatabase::removeDatabase(name);
        return result;
    }
    result.connectionName = name;
    return result;
}

QString clsDatalink::GetConnection()
{
    m_connectionValid = false;
    m_connectionError.clear();
    OpenResult opened;
    if (m_connectionType == QLatin1String("DSN"))
        opened = open(false, m_connectionString, kOpenTimeoutSeconds);
    else if (m_connectionType == QLatin1String("UDL"))
        opened = open(true, m_connectionString, kOpenTimeoutSeconds);
    else
        opened.description =
            QStringLiteral("The connection is not open: its type '%1' is neither DSN nor UDL.")
                .arg(m_connectionType);
    if (opened.connectionName.isEmpty()) {
        m_connectionError = opened.description;
        return {};
    }
    // The list of tables is the proof that the source answers.
    QSqlDatabase db = QSqlDatabase::database(opened.connectionName, false);
    // The returned list is dropped; only the error that the query leaves behind matters.
    db.tables(QSql::Tables);
    if (db.lastError().isValid()) {
        m_connectionError = describe(db.lastError());
        // Lets go of the local handle first, so that the connection is not in use when it is
        // removed.
        db = QSqlDatabase();
        ProjectConnection::RemoveConnection(opened.connectionName);
        return {};
    }
    m_connectionValid = true;
    return opened.connectionName;
}

QString clsDatalink::getShapeConnectionString()
{
    m_connectionValid = false;
    m_connectionError.clear();
    QString text;
    if (m_connectionType == QLatin1String("DSN")) {
        text = QStringLiteral("Provider=MSDatashape.1;Persist Security Info=False;Data Source=") +
               m_connectionString + QStringLiteral(";Data Provider=MSDASQL.1");
        if (hasLogin())
            text += QStringLiteral(";uid=") + m_userName + QStringLiteral(";pwd=") + m_password;
    }
    m_connectionValid = true;
    return text;
}

void clsDatalink::testConnection()
{
    // This status stays only when neither branch runs; a failed test overwrites it with its own.
    m_connectionStatus = QStringLiteral("Checking...");
    m_connectionValid = false;
    m_connectionError.clear();
    if (m_connectionType == QLatin1String("DSN"))
        m_connectionValid = TestDSN(m_connectionString);
    else if (m_connectionType == QLatin1String("UDL"))
        m_connectionValid = TestUDL(m_connectionString);
    if (m_connectionValid)
        m_connectionStatus = QStringLiteral("Verified");
}

bool clsDatalink::TestDSN(const QString &dataSourceName)
{
    // Names are compared without regard to case, and before opening, so that a missing source gets
    // its own status instead of a driver error.
    const QString wanted = dataSourceName.toLower();
    bool found = false;
    for (const QString &name : OdbcDriverManager::DataSourceNames())
        found = found || name.toLower() == wanted;
    if (!found) {
        m_connectionError = QStringLiteral("Missing DSN");
        m_connectionStatus = m_connectionError;
        return false;
    }
    return testOpen(false, dataSourceName, kOpenTimeoutSeconds);
}

bool clsDatalink::TestUDL(const QString &filePath)
{
    if (!QFileInfo::exists(filePath)) {
        m_connectionError = QStringLiteral("Missing UDL");
        m_connectionStatus = m_connectionError;
        return false;
    }
    // The file is tested without the three-second wait that GetConnection gives it; the source's
    // own setting or the driver's default applies.
    return testOpen(true, filePath, 0);
}

bool clsDatalink::testOpen(bool isFile, const QString &source, int timeoutSeconds)
{
    const OpenResult opened = open(isFile, source, timeoutSeconds);
    if (opened.connectionName.isEmpty()) {
        m_connectionError = opened.description;
        m_connectionStatus = opened.status;
        return false;
    }
    // A test needs only the outcome, so the connection it opened is removed at once.
    ProjectConnection::RemoveConnection(opened.connectionName);
    return true;
}
