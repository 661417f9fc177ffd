// A connection to the register that the server ended or that was cut: the
// program's own session killed from another connection (as a restart does),
// a server that cannot be reached for a while (a connection that opens
// nowhere), and a commit whose link is cut at the COMMIT (a proxy between the
// program and the server), natively and through ODBC. A read is read again
// on a new connection; a write in a transaction is told as not saved; a
// commit cut on its way is told as the register holds it.
#include "CommitCut.h"
#include "OwnPostgresServer.h"
#include "ListenerHarness.h"
#include "TestDatabases.h"

#include "base/errors/ErrorBoundary.h"
#include "base/sql/KeptQuery.h"
#include "base/sql/ProjectSql.h"
#include "base/state/ProgramState.h"

#include "platform/db/BusyEvent.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/LostConnection.h"
#include "platform/db/ProjectConnection.h"
#include "platform/db/QueryRows.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"

#include <QCoreApplication>
#include <QFile>
#include <QUuid>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>

namespace {

enum class Kind { Postgres, OdbcPostgres, OdbcPostgresPooled };

class LostConnection_ : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        if (!TestDatabases::HavePostgres())
            GTEST_SKIP() << "MARROWBY_TEST_PG not set";
        auto pg = dbs.PostgresProject();
        ASSERT_TRUE(pg);
        schema = pg->Schema();
        if (GetParam() == Kind::Postgres) {
            project.setDataSource(pg->DataSource());
        } else {
            static int added = 0;
            const QString dsn = QString("MarrowbyLostConnection%1").arg(++added);
            TestDatabases::AddPostgresDataSource(dsn, schema, 0, GetParam() == Kind::OdbcPostgresPooled);
            project.setDataSource("odbc:" + dsn);
        }
        ASSERT_TRUE(openState());
    }
    void TearDown() override { LostConnection::EndEvent(); }

    bool openState()
    {
        state.adoConnection = project.Connection();
        if (state.adoConnection.isEmpty())
            return false;
        state.sqlDialect = std::make_unique<SqlDialect>();
        QString error;
        state.databaseType = state.sqlDialect->GetDatabaseType(state.adoConnection, error);
        QSqlQuery q(QSqlDatabase::database(state.adoConnection, false));
        return q.exec("CREATE TABLE IF NOT EXISTS \"Parcels\" (\"PIN\" VARCHAR(20))") &&
               q.exec("DELETE FROM \"Parcels\"") &&
               q.exec("INSERT INTO \"Parcels\" VALUES ('1'), ('2'), ('3')");
    }
    qlonglong backend()
    {
        QSqlQuery q(QSqlDatabase::database(state.adoConnection, false));
        return q.exec("SELECT pg_backend_pid()") && q.next() ? q.value(0).toLongLong() : -1;
    }
    // Another connection ends the program's session, as a server restart does.
    void endSession()
    {
        const qlonglong pid = backend();
        ASSERT_GT(pid, 0);
        ProjectConnection admin;
        admin.setDataSource("pgsql:" + qEnvironmentVariable("MARROWBY_TEST_PG"));
        QSqlQuery q(QSqlDatabase::database(admin.Connection(), false));
        ASSERT_TRUE(q.exec(QString("SELECT pg_terminate_backend(%1)").arg(pid)))
            << q.lastError().text().toStdString();
        q = QSqlQuery();
        // The session has gone once the server no longer lists it.
        for (bool gone = false; !gone;) {
            QSqlQuery left(QSqlDatabase::database(admin.Connection(), false));
            left.exec(QString("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1").arg(pid));
            gone = left.next() && left.value(0).toInt() == 0;
        }
    }
    int count()
    {
        const ProjectSql sql(state);
        QSqlQuery q = sql.Select(sql.Convert("SELECT COUNT(*) FROM [Parcels]"));
        return QueryRows::Next(q) ? q.value(0).toInt() : -1;
    }
    long failure(const std::function<void()> &work)
    {
        try {
            work();
        } catch (const DatabaseError &e) {
            return e.Number();
        }
        return 0;
    }

    // The server answers the connection opened again after its session
    // ended, but turns the project's login away.
    void loginRefusalsAreToldAsRefusals();

    TestDatabases dbs;
    ProjectConnection project;
    ProgramState state;
    QString schema;
};

} // namespace

TEST_P(LostConnection_, AReadOrABeginThatMeetsAnEndedSessionRunsAgainOnANewConnection)
{
    const ProjectSql sql(state);
    const qlonglong before = backend();
    endSession();
    EXPECT_EQ(count(), 3) << "the read is read again, unseen";
    EXPECT_NE(backend(), before);
    // A kept statement, and the begin of a command's transaction, alike.
    const KeptQuery kept =
        sql.Kept(sql.Convert("SELECT [PIN] FROM [Parcels] WHERE [PIN] = ?"), {QString("2")});
    EXPECT_TRUE(QueryRows::Next(*kept));
    endSession();
    {
        TransactionGuard guard(state.adoConnection, state.databaseType);
        sql.Change(sql.Convert("INSERT INTO [Parcels] VALUES ('4')"));
        guard.Commit();
    }
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(QSqlDatabase::database(state.adoConnection, false).connectionName(), state.adoConnection);
}

TEST_P(LostConnection_, AWriteWhoseSessionEndedSaysNothingWasSavedAndTheSameCommandThenWorks)
{
    const ProjectSql sql(state);
    const QString insert = sql.Convert("INSERT INTO [Parcels] VALUES ('4')");
    // Ended between two statements of the command, and just before its commit.
    for (int at = 0; at < 2; ++at) {
        SCOPED_TRACE(at);
        const long number = failure([&] {
            TransactionGuard guard(state.adoConnection, state.databaseType);
            sql.Change(insert);
            endSession();
            if (at == 0)
                sql.Change(insert);
            guard.Commit();
        });
        EXPECT_EQ(number, ErrorNumber::ConnectionLostNothingSaved);
        LostConnection::EndEvent();
        EXPECT_EQ(count(), 3) << "nothing was saved";
    }
    EXPECT_TRUE(ErrorNumber::Text(ErrorNumber::ConnectionLostNothingSaved)
                    .contains("Nothing was saved. The same command can be given again now."));
    TransactionGuard guard(state.adoConnection, state.databaseType);
    sql.Change(insert);
    guard.Commit();
    EXPECT_EQ(count(), 4);
}

TEST_P(LostConnection_, AServerOutOfReachIsToldOnceAClickAndTheNextClickWorksOnceItIsBack)
{
    const ProjectSql sql(state);
    QSqlDatabase db = QSqlDatabase::database(state.adoConnection, false);
    // The server goes away: the connection opens nowhere until it is back.
    const QString name = db.databaseName();
    const int port = db.port();
    endSession();
    if (GetParam() == Kind::Postgres)
        db.setPort(1);
    else
        db.setDatabaseName("MarrowbyNoSuchSource");
    for (int step = 0; step < 2; ++step) {
        EXPECT_EQ(failure([&] { count(); }), ErrorNumber::RegisterUnreachable);
        EXPECT_EQ(failure([&] { TransactionGuard guard(state.adoConnection, state.databaseType); }),
                  ErrorNumber::RegisterUnreachable);
    }
    EXPECT_TRUE(LostConnection::UnreachableStands());
    EXPECT_TRUE(LostConnection::FirstReport());
    // The command waits for the map's answer between its steps: the events
    // handled meanwhile are its own, and its next step is still this click's.
    {
        const BusyEvent::SameEvent waiting;
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(LostConnection::UnreachableStands());
    }
    EXPECT_FALSE(LostConnection::FirstReport()) << "one box a click";
    EXPECT_EQ(
        ErrorNumber::Text(ErrorNumber::RegisterUnreachable),
        "The register's server cannot be reached, so nothing was read or saved. Please try again when it "
        "is back.");
    // The click ends once the loop runs; the next click, the server back.
    QCoreApplication::processEvents();
    EXPECT_FALSE(LostConnection::UnreachableStands());
    db.setPort(port);
    db.setDatabaseName(name);
    EXPECT_EQ(count(), 3);
}

namespace {

enum class Refusal { RoleMayNotLogIn, PasswordChanged, AccessRules };

const QString kLoginRefused =
    "The register's server refused the project's login, so nothing was read or saved. The server is running, "
    "but it no longer lets this login in: its password, its right to log in or the server's access rules "
    "were "
    "changed. Please ask the register's administrator to put the login right; the same command can be given "
    "again once that is done.";

// A line of the server's access rules of the test's own, first in the file,
// for one role only (no other test's login meets it); the file is put back
// as it was when the rule goes.
class AccessRule {
public:
    explicit AccessRule(const QString &admin) : m_admin(admin)
    {
        QSqlQuery q(QSqlDatabase::database(m_admin, false));
        if (q.exec("SHOW hba_file") && q.next())
            m_path = q.value(0).toString();
        QFile file(m_path);
        if (!m_path.isEmpty() && file.open(QIODevice::ReadOnly))
            m_original = file.readAll();
    }
    ~AccessRule()
    {
        if (m_changed)
            write(m_original);
    }
    AccessRule(const AccessRule &) = delete;
    AccessRule &operator=(const AccessRule &) = delete;
    bool Usable() const { return !m_original.isEmpty(); }
    void Set(const QString &line) { write(line.toUtf8() + "\n" + m_original); }

private:
    void write(const QByteArray &content)
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << m_path.toStdString();
        file.write(content);
        file.close();
        m_changed = true;
        QSqlQuery q(QSqlDatabase::database(m_admin, false));
        ASSERT_TRUE(q.exec("SELECT pg_reload_conf()"));
    }
    QString m_admin, m_path;
    QByteArray m_original;
    bool m_changed = false;
};

} // namespace

// The server answers the connection opened again after its session ended,
// but turns the project's login away: a role that may no longer log in, a
// password changed, the server's access rules. The clerk is told once a
// click that the server refused the login (the administrator must act), not
// that it cannot be reached; once the login is put right the next click works.
void LostConnection_::loginRefusalsAreToldAsRefusals()
{
    ProjectConnection admin;
    admin.setDataSource("pgsql:" + qEnvironmentVariable("MARROWBY_TEST_PG"));
    const QString adminName = admin.Connection();
    ASSERT_FALSE(adminName.isEmpty()) << admin.LastError().toStdString();
    const auto run = [&](const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(adminName, false));
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    };
    for (Refusal refusal : {Refusal::RoleMayNotLogIn, Refusal::PasswordChanged, Refusal::AccessRules}) {
        const char *names[] = {"a role that may not log in", "a password changed",
                               "the server's access rules"};
        SCOPED_TRACE(names[int(refusal)]);
        AccessRule rules(adminName);
        if (refusal != Refusal::RoleMayNotLogIn && !rules.Usable()) {
            std::cout << "[ SKIPPED  ] " << names[int(refusal)]
                      << ": the server's access rules cannot be changed\n";
            continue;
        }
        const QString role = "marrowby_clerk_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
        run("CREATE ROLE " + role + " LOGIN PASSWORD 'first'");
        run("GRANT ALL ON SCHEMA \"" + schema + "\" TO " + role);
        run("GRANT ALL ON ALL TABLES IN SCHEMA \"" + schema + "\" TO " + role);
        // The password is asked for this role only.
        if (refusal == Refusal::PasswordChanged)
            rules.Set("host all " + role + " 127.0.0.1/32 scram-sha-256");
        project.CloseConnection();
        state.adoConnection.clear();
        project.setUserName(role);
        project.setPassword("first");
        ASSERT_TRUE(openState()) << project.LastError().toStdString();
        EXPECT_EQ(count(), 3);

        switch (refusal) {
        case Refusal::RoleMayNotLogIn:
            run("ALTER ROLE " + role + " NOLOGIN");
            break;
        case Refusal::PasswordChanged:
            run("ALTER ROLE " + role + " PASSWORD 'second'");
            break;
        case Refusal::AccessRules:
            rules.Set("host all " + role + " 127.0.0.1/32 reject");
            break;
        }
        endSession();
        ASSERT_FALSE(HasFatalFailure());
        // The server reads its rules again a moment after it is told to.
        long number = 0;
        ASSERT_TRUE(ListenerHarness::WaitFor([&] {
            LostConnection::EndEvent();
            number = failure([&] { count(); });
            return number != 0;
        }));
        EXPECT_EQ(ErrorNumber::Text(number), kLoginRefused);
        EXPECT_EQ(failure([&] { TransactionGuard guard(state.adoConnection, state.databaseType); }), number);
        EXPECT_TRUE(LostConnection::FirstReport());
        EXPECT_FALSE(LostConnection::FirstReport()) << "one box a click";

        // Put right by the administrator: the next click works.
        switch (refusal) {
        case Refusal::RoleMayNotLogIn:
            run("ALTER ROLE " + role + " LOGIN");
            break;
        case Refusal::PasswordChanged:
            run("ALTER ROLE " + role + " PASSWORD 'first'");
            break;
        case Refusal::AccessRules:
            rules.Set("");
            break;
        }
        int rows = 0;
        ASSERT_TRUE(ListenerHarness::WaitFor([&] {
            LostConnection::EndEvent();
            return failure([&] { rows = count(); }) == 0;
        }));
        EXPECT_EQ(rows, 3);
        project.CloseConnection();
        state.adoConnection.clear();
        run("DROP OWNED BY " + role);
        run("DROP ROLE " + role);
    }
}

TEST_P(LostConnection_, ALoginTheServerRefusesIsToldAsARefusalAndTheNextClickWorksOnceItIsPutRight)
{
    loginRefusalsAreToldAsRefusals();
}

INSTANTIATE_TEST_SUITE_P(Kinds, LostConnection_,
                         ::testing::Values(Kind::Postgres, Kind::OdbcPostgres, Kind::OdbcPostgresPooled),
                         [](const auto &info) {
                             return std::string(info.param == Kind::Postgres       ? "Postgres"
                                                : info.param == Kind::OdbcPostgres ? "OdbcPostgres"
                                                                                   : "OdbcPostgresPooled");
                         });

TEST(LostConnectionAtCommit, TheClerkIsToldWhatTheRegisterHolds)
{
    if (!TestDatabases::HavePostgres())
        GTEST_SKIP() << "MARROWBY_TEST_PG not set";
    TestDatabases dbs;
    auto pg = dbs.PostgresProject();
    ASSERT_TRUE(pg);
    const QString host = TestDatabases::PostgresSetting("host", "127.0.0.1");
    const int port = TestDatabases::PostgresSetting("port").toInt();
    for (const auto mode : {CommitCut::Mode::CutAfterCommit, CommitCut::Mode::CutBeforeCommit}) {
        const bool kept = mode == CommitCut::Mode::CutAfterCommit;
        SCOPED_TRACE(kept ? "cut after the server took the COMMIT" : "cut before the COMMIT reached it");
        CommitCut proxy(host, port);
        const int through = proxy.Listen();
        ProjectConnection project;
        QString source = pg->DataSource();
        source.replace(QString("port=%1").arg(port), QString("port=%1").arg(through));
        project.setDataSource(source);
        ProgramState state;
        state.adoConnection = project.Connection();
        ASSERT_FALSE(state.adoConnection.isEmpty()) << project.LastError().toStdString();
        state.sqlDialect = std::make_unique<SqlDialect>();
        QString error;
        state.databaseType = state.sqlDialect->GetDatabaseType(state.adoConnection, error);
        const ProjectSql sql(state);
        sql.Change(sql.Convert("CREATE TABLE IF NOT EXISTS [Cut] ([N] INTEGER)"));
        sql.Change(sql.Convert("DELETE FROM [Cut]"));
        proxy.mode = mode;
        long number = 0;
        try {
            TransactionGuard guard(state.adoConnection, state.databaseType);
            sql.Change(sql.Convert("INSERT INTO [Cut] VALUES (1)"));
            guard.Commit();
        } catch (const DatabaseError &e) {
            number = e.Number();
        }
        EXPECT_TRUE(proxy.cut.load());
        proxy.mode = CommitCut::Mode::Pass;
        EXPECT_EQ(number, kept ? 0 : ErrorNumber::ConnectionLostNothingSaved)
            << "a kept commit goes on as saved; one not kept says nothing was saved";
        QSqlQuery rows = sql.Select(sql.Convert("SELECT COUNT(*) FROM [Cut]"));
        ASSERT_TRUE(QueryRows::Next(rows));
        EXPECT_EQ(rows.value(0).toInt(), kept ? 1 : 0) << "the register as the clerk was told, written once";
        rows = QSqlQuery();
        LostConnection::EndEvent();
    }
}

namespace {

// The same refusals on a server of the test's own that tells its clerks in
// German (lc_messages): its drivers give the failed opening no state and the
// server's words are not English, so only the server's answer to a startup
// without a password tells a refusal from a server out of reach.
class LostConnectionGerman_ : public LostConnection_ {
public:
    static void SetUpTestSuite()
    {
        shared = qgetenv("MARROWBY_TEST_PG");
        if (!OwnPostgresServer::Installed()) {
            why = "no PostgreSQL server programs";
            return;
        }
        server = std::make_unique<OwnPostgresServer>();
        if (!server->Start()) {
            why = server->Error();
            return;
        }
        {
            QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", "german-admin");
            admin.setHostName("127.0.0.1");
            admin.setPort(server->Source().section("port=", 1).section(';', 0, 0).toInt());
            admin.setUserName("postgres");
            admin.setDatabaseName("postgres");
            if (!admin.open()) {
                why = admin.lastError().text();
            } else {
                QSqlQuery q(admin);
                if (!q.exec("ALTER SYSTEM SET lc_messages = 'de_DE.UTF-8'") ||
                    !q.exec("SELECT pg_reload_conf()"))
                    why = "the server takes no German messages here (no de_DE.UTF-8 locale): " +
                          q.lastError().text();
            }
            admin.close();
        }
        QSqlDatabase::removeDatabase("german-admin");
        if (why.isEmpty())
            qputenv("MARROWBY_TEST_PG", server->Source().toLocal8Bit());
    }
    static void TearDownTestSuite()
    {
        qputenv("MARROWBY_TEST_PG", shared);
        server.reset();
    }

protected:
    void SetUp() override
    {
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        LostConnection_::SetUp();
    }

    static inline std::unique_ptr<OwnPostgresServer> server;
    static inline QString why;
    static inline QByteArray shared;
};

} // namespace

TEST_P(LostConnectionGerman_, ALoginAServerRefusesInGermanIsToldAsARefusal)
{
    // The server's words are German: the driver's text alone would not tell.
    QSqlDatabase probe = QSqlDatabase::addDatabase("QPSQL", "german-probe");
    probe.setHostName("127.0.0.1");
    probe.setPort(TestDatabases::PostgresSetting("port").toInt());
    probe.setUserName("marrowby_nobody_at_all");
    probe.setDatabaseName("postgres");
    EXPECT_FALSE(probe.open());
    const QSqlError told = probe.lastError();
    probe = QSqlDatabase();
    QSqlDatabase::removeDatabase("german-probe");
    ASSERT_TRUE(told.text().contains("existiert nicht")) << told.text().toStdString();
    EXPECT_FALSE(DatabaseError::IsLoginRefused(told)) << "told by the driver's words";
    loginRefusalsAreToldAsRefusals();
}

INSTANTIATE_TEST_SUITE_P(Kinds, LostConnectionGerman_, ::testing::Values(Kind::Postgres, Kind::OdbcPostgres),
                         [](const auto &info) {
                             return std::string(info.param == Kind::Postgres ? "Postgres" : "OdbcPostgres");
                         });
