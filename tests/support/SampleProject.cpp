#include "SampleProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <atomic>

namespace {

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
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

// The server options of MARROWBY_TEST_PG ("host=...;port=...;user=...;dbname=...").
QMap<QString, QString> pgOptions()
{
    QMap<QString, QString> options;
    const QString text = qEnvironmentVariable("MARROWBY_TEST_PG");
    for (const QString &part : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0)
            options.insert(part.left(eq).trimmed().toLower(), part.mid(eq + 1).trimmed());
    }
    return options;
}

QSqlDatabase openPg(const QString &connectionName, QString *error)
{
    const auto options = pgOptions();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(options.value(QStringLiteral("host"), QStringLiteral("127.0.0.1")));
    db.setPort(options.value(QStringLiteral("port"), QStringLiteral("5432")).toInt());
    db.setUserName(options.value(QStringLiteral("user"), QStringLiteral("postgres")));
    db.setPassword(options.value(QStringLiteral("password")));
    db.setDatabaseName(options.value(QStringLiteral("dbname"), QStringLiteral("postgres")));
    if (!db.open() && error)
        *error = QStringLiteral("cannot open PostgreSQL: ") + db.lastError().text();
    return db;
}

QString quoted(const QString &identifier)
{
    return u'"' + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

bool SampleProject::PostgresAvailable()
{
    return !qEnvironmentVariableIsEmpty("MARROWBY_TEST_PG");
}

QStringList SampleProject::Statements(Backend backend, const QString &schema, QString *error)
{
    const QString idType = backend == Backend::SQLite
        ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
        : QStringLiteral("SERIAL PRIMARY KEY");
    const QString schemaPrefix = schema.isEmpty() ? QString() : schema + u'.';

    QString script;
    for (const char *name : {"schema.sql", "setup.sql", "data.sql"}) {
        QFile file(sampleDir() + u'/' + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("cannot read ") + file.fileName();
            return {};
        }
        script += QString::fromUtf8(file.readAll()) + u'\n';
    }
    script.replace(QStringLiteral("{{ID}}"), idType);
    script.replace(QStringLiteral("{{SCHEMA.}}"), schemaPrefix);
    return splitStatements(script);
}

std::unique_ptr<SampleProject> SampleProject::Create(Backend backend)
{
    std::unique_ptr<SampleProject> sample(new SampleProject);
    sample->m_backend = backend;
    const int n = ++g_copies;
    sample->m_connectionName = QStringLiteral("sample-project-%1").arg(n);

    if (backend == Backend::SQLite) {
        QString base = qEnvironmentVariable("MARROWBY_TEST_HOME");
        if (base.isEmpty())
            base = QDir::tempPath() + QStringLiteral("/marrowby-sample-%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(base);
        sample->m_filePath = QDir(base).absoluteFilePath(QStringLiteral("sample-%1.sqlite").arg(n));
        QFile::remove(sample->m_filePath);
        sample->m_dataSource = QStringLiteral("sqlite:") + sample->m_filePath;

        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), sample->m_connectionName);
        db.setDatabaseName(sample->m_filePath);
        if (!db.open()) {
            sample->m_error = QStringLiteral("cannot open SQLite: ") + db.lastError().text();
            return sample;
        }
    } else {
        if (!PostgresAvailable()) {
            sample->m_skipped = true;
            sample->m_error = QStringLiteral("MARROWBY_TEST_PG is not set");
            return sample;
        }
        const auto options = pgOptions();
        sample->m_schema = QStringLiteral("sample_%1_%2_%3")
                               .arg(QCoreApplication::applicationPid())
                               .arg(n)
                               .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
        sample->m_login = options.value(QStringLiteral("user"), QStringLiteral("postgres"));
        sample->m_password = options.value(QStringLiteral("password"));
        sample->m_dataSource = QStringLiteral("pgsql:host=%1;port=%2;dbname=%3")
                                   .arg(options.value(QStringLiteral("host"), QStringLiteral("127.0.0.1")),
                                        options.value(QStringLiteral("port"), QStringLiteral("5432")),
                                        options.value(QStringLiteral("dbname"), QStringLiteral("postgres")));
        QString error;
        openPg(sample->m_connectionName, &error);
        if (!error.isEmpty()) {
            sample->m_error = error;
            return sample;
        }
    }

    QString error;
    const QStringList statements = Statements(backend, sample->m_schema, &error);
    if (statements.isEmpty()) {
        sample->m_error = error.isEmpty() ? QStringLiteral("the sample SQL is empty") : error;
        return sample;
    }
    sample->m_valid = sample->Load(statements);
    return sample;
}

bool SampleProject::Load(const QStringList &statements)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.transaction()) {
        m_error = QStringLiteral("cannot begin a transaction: ") + db.lastError().text();
        return false;
    }
    QStringList head;
    if (m_backend == Backend::PostgreSQL) {
        // SET LOCAL ends with the transaction: the connection handed to the
        // test sees the tables only through their qualified names.
        head << QStringLiteral("CREATE SCHEMA ") + quoted(m_schema)
             << QStringLiteral("SET LOCAL search_path TO ") + quoted(m_schema);
    }
    {
        QSqlQuery query(db);
        for (const QString &statement : head + statements) {
            if (!query.exec(statement)) {
                m_error = QStringLiteral("%1\nin: %2").arg(query.lastError().text(), statement.left(300));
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
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isValid() && db.isOpen()) {
            if (m_backend == Backend::PostgreSQL && !m_schema.isEmpty()) {
                QSqlQuery query(db);
                query.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(quoted(m_schema)));
            }
            db.close();
        }
    }
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
    if (!m_filePath.isEmpty())
        QFile::remove(m_filePath);
}

QString SampleProject::ProjectLine(const QString &name) const
{
    return QStringLiteral("project|%1||%2|%3||%4").arg(name, m_dataSource, m_login, m_schema);
}

QSqlDatabase SampleProject::Database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QString SampleProject::Table(const QString &name) const
{
    return m_schema.isEmpty() ? name : m_schema + u'.' + name;
}

long SampleProject::ParcelId(const QString &pin) const
{
    const QString table = m_schema.isEmpty() ? quoted(QStringLiteral("PARCELS"))
                                             : quoted(m_schema) + u'.' + quoted(QStringLiteral("PARCELS"));
    QSqlQuery query(Database());
    query.prepare(QStringLiteral("SELECT \"ID\" FROM %1 WHERE \"PIN\" = ?").arg(table));
    query.addBindValue(pin);
    if (!query.exec() || !query.next())
        return -1;
    return query.value(0).toLongLong();
}
