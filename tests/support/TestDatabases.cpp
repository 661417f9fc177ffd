#include "TestDatabases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <atomic>
#include <dlfcn.h>
#include <stdexcept>

namespace {

// Data source names are registered process-wide in the test's odbc.ini, so
// they are numbered across all TestDatabases objects.
std::atomic<int> g_dataSources{0};

const char *const kSqliteOdbcDriverCandidates[] = {
    "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so",
    "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so",
    "/usr/lib/odbc/libsqlite3odbc.so",
};

QString sqliteOdbcDriver()
{
    for (const char *path : kSqliteOdbcDriverCandidates)
        if (QFileInfo::exists(QLatin1String(path)))
            return QLatin1String(path);
    return QStringLiteral("libsqlite3odbc.so");
}

QString psqlOdbcDriver()
{
    for (const char *path :
         {"/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so", "/usr/lib/aarch64-linux-gnu/odbc/psqlodbcw.so"})
        if (QFileInfo::exists(QLatin1String(path)))
            return QLatin1String(path);
    return QStringLiteral("psqlodbcw.so");
}

QString pgSource()
{
    return QString::fromLocal8Bit(qgetenv("MARROWBY_TEST_PG"));
}

// Runs one statement on the test server through a short-lived admin connection.
void runOnPostgres(const QString &sql)
{
    {
        ProjectConnection admin;
        admin.setDataSource(QStringLiteral("pgsql:") + pgSource());
        const QString conn = admin.Connection();
        if (conn.isEmpty())
            throw std::runtime_error(
                ("cannot reach the test PostgreSQL server: " + admin.LastError()).toStdString());
        QSqlQuery query(QSqlDatabase::database(conn, false));
        if (!query.exec(sql))
            throw std::runtime_error(query.lastError().text().toStdString());
    }
}

} // namespace

TestDatabases::TestDatabases() : m_dir(QDir::tempPath() + QStringLiteral("/marrowby-db-XXXXXX")) {}

TestDatabases::~TestDatabases()
{
    for (auto &project : m_projects)
        project->CloseConnection();
    m_projects.clear();
    for (const QString &schema : m_pgSchemas) {
        try {
            runOnPostgres(QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(schema));
        } catch (const std::exception &) {
            // the server may be gone already; the schema dies with it
        }
    }
}

bool TestDatabases::HavePostgres()
{
    return !pgSource().trimmed().isEmpty();
}

QString TestDatabases::PostgresSetting(const QString &key, const QString &otherwise)
{
    for (const QString &part : pgSource().split(u';')) {
        if (part.section(u'=', 0, 0).trimmed() == key)
            return part.section(u'=', 1).trimmed();
    }
    return otherwise;
}

const char *TestDatabases::KindName(Kind kind)
{
    switch (kind) {
    case Kind::Sqlite:
        return "Sqlite";
    case Kind::Postgres:
        return "Postgres";
    case Kind::OdbcSqlite:
        return "OdbcSqlite";
    }
    return "Unknown";
}

QString TestDatabases::NewSqliteFile()
{
    const QString path = m_dir.filePath(QStringLiteral("db%1.sqlite").arg(++m_counter));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot create a SQLite file in the test folder");
    file.close(); // an empty file is an empty SQLite database
    m_lastSqliteFile = path;
    return path;
}

std::shared_ptr<ProjectConnection> TestDatabases::SqliteProject()
{
    auto project = std::make_shared<ProjectConnection>();
    project->setName(QStringLiteral("SQLite test project"));
    project->setDataSource(QStringLiteral("sqlite:") + NewSqliteFile());
    m_projects << project;
    return project;
}

std::shared_ptr<ProjectConnection> TestDatabases::PostgresProject()
{
    if (!HavePostgres())
        return nullptr;
    const QString schema = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
    runOnPostgres(QStringLiteral("CREATE SCHEMA \"%1\"").arg(schema));
    m_pgSchemas << schema;
    auto project = std::make_shared<ProjectConnection>();
    project->setName(QStringLiteral("PostgreSQL test project"));
    project->setDataSource(QStringLiteral("pgsql:%1;options='-c search_path=%2'").arg(pgSource(), schema));
    project->setSchema(schema);
    m_projects << project;
    return project;
}

std::shared_ptr<ProjectConnection> TestDatabases::OdbcSqliteProject()
{
    const QString file = NewSqliteFile();
    const QString dsn = QStringLiteral("MarrowbyTest%1").arg(++g_dataSources);
    AddOdbcDataSource(dsn, file);
    auto project = std::make_shared<ProjectConnection>();
    project->setName(QStringLiteral("ODBC test project"));
    project->setDataSource(dsn);
    m_projects << project;
    return project;
}

std::shared_ptr<ProjectConnection> TestDatabases::Project(Kind kind)
{
    switch (kind) {
    case Kind::Sqlite:
        return SqliteProject();
    case Kind::Postgres:
        return PostgresProject();
    case Kind::OdbcSqlite:
        return OdbcSqliteProject();
    }
    return nullptr;
}

QString TestDatabases::OpenConnection(Kind kind)
{
    const auto project = Project(kind);
    return project ? project->Connection() : QString();
}

std::shared_ptr<ProjectConnection> TestDatabases::ProjectOf(const QString &connectionName) const
{
    for (const auto &project : m_projects)
        if (!connectionName.isEmpty() && project->ConnectionName() == connectionName)
            return project;
    return nullptr;
}

QString TestDatabases::OdbcIniFile()
{
    return QString::fromLocal8Bit(qgetenv("ODBCINI"));
}

QString TestDatabases::OdbcSysIniFolder()
{
    return QString::fromLocal8Bit(qgetenv("MARROWBY_TEST_HOME")) + QStringLiteral("/odbc");
}

// Points unixODBC at the test's own files (it would read the user DSN file
// from the password database's home otherwise) and registers the SQLite3
// driver there.
void TestDatabases::EnsureOdbcConfiguration()
{
    // The SQLite driver loads the ODBC setup library for each connection and
    // unloads it again, dropping what the library had cached (the leak the
    // sanitizer build reports). Held loaded for the test process's life,
    // what it cached stays reachable.
    static void *const setupLibrary = dlopen("libodbcinst.so.2", RTLD_NOW);
    Q_UNUSED(setupLibrary);
    const QString folder = OdbcSysIniFolder();
    if (QFileInfo::exists(folder + QStringLiteral("/odbcinst.ini")))
        return;
    QDir().mkpath(folder);
    QFile inst(folder + QStringLiteral("/odbcinst.ini"));
    if (!inst.open(QIODevice::WriteOnly | QIODevice::Text))
        throw std::runtime_error("cannot write the test odbcinst.ini");
    // DontDLClose keeps the driver loaded to the end, so that a leak checker
    // can still name it (scripts/sanitize-suppressions.txt).
    inst.write(
        QStringLiteral("[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=%1\nSetup=%1\nDontDLClose=1\n\n"
                       "[PostgreSQL Unicode]\nDescription=PostgreSQL ODBC driver\nDriver=%2\n\n"
                       // The same driver pooled: a connection closed waits idle to be handed out again.
                       "[PostgreSQL Unicode Pooled]\nDescription=PostgreSQL ODBC driver, pooled\nDriver=%2\n"
                       "CPTimeout=120\n\n[ODBC]\nPooling=Yes\n")
            .arg(sqliteOdbcDriver(), psqlOdbcDriver())
            .toUtf8());
    inst.close();
    qputenv("ODBCSYSINI", QFile::encodeName(folder));
}

// unixODBC caches what it read of an ini file until the file's time stamp
// changes, which a second data source added within the same second would not
// show; so every addition writes a new file holding all sources so far.
void TestDatabases::AddOdbcDataSource(const QString &dsn, const QString &databaseFile)
{
    AddOdbcSection(QStringLiteral("[%1]\nDescription=Marrowby test database\nDriver=SQLite3\nDatabase=%2\n\n")
                       .arg(dsn, databaseFile));
}

void TestDatabases::AddPostgresDataSource(const QString &dsn, const QString &schema, int port, bool pooled,
                                          const QString &settings)
{
    QString section = QStringLiteral("[%1]\nDescription=Marrowby test database\nDriver=%2\n")
                          .arg(dsn, pooled ? QStringLiteral("PostgreSQL Unicode Pooled")
                                           : QStringLiteral("PostgreSQL Unicode"));
    for (const QString &option : pgSource().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = option.section(QLatin1Char('='), 0, 0).trimmed().toLower();
        const QString value = option.section(QLatin1Char('='), 1).trimmed();
        if (key == QLatin1String("host"))
            section += QStringLiteral("Servername=%1\n").arg(value);
        else if (key == QLatin1String("port"))
            section += QStringLiteral("Port=%1\n").arg(port ? QString::number(port) : value);
        else if (key == QLatin1String("dbname"))
            section += QStringLiteral("Database=%1\n").arg(value);
        else if (key == QLatin1String("user"))
            section += QStringLiteral("Username=%1\n").arg(value);
        else if (key == QLatin1String("password"))
            section += QStringLiteral("Password=%1\n").arg(value);
    }
    section += settings;
    section += QStringLiteral("ConnSettings=SET search_path TO \"%1\"\n\n").arg(schema);
    AddOdbcSection(section);
}

QString TestDatabases::AddPostgresOdbcDataSource()
{
    if (!HavePostgres())
        return QString();
    static int added = 0;
    const QString dsn = QStringLiteral("MarrowbyTestPg%1").arg(++added);
    AddPostgresDataSource(dsn, QStringLiteral("public"));
    return dsn;
}

void TestDatabases::AddOdbcSection(const QString &section)
{
    EnsureOdbcConfiguration();
    static QString sections;
    static int generation = 0;
    sections += section;
    const QString path = OdbcSysIniFolder() + QStringLiteral("/odbc-%1.ini").arg(++generation);
    QFile ini(path);
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Text))
        throw std::runtime_error("cannot write the test odbc.ini");
    ini.write(sections.toUtf8());
    ini.close();
    qputenv("ODBCINI", QFile::encodeName(path));
}
