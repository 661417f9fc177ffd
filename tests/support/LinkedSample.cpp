/*
 * Fills a fresh SQLite or PostgreSQL database from a script and makes it reachable through ODBC.
 * Creation runs the adapted script over a direct connection first and registers the data source
 * only once the tables stand. Failures on the way are kept as text in m_error, which callers check
 * before going on. Configure comes last, because it writes the source name made during creation
 * into the sample project's setup script.
 */
#include "LinkedSample.h"

#include "SampleProject.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {

// Raised before each use, so the first source of a process is MarrowbyLinked1 and the next
// MarrowbyLinked2; no two share a name.
std::atomic<int> g_linkedSources{0};

QString readSample(const QString &name)
{
    QFile file(QStringLiteral(MARROWBY_SAMPLE_DIR) + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Stops at the first statement that fails, without undoing the earlier ones; an empty result means
// that all of them ran.
QString runAll(QSqlDatabase db, const QStringList &statements)
{
    QSqlQuery q(db);
    for (const QString &sql : statements)
        if (!q.exec(sql))
            return sql.left(200) + QStringLiteral(": ") + q.lastError().text();
    return QString();
}

} // namespace

QStringList LinkedSample::Statements(bool postgres)
{
    QString script = readSample(QStringLiteral("linked.sql"));
    script.replace(QStringLiteral("{{BLOB}}"), postgres ? QStringLiteral("BYTEA") : QStringLiteral("BLOB"));
    // Hex payloads become the backend's binary value: {{BLOB:FF00}} turns into X'FF00' or
    // decode('FF00', 'hex'). The column type marker replaced above has no colon, so that step
    // leaves these untouched.
    static const QRegularExpression value(QStringLiteral("\\{\\{BLOB:([0-9A-F]*)\\}\\}"));
    script.replace(value, postgres ? QStringLiteral("decode('\\1', 'hex')") : QStringLiteral("X'\\1'"));
    return SampleProject::SplitStatements(script);
}

std::unique_ptr<LinkedSample> LinkedSample::Create(Backend backend)
{
    std::unique_ptr<LinkedSample> linked(new LinkedSample);
    const bool postgres = backend == Backend::PostgresOdbc;
    if (postgres && !TestDatabases::HavePostgres()) {
        linked->m_skipped = true;
        return linked;
    }
    try {
        linked->m_project =
            postgres ? linked->m_databases.PostgresProject() : linked->m_databases.SqliteProject();
        const QString connection = linked->m_project->Connection();
        if (connection.isEmpty()) {
            linked->m_error = QStringLiteral("cannot open the linked database");
            return linked;
        }
        linked->m_error = runAll(QSqlDatabase::database(connection, false), Statements(postgres));
        if (!linked->m_error.isEmpty())
            return linked;
        linked->m_dsn = QStringLiteral("MarrowbyLinked%1").arg(++g_linkedSources);
        if (postgres)
            TestDatabases::AddPostgresDataSource(linked->m_dsn, linked->m_project->Schema());
        else
            TestDatabases::AddOdbcDataSource(linked->m_dsn, linked->m_databases.LastSqliteFile());
    } catch (const std::exception &e) {
        linked->m_error = QString::fromStdString(e.what());
    }
    return linked;
}

QString LinkedSample::Schema() const
{
    return m_project ? m_project->Schema() : QString();
}

QSqlDatabase LinkedSample::Database() const
{
    return QSqlDatabase::database(m_project ? m_project->ConnectionName() : QString(), false);
}

bool LinkedSample::Configure(const SampleProject &sample, const QString &viewName)
{
    QString script = readSample(QStringLiteral("linked-setup.sql"));
    script.replace(QStringLiteral("'MarrowbyAppraisal'"), QLatin1Char('\'') + m_dsn + QLatin1Char('\''));
    if (!viewName.isEmpty())
        script.replace(QStringLiteral("'APPRAISAL'"), QLatin1Char('\'') + viewName + QLatin1Char('\''));
    // A failure here also turns IsValid() false, and a later successful call clears the error
    // again.
    m_error = runAll(sample.Database(), SampleProject::SplitStatements(script));
    return m_error.isEmpty();
}
