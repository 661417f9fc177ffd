/*
 * Builds a throwaway copy of the sample project and hands it to tests as a connection, a project
 * list line or a filled program state. Create() takes a fresh database from TestDatabases, then
 * Load() runs the statements that Statements() assembles from the SQL files, in one transaction. A
 * failure on the way is recorded in m_error and the object is returned with m_valid still false,
 * so callers must check it before using the connection. PrepareState() comes before SpeakOdbc(),
 * which needs the dialect it sets.
 */
#include "SampleProject.h"
#include "TestDatabases.h"

#include "platform/system/LocalFiles.h"
#include "platform/db/SqlDialect.h"
#include "base/state/ProgramState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {

// Numbers the loader connections, as Qt's connection names are global to the process and adding
// one under a name in use replaces the earlier connection.
std::atomic<int> g_copies{0};

QString sampleDir()
{
    return QStringLiteral(MARROWBY_SAMPLE_DIR);
}

// Splits an SQL script into statements at the semicolons outside quotes,
// dropping "--" comments.
QStringList splitStatements(const QString &script)
{
    QStringList statements;
    QString current;
    QChar quote;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        // Inside quotes everything is copied, semicolons and dashes included. A doubled quote
        // needs no case of its own: in 'it''s; ok' the second quote closes the text and the third
        // opens it again before the semicolon is reached.
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            current += c;
        } else if (c == u'-' && i + 1 < script.size() && script.at(i + 1) == u'-') {
            // The scan stops on the line break and the outer loop steps over it, so a line break
            // is added by hand. Without it the words before and after the comment would run
            // together. An apostrophe in the comment is skipped as well and opens no quoted text.
            while (i < script.size() && script.at(i) != u'\n')
                ++i;
            current += u'\n';
        } else if (c == u';') {
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    // The last statement may lack its semicolon.
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

} // namespace

QStringList SampleProject::SplitStatements(const QString &script)
{
    return splitStatements(script);
}

namespace {

QString quoted(const QString &identifier)
{
    // A quote within the name is doubled, so a"b becomes "a""b".
    return u'"' + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

bool SampleProject::PostgresAvailable()
{
    return TestDatabases::HavePostgres();
}

QStringList SampleProject::Statements(bool postgres, const QString &schema, QString *error)
{
    const QString idType =
        postgres ? QStringLiteral("SERIAL PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    const QString schemaPrefix = schema.isEmpty() ? QString() : schema + u'.';

    QString script;
    for (const char *name : {"schema.sql", "setup.sql", "data.sql", "todo.sql"}) {
        QFile file(sampleDir() + u'/' + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("cannot read ") + file.fileName();
            return {};
        }
        // The added line break keeps a "--" comment at the end of one file from swallowing the
        // first line of the next.
        script += QString::fromUtf8(file.readAll()) + u'\n';
    }
    script.replace(QStringLiteral("{{ID}}"), idType);
    // A PostgreSQL index with text_pattern_ops can serve LIKE prefix searches whatever the
    // collation. SQLite's LIKE ignores ASCII case by default and can use an index only if that is
    // NOCASE.
    script.replace(QStringLiteral("{{LIKEOPS}}"),
                   postgres ? QStringLiteral("text_pattern_ops") : QStringLiteral("COLLATE NOCASE"));
    script.replace(QStringLiteral("{{PINOPS}}"), postgres ? QStringLiteral("text_pattern_ops") : QString());
    script.replace(QStringLiteral("{{SCHEMA.}}"), schemaPrefix);
    return splitStatements(script);
}

std::unique_ptr<SampleProject> SampleProject::Create(Backend backend)
{
    std::unique_ptr<SampleProject> sample(new SampleProject);
    sample->m_backend = backend;
    // Checked before any database is made, so a missing server counts as a skip and not as a
    // failure.
    if (backend == Backend::PostgreSQL && !PostgresAvailable()) {
        sample->m_skipped = true;
        sample->m_error = QStringLiteral("MARROWBY_TEST_PG is not set");
        return sample;
    }
    try {
        sample->m_databases = std::make_unique<TestDatabases>();
        switch (backend) {
        case Backend::SQLite:
            sample->m_project = sample->m_databases->SqliteProject();
            break;
        case Backend::PostgreSQL:
            sample->m_project = sample->m_databases->PostgresProject();
            break;
        case Backend::OdbcSqlite:
            sample->m_project = sample->m_databases->OdbcSqliteProject();
            break;
        }
    } catch (const std::exception &e) {
        sample->m_error = QString::fromLocal8Bit(e.what());
        return sample;
    }
    if (!sample->m_project) {
        sample->m_error = QStringLiteral("no test database");
        return sample;
    }
    sample->m_project->setName(QStringLiteral("Sample County"));
    if (backend != Backend::PostgreSQL)
        sample->m_filePath = sample->m_databases->LastSqliteFile();

    if (backend == Backend::OdbcSqlite) {
        // The rows go in through the SQLite driver, straight into the file
        // behind the data source; the test then speaks ODBC.
        const QString loader = QStringLiteral("sample-loader-%1").arg(++g_copies);
        {
            // The handle lives in its own block because Qt wants no QSqlDatabase object left on a
            // connection when it is removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), loader);
            db.setDatabaseName(sample->m_filePath);
            if (!db.open())
                sample->m_error = QStringLiteral("cannot open SQLite: ") + db.lastError().text();
        }
        const bool loaded = sample->m_error.isEmpty() && sample->Load(loader);
        ProjectConnection::RemoveConnection(loader);
        if (!loaded)
            return sample;
    }

    const QString connection = sample->m_project->Connection();
    if (connection.isEmpty()) {
        sample->m_error = QStringLiteral("cannot open the project: ") + sample->m_project->LastError();
        return sample;
    }
    // The ODBC copy was filled through the loader above, so an open connection is enough; loading
    // again would run the same CREATE statements twice.
    sample->m_valid = backend == Backend::OdbcSqlite || sample->Load(connection);
    return sample;
}

bool SampleProject::Load(const QString &connectionName)
{
    QString error;
    const QStringList statements = Statements(m_backend == Backend::PostgreSQL, Schema(), &error);
    // Statements() returns an empty list both for an unreadable file and for scripts with nothing
    // in them; the error text tells the two apart.
    if (statements.isEmpty()) {
        m_error = error.isEmpty() ? QStringLiteral("the sample SQL is empty") : error;
        return false;
    }
    // The false keeps Qt from opening the connection here: the caller must have opened it already.
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.transaction()) {
        m_error = QStringLiteral("cannot begin a transaction: ") + db.lastError().text();
        return false;
    }
    {
        // On PostgreSQL the project's connection looks into its schema first,
        // so the unqualified names of the script land there.
        QSqlQuery query(db);
        for (const QString &statement : statements) {
            if (!query.exec(statement)) {
                // Both texts go into one arg() call, so a "%1" inside the database's message is
                // not taken for a placeholder. The statement is cut to 300 characters to keep the
                // message readable.
                m_error = QStringLiteral("%1\nin: %2").arg(query.lastError().text(), statement.left(300));
                // The statement is released before the rollback, since SQLite can refuse to end a
                // transaction while one is still active. The block around the query does the same
                // for the commit below.
                query.finish();
                db.rollback();
                return false;
            }
        }
    }
    if (!db.commit()) {
        m_error = QStringLiteral("cannot commit: ") + db.lastError().text();
        return false;
    }
    return true;
}

SampleProject::~SampleProject()
{
    // A program state may still share m_project, so the connection is closed outright and not left
    // to the last owner. This comes before m_databases goes, because an open session could block
    // dropping the schema or removing the file.
    if (m_project)
        m_project->CloseConnection();
    m_project.reset();
    m_databases.reset(); // drops the PostgreSQL schema, removes the files
}

QString SampleProject::DataSource() const
{
    return m_project ? m_project->DataSource() : QString();
}

QString SampleProject::Login() const
{
    return m_project ? m_project->UserName() : QString();
}

QString SampleProject::Schema() const
{
    return m_project ? m_project->Schema() : QString();
}

QString SampleProject::ConnectionName() const
{
    return m_project ? m_project->ConnectionName() : QString();
}

QString SampleProject::ProjectLine(const QString &name) const
{
    // With login and schema empty, the line for a file reads project|Sample
    // County||sqlite:PATH|||.
    return QStringLiteral("project|%1||%2|%3||%4").arg(name, DataSource(), Login(), Schema());
}

bool SampleProject::WriteProjectList(const QString &name) const
{
    const LocalFiles files;
    QDir().mkpath(files.DataFolder());
    // QSaveFile writes to a temporary file and replaces the old list only at commit(), which also
    // returns false if the write failed.
    QSaveFile file(files.ProjectListFile());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write((ProjectLine(name) + u'\n').toLocal8Bit());
    return file.commit();
}

QSqlDatabase SampleProject::Database() const
{
    return QSqlDatabase::database(ConnectionName(), false);
}

QString SampleProject::Table(const QString &name) const
{
    // The name comes back unquoted, as in s.Tasks for a schema s. Callers that quote it must quote
    // the two parts separately.
    return Schema().isEmpty() ? name : Schema() + u'.' + name;
}

long SampleProject::ParcelId(const QString &pin) const
{
    // Schema and table are quoted apart, as "s"."PARCELS"; quotes around the whole would name one
    // table with a dot in it.
    const QString table = Schema().isEmpty() ? quoted(QStringLiteral("PARCELS"))
                                             : quoted(Schema()) + u'.' + quoted(QStringLiteral("PARCELS"));
    long id = -1;
    {
        QSqlQuery query(Database());
        query.prepare(QStringLiteral("SELECT \"ID\" FROM %1 WHERE \"PIN\" = ?").arg(table));
        query.addBindValue(pin);
        // A failed query and an unknown PIN both leave the id at -1.
        if (query.exec() && query.next())
            id = query.value(0).toLongLong();
    }
    return id;
}

QString SampleProject::SpeakOdbc(ProgramState &state, const QString &dsn) const
{
    TestDatabases::AddPostgresDataSource(dsn, Schema());
    // The data source's name serves as the Qt connection name too, which is why dsn can go into
    // adoConnection below.
    QSqlDatabase odbc = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), dsn);
    odbc.setDatabaseName(dsn);
    if (!odbc.open())
        return odbc.lastError().text();
    state.adoConnection = dsn;
    QString error;
    state.databaseType = state.sqlDialect->GetDatabaseType(dsn, error);
    // By now the state already points at the data source, even when the type is not 5 and the
    // error is returned.
    return state.databaseType == 5 ? QString() : error;
}

void SampleProject::PrepareState(ProgramState &state, Prompter &prompter) const
{
    // The state keeps a plain pointer, so the prompter must outlive its use there.
    state.prompter = &prompter;
    state.productTitle = QStringLiteral("Marrowby Administrator");
    state.productVersion = QStringLiteral("4.2");
    state.sqlDialect = std::make_unique<SqlDialect>();
    state.adoConnection = ConnectionName();
    QString error;
    state.databaseType = state.sqlDialect->GetDatabaseType(state.adoConnection, error);
}

void SampleProject::OpenAsCurrentProject(ProgramState &state, Prompter &prompter,
                                         const QString &localFolder) const
{
    PrepareState(state, prompter);
    state.localFiles = std::make_unique<LocalFiles>(localFolder);
    // The state shares this project and its open connection. Destroying the sample closes that
    // connection, so the sample must be kept while the state is in use.
    state.currentProject = m_project;
    state.projects = {state.currentProject};
}
