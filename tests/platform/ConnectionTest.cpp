#include "platform/db/ConnectionSource.h"
#include "platform/db/LockWait.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DatabaseType.h"
#include "platform/db/ProjectConnection.h"
#include "HangGuard.h"
#include "LockWaitSetting.h"
#include "TestDatabases.h"
#include "platform/db/TransactionGuard.h"
#include "platform/system/ErrorNumbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringConverter>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>

#include <chrono>
#include <future>

#include <gtest/gtest.h>

TEST(ConnectionSource, NamesTheDriverAndItsSettings)
{
    struct Case {
        const char *source;
        const char *driver;
        const char *database;
    } cases[] = {
        {"sqlite:/data/county.sqlite", "QSQLITE", "/data/county.sqlite"},
        {"odbc:DRIVER={SQLite3};Database=/x.db", "QODBC", "DRIVER={SQLite3};Database=/x.db"},
        {"CountyDSN", "QODBC", "CountyDSN"},
        {"pgsql:host=db1;port=5433;dbname=county;sslmode=require", "QPSQL", "county"},
    };
    for (const Case &c : cases) {
        const ConnectionSource s = ConnectionSource::Parse(c.source);
        ASSERT_TRUE(s.IsValid()) << c.source;
        EXPECT_EQ(s.Driver().toStdString(), c.driver);
        EXPECT_EQ(s.DatabaseName().toStdString(), c.database);
    }
    const ConnectionSource pg =
        ConnectionSource::Parse("pgsql:host=db1;port=5433;dbname=county;user=u;sslmode=require");
    EXPECT_EQ(pg.HostName().toStdString(), "db1");
    EXPECT_EQ(pg.Port(), 5433);
    EXPECT_EQ(pg.UserName().toStdString(), "u");
    // A server's host that does not answer is waited for at most the lock wait.
    EXPECT_EQ(pg.ConnectOptions(),
              QStringLiteral("sslmode=require;connect_timeout=%1").arg(LockWait::SettingMs() / 1000));
    EXPECT_EQ(ConnectionSource::Parse("pgsql:dbname=county;Connect_Timeout=5").ConnectOptions(),
              QStringLiteral("Connect_Timeout=5"));
    // So is one reached through ODBC, unless the source sets its own wait.
    EXPECT_EQ(ConnectionSource::Parse("CountyDSN").ConnectOptions(),
              QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(LockWait::SettingMs() / 1000));
    EXPECT_EQ(ConnectionSource::Parse("odbc:DRIVER={PostgreSQL Unicode};pqopt={connect_timeout=5}")
                  .ConnectOptions(),
              QString());
    // A primary and its standby: a port each goes to libpq as written.
    const ConnectionSource pair = ConnectionSource::Parse(
        "pgsql:host=db1,db2;port=5433,5434;dbname=county;target_session_attrs=read-write");
    EXPECT_EQ(pair.HostName().toStdString(), "db1,db2");
    EXPECT_EQ(pair.Port(), -1);
    EXPECT_TRUE(pair.ConnectOptions().startsWith("port=5433,5434;target_session_attrs=read-write;"))
        << pair.ConnectOptions().toStdString();
    for (const char *bad : {"", "sqlite:", "pgsql:host=x", "odbc:", "/nowhere/missing.udl"})
        EXPECT_FALSE(ConnectionSource::Parse(bad).IsValid()) << bad;
}

TEST(ConnectionSource, ADataLinkFileHoldsOneSource)
{
    QTemporaryDir dir;
    const QString udl = dir.filePath("county.udl");
    QFile file(udl);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf16LE);
    out.setGenerateByteOrderMark(true);
    out << "[oledb]\r\n; Everything after this line is a connection source\r\nsqlite:/data/c.sqlite\r\n";
    out.flush();
    file.close();
    const ConnectionSource s = ConnectionSource::Parse(udl);
    ASSERT_TRUE(s.IsValid()) << s.ErrorText().toStdString();
    EXPECT_EQ(s.Driver().toStdString(), "QSQLITE");
    EXPECT_EQ(s.DatabaseName().toStdString(), "/data/c.sqlite");
}

TEST(ProjectConnection, AMissingSqliteFileIsNoConnectionAndIsNotCreated)
{
    QTemporaryDir dir;
    ProjectConnection project;
    project.setDataSource("sqlite:" + dir.filePath("gone.sqlite"));
    EXPECT_TRUE(project.Connection().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("gone.sqlite")));
    EXPECT_FALSE(project.LastError().isEmpty());
}

TEST(ProjectConnection, TheErrorOfAFailedOpenNeverCarriesThePassword)
{
    ProjectConnection project;
    project.setDataSource("NoSuchDataSource");
    project.setUserName("clerk");
    project.setPassword("s3cret-pw");
    EXPECT_TRUE(project.Connection().isEmpty());
    EXPECT_FALSE(project.LastError().contains("s3cret-pw"));
}

TEST(ProjectConnection, ACopyCarriesThePropertiesButNotTheConnection)
{
    TestDatabases dbs;
    auto project = dbs.SqliteProject();
    project->SetSwapConnection("a", "b", "pw", "d", "e");
    const QString name = project->Connection();
    ASSERT_FALSE(name.isEmpty());
    {
        ProjectConnection copy(*project);
        EXPECT_TRUE(copy.ConnectionName().isEmpty());
        EXPECT_EQ(copy.SwapPassword().toStdString(), "pw");
        EXPECT_EQ(copy.SwapPart5().toStdString(), "e");
    }
    EXPECT_TRUE(QSqlDatabase::database(name, false).isOpen()) << "destroying the copy left the original open";
    const QString second = [&] {
        ProjectConnection other(*project);
        const QString n = other.Connection();
        EXPECT_FALSE(n.isEmpty());
        EXPECT_NE(n, name);
        return n;
    }();
    EXPECT_FALSE(QSqlDatabase::contains(second)) << "a destroyed project removes its connection";
}

class TransactionKinds : public ::testing::TestWithParam<TestDatabases::Kind> {
protected:
    void SetUp() override
    {
        if (GetParam() == TestDatabases::Kind::Postgres && !TestDatabases::HavePostgres())
            GTEST_SKIP() << "MARROWBY_TEST_PG is not set";
        m_conn = m_dbs.OpenConnection(GetParam());
        ASSERT_FALSE(m_conn.isEmpty());
        QSqlQuery q(QSqlDatabase::database(m_conn, false));
        ASSERT_TRUE(q.exec("CREATE TABLE t (a INTEGER)"));
    }
    void insert(int v)
    {
        QSqlQuery q(QSqlDatabase::database(m_conn, false));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO t VALUES (%1)").arg(v)));
    }
    int count()
    {
        QSqlQuery q(QSqlDatabase::database(m_conn, false));
        q.exec("SELECT COUNT(*) FROM t");
        return q.next() ? q.value(0).toInt() : -1;
    }
    TestDatabases m_dbs;
    QString m_conn;
};

TEST_P(TransactionKinds, RollsBackOnEveryExitButCommit)
{
    const long kind =
        GetParam() == TestDatabases::Kind::Postgres ? DatabaseType::PostgreSQL : DatabaseType::SQLite;
    {
        TransactionGuard guard(m_conn, kind);
        EXPECT_TRUE(guard.IsActive());
        insert(1);
    }
    EXPECT_EQ(count(), 0);
    try {
        TransactionGuard guard(m_conn, kind);
        insert(2);
        throw DatabaseError(5, "failed half way");
    } catch (const DatabaseError &) {
    }
    EXPECT_EQ(count(), 0);
    {
        TransactionGuard guard(m_conn, kind);
        insert(3);
        guard.Commit();
        EXPECT_FALSE(guard.IsActive());
    }
    EXPECT_EQ(count(), 1);
}

TEST_P(TransactionKinds, ASecondGuardOnTheConnectionIsRefusedAndLeavesTheFirstOpen)
{
    const long kind =
        GetParam() == TestDatabases::Kind::Postgres ? DatabaseType::PostgreSQL : DatabaseType::SQLite;
    {
        TransactionGuard outer(m_conn, kind);
        insert(1);
        // An inner commit would end the outer transaction: the inner guard is refused.
        EXPECT_THROW(TransactionGuard inner(m_conn, kind), DatabaseError);
        EXPECT_TRUE(TransactionGuard::IsOpenOn(m_conn));
        insert(2);
        // Rolled back as a whole: the refused guard committed nothing.
    }
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(TransactionGuard::IsOpenOn(m_conn));
    {
        TransactionGuard outer(m_conn, kind);
        insert(3);
        outer.Commit();
        TransactionGuard next(m_conn, kind);
        insert(4);
        next.Commit();
    }
    EXPECT_EQ(count(), 2);
}

TEST_P(TransactionKinds, KindZeroBeginsNoTransaction)
{
    {
        TransactionGuard guard(m_conn, DatabaseType::NoTransactions);
        EXPECT_FALSE(guard.IsActive());
        insert(1);
    }
    EXPECT_EQ(count(), 1) << "without a transaction each statement stands";
}

INSTANTIATE_TEST_SUITE_P(AllKinds, TransactionKinds,
                         ::testing::Values(TestDatabases::Kind::Sqlite, TestDatabases::Kind::Postgres,
                                           TestDatabases::Kind::OdbcSqlite),
                         [](const auto &info) { return std::string(TestDatabases::KindName(info.param)); });

TEST(TransactionGuard, AClosedConnectionCannotBeginOne)
{
    EXPECT_THROW(TransactionGuard("no-such-connection", DatabaseType::SQLite), DatabaseError);
}

// A transaction the database undid because another one held what it needed
// is told in plain words, and so is a lock another program held past the
// lock wait, each in its own; any other error keeps its number and text.
// SQLite's numbers count only from SQLite's driver.
TEST(DatabaseError, MeetingAnotherTransactionIsToldInPlainWords)
{
    const QString name = "clash-words";
    const QString clashWords = "Another clerk changed the same task or parcel at the same moment. "
                               "Nothing was saved; please try again.";
    const QString busyWords = "The register was busy with another clerk's work for longer than the set lock "
                              "wait. Nothing was saved. Please try again when that work has ended.";
    {
        QSqlDatabase::addDatabase("QSQLITE", name);
        const QSqlDriver *sqlite = QSqlDatabase::database(name, false).driver();
        constexpr long clash = ErrorNumber::ChangedAtTheSameMoment, busy = ErrorNumber::RegisterBusy;
        const struct {
            const char *code;
            const QSqlDriver *driver;
            long number; // 0: the driver's own
        } cases[] = {
            {"40P01", nullptr, clash},                      // PostgreSQL's deadlock
            {"40001", nullptr, clash},                      // its failed serialization
            {"55P03", nullptr, busy},                       // its lock_timeout
            {"23505", nullptr, 0},     {"5", sqlite, busy}, // busy past the busy timeout
            {"261", sqlite, busy},                          // busy recovering, an extended code
            {"517", sqlite, clash},                         // a read another's write made stale
            {"6", sqlite, clash},                           // locked
            {"19", sqlite, 0},         {"5", nullptr, 0},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.code);
            const QSqlError error("driver words", "database words", QSqlError::StatementError, c.code);
            EXPECT_EQ(DatabaseError::IsClash(error, c.driver), c.number == clash);
            EXPECT_EQ(DatabaseError::IsBusy(error, c.driver), c.number == busy);
            const DatabaseError e = DatabaseError::FromSqlError(error, "UPDATE t SET a = a", c.driver);
            EXPECT_EQ(e.LastQuery(), "UPDATE t SET a = a");
            EXPECT_EQ(e.MetAnotherTransaction(), c.number != 0);
            if (c.number == 0) {
                EXPECT_EQ(e.Description(), "database words driver words");
                continue;
            }
            EXPECT_EQ(e.Number(), c.number);
            EXPECT_EQ(e.Description(), c.number == clash ? clashWords : busyWords);
        }
    }
    QSqlDatabase::removeDatabase(name);
}

// A write on SQLite while another connection's transaction writes: SQLite's
// own busy answer once its wait has run out.
TEST(DatabaseError, SqliteBusyIsTheRegisterBusy)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("busy.sqlite");
    {
        QSqlDatabase first = QSqlDatabase::addDatabase("QSQLITE", "busy-first");
        first.setDatabaseName(file);
        ASSERT_TRUE(first.open());
        QSqlQuery q(first);
        ASSERT_TRUE(q.exec("CREATE TABLE t (a INTEGER)"));
        ASSERT_TRUE(first.transaction());
        ASSERT_TRUE(q.exec("INSERT INTO t VALUES (1)"));
        QSqlDatabase second = QSqlDatabase::addDatabase("QSQLITE", "busy-second");
        second.setDatabaseName(file);
        second.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
        ASSERT_TRUE(second.open());
        {
            QSqlQuery w(second);
            ASSERT_FALSE(w.exec("INSERT INTO t VALUES (2)"));
            const DatabaseError e = DatabaseError::FromSqlError(w.lastError(), "INSERT", w.driver());
            EXPECT_EQ(e.Number(), ErrorNumber::RegisterBusy) << e.Description().toStdString();
        }
        first.rollback();
        second.close();
        first.close();
    }
    QSqlDatabase::removeDatabase("busy-second");
    QSqlDatabase::removeDatabase("busy-first");
}

// A guarded transaction on SQLite holds the one writer's lock from its
// begin, before it has written or read anything: another connection's
// writing transaction cannot begin beside it (and, with the project's busy
// timeout, waits for it) rather than starting as a reader that meets it
// later. A project's SQLite connection waits the lock wait for the lock,
// half a minute unless set.
TEST(TransactionGuardOnSqlite, TakesTheWriteLockAsItBeginsAndAProjectWaitsForIt)
{
    TestDatabases databases;
    const QString conn = databases.OpenConnection(TestDatabases::Kind::Sqlite);
    ASSERT_FALSE(conn.isEmpty());
    {
        QSqlQuery timeout(QSqlDatabase::database(conn));
        ASSERT_TRUE(timeout.exec("PRAGMA busy_timeout") && timeout.next());
        EXPECT_EQ(timeout.value(0).toInt(), 30000);
        ASSERT_TRUE(timeout.exec("CREATE TABLE t (a INTEGER)"));
    }
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "guard-other");
        other.setDatabaseName(databases.LastSqliteFile());
        other.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
        ASSERT_TRUE(other.open());
        {
            TransactionGuard guard(conn, DatabaseType::SQLite);
            QSqlQuery begin(other);
            EXPECT_FALSE(begin.exec("BEGIN IMMEDIATE")) << "the guard holds the write lock";
            const DatabaseError e = DatabaseError::FromSqlError(begin.lastError(), "BEGIN", begin.driver());
            EXPECT_EQ(e.Number(), ErrorNumber::RegisterBusy) << e.Description().toStdString();
            QSqlQuery read(other);
            EXPECT_TRUE(read.exec("SELECT COUNT(*) FROM t")) << "readers still read";
        }
        QSqlQuery begin(other);
        EXPECT_TRUE(begin.exec("BEGIN IMMEDIATE")) << begin.lastError().text().toStdString();
        EXPECT_TRUE(begin.exec("ROLLBACK"));
        other.close();
    }
    QSqlDatabase::removeDatabase("guard-other");
}

// Through ODBC the driver's own number is neither the SQLSTATE nor SQLite's
// code: a clash is read from the state the ODBC driver left on the statement
// (a failed serialization on PostgreSQL), a lock held past the wait from
// SQLite's number behind ODBC (its busy database), each told in plain words. Another failure keeps the
// driver's words.
TEST(DatabaseError, AClashThroughOdbcIsToldInPlainWords)
{
    TestDatabases databases;
    // Registering a data source writes the test's odbcinst.ini, which names the drivers.
    TestDatabases::AddOdbcDataSource("MarrowbyClashSqlite", databases.Folder() + "/clash.sqlite");
    // Two clerks' connections; the first is told of the clash. SQLite's
    // driver waits a tenth of a second for a lock, not its hundred.
    struct Side {
        const char *name;
        QString first, second;
    };
    const QString sqlite = "DRIVER={SQLite3};Database=" + databases.Folder() + "/clash.sqlite";
    QList<Side> sides;
    sides << Side{"SQLite", sqlite + ";Timeout=100", sqlite};
    if (const auto pg = databases.PostgresProject()) {
        TestDatabases::AddPostgresDataSource("MarrowbyClashPostgres", pg->Schema());
        sides << Side{"PostgreSQL", "MarrowbyClashPostgres", "MarrowbyClashPostgres"};
    }
    for (const Side &side : sides) {
        SCOPED_TRACE(side.name);
        const bool postgres = QString(side.name) == "PostgreSQL";
        {
            QSqlDatabase a = QSqlDatabase::addDatabase("QODBC", "clash-a");
            QSqlDatabase b = QSqlDatabase::addDatabase("QODBC", "clash-b");
            a.setDatabaseName(side.first);
            b.setDatabaseName(side.second);
            ASSERT_TRUE(a.open()) << a.lastError().text().toStdString();
            ASSERT_TRUE(b.open()) << b.lastError().text().toStdString();
            QSqlQuery qa(a), qb(b);
            ASSERT_TRUE(qa.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, v INTEGER)"));
            ASSERT_TRUE(qa.exec("INSERT INTO t VALUES (1, 0)"));
            const QString update = "UPDATE t SET v = 2 WHERE id = 1";
            if (postgres) {
                // A read the other clerk's committed change outdates.
                ASSERT_TRUE(a.transaction());
                ASSERT_TRUE(qa.exec("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE"));
                ASSERT_TRUE(qa.exec("SELECT v FROM t") && qa.next());
                ASSERT_TRUE(qb.exec("UPDATE t SET v = 1 WHERE id = 1"))
                    << qb.lastError().text().toStdString();
            } else {
                // The other clerk writes.
                ASSERT_TRUE(b.transaction());
                ASSERT_TRUE(qb.exec("UPDATE t SET v = 1 WHERE id = 1"))
                    << qb.lastError().text().toStdString();
            }
            ASSERT_FALSE(qa.exec(update));
            // SQLite's writer held the lock past the wait; PostgreSQL undid the read.
            const DatabaseError clash = DatabaseError::OfQuery(qa, update);
            EXPECT_EQ(clash.Number(),
                      postgres ? ErrorNumber::ChangedAtTheSameMoment : ErrorNumber::RegisterBusy)
                << clash.Description().toStdString();
            EXPECT_EQ(clash.Description(),
                      postgres ? "Another clerk changed the same task or parcel at the same moment. "
                                 "Nothing was saved; please try again."
                               : "The register was busy with another clerk's work for longer than the set "
                                 "lock wait. Nothing was saved. Please try again when that work has ended.");
            EXPECT_EQ(clash.LastQuery(), update);
            a.rollback();
            b.rollback();
            ASSERT_FALSE(qa.exec("SELEC 1"));
            const DatabaseError other = DatabaseError::OfQuery(qa, "SELEC 1");
            EXPECT_FALSE(other.MetAnotherTransaction());
            EXPECT_TRUE(other.Description().contains("SELEC")) << other.Description().toStdString();
        }
        QSqlDatabase::removeDatabase("clash-a");
        QSqlDatabase::removeDatabase("clash-b");
    }
}

namespace {

// A server's address that takes the connection and never answers: the
// system completes the handshake for the listening socket, and nothing reads
// what the driver sends while the test waits.
class SilentServer {
public:
    SilentServer() { m_server.listen(QHostAddress::LocalHost, 0); }
    int Port() const { return m_server.serverPort(); }
    // Cuts the connections it took: a driver still waiting is let go.
    void Close() { m_server.close(); }

private:
    QTcpServer m_server;
};

// Opens a project of that source on a thread of its own, so that a driver
// that never gives up is let go at the hang guard: its last error, or a
// note that it hung.
QString openingError(const QString &source, SilentServer &server)
{
    auto opening = std::async(std::launch::async, [source] {
        ProjectConnection project;
        project.setDataSource(source);
        const QString name = project.Connection();
        return name.isEmpty() ? project.LastError() : QStringLiteral("opened");
    });
    if (opening.wait_for(std::chrono::milliseconds(HangGuardMs)) == std::future_status::ready)
        return opening.get();
    server.Close();
    opening.wait();
    return QStringLiteral("still waiting at the hang guard");
}

} // namespace

// A register's server that does not answer, reached through ODBC by a data
// source or a connection text: the opening gives up after the lock wait, or
// after the source's own wait where it sets one (PostgreSQL's driver refuses
// a connection given both).
TEST(ProjectConnectionOdbc, AServerThatDoesNotAnswerIsWaitedForAtMostTheLockWait)
{
    const LockWaitSetting wait(1);
    SilentServer server;
    const QString driver = "{PostgreSQL Unicode}";
    const QString plainDsn = "MarrowbySilent" + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString ownWaitDsn = plainDsn + "Own";
    for (const QString &dsn : {plainDsn, ownWaitDsn})
        TestDatabases::AddOdbcSection(
            QString("[%1]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=%2\nDatabase=county\n"
                    "Username=clerk\n%3\n")
                .arg(dsn)
                .arg(server.Port())
                .arg(dsn == ownWaitDsn ? "pqopt=connect_timeout=2\n" : ""));
    const QString text = QString("odbc:DRIVER=%1;Server=127.0.0.1;Port=%2;Database=county;UID=clerk")
                             .arg(driver)
                             .arg(server.Port());
    for (const QString &source : {plainDsn, ownWaitDsn, text, text + ";pqopt={connect_timeout=2}"}) {
        SCOPED_TRACE(source.toStdString());
        const QString error = openingError(source, server);
        EXPECT_TRUE(error.contains("timeout expired")) << error.toStdString();
    }
}

// A disk with no room for a write and a damaged file, as SQLite (directly or
// through ODBC to a SQLite file) and PostgreSQL tell them, become the
// register's own plain words; the same numbers from another database, and
// SQLite's other refusals, keep the driver's.
TEST(DatabaseError, AFullDiskAndADamagedFileAreToldInPlainWords)
{
    const QString name = "file-words";
    {
        QSqlDatabase::addDatabase("QSQLITE", name);
        const QSqlDriver *sqlite = QSqlDatabase::database(name, false).driver();
        constexpr long full = ErrorNumber::RegisterFull, damaged = ErrorNumber::RegisterDamaged,
                       readOnly = ErrorNumber::RegisterReadOnly;
        const struct {
            const char *code;
            const QSqlDriver *driver;
            const char *sqlState;
            long number; // 0: the driver's own
        } cases[] = {
            {"13", sqlite, "", full},          // database or disk is full
            {"11", sqlite, "", damaged},       // database disk image is malformed
            {"779", sqlite, "", damaged},      // a damaged index
            {"26", sqlite, "", damaged},       // file is not a database
            {"53100", nullptr, "", full},      // PostgreSQL's disk_full
            {"25006", nullptr, "", readOnly},  // a standby's, or a read-only default's
            {"1", nullptr, "25006", readOnly}, // the same through ODBC
            {"1", nullptr, "53100", full},     // the same through ODBC
            {"13", nullptr, "", 0},
            {"11", nullptr, "", 0},
            {"26", nullptr, "", 0},
            {"14", sqlite, "", 0},     // cannot open: told where the register is opened
            {"53200", nullptr, "", 0}, // out of memory
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.code) + " " + c.sqlState);
            const QSqlError error("driver words", "database words", QSqlError::StatementError, c.code);
            EXPECT_EQ(DatabaseError::IsFull(error, c.driver, c.sqlState), c.number == full);
            EXPECT_EQ(DatabaseError::IsDamaged(error, c.driver), c.number == damaged);
            const DatabaseError e =
                DatabaseError::FromSqlError(error, "UPDATE t SET a = a", c.driver, c.sqlState);
            EXPECT_EQ(e.HasPlainWords(), c.number != 0);
            EXPECT_FALSE(e.MetAnotherTransaction());
            if (c.number == 0) {
                EXPECT_EQ(e.Description(), "database words driver words");
                continue;
            }
            EXPECT_EQ(e.Number(), c.number);
            EXPECT_EQ(e.Description(),
                      ErrorNumber::Text(c.number == readOnly ? ErrorNumber::ServerReadOnly : c.number));
            EXPECT_TRUE(
                e.Description().contains(c.number == damaged ? "Nothing was changed" : "Nothing was saved."));
        }
    }
    QSqlDatabase::removeDatabase(name);
}

// A real full disk and real damaged files, natively and through SQLite's ODBC
// driver: a write past the file's room (its page limit), a file that is no
// database, a register cut short.
TEST(DatabaseError, SqliteFullAndDamagedFilesAreRecognisedThroughEitherDriver)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("small.sqlite");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "small-maker");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE t (a BLOB)"));
        ASSERT_TRUE(q.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                           "INSERT INTO t SELECT randomblob(200) FROM n"));
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase("small-maker");
    const QString cut = dir.filePath("cut.sqlite"), text = dir.filePath("text.sqlite");
    ASSERT_TRUE(QFile::copy(path, cut));
    QFile(cut).resize(QFileInfo(path).size() / 2);
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a text file, not a register\n");
    }
    const struct {
        const QString *file;
        const char *sql;
        long number;
    } cases[] = {
        {&path, "INSERT INTO t SELECT randomblob(100000)", ErrorNumber::RegisterFull},
        {&cut, "SELECT COUNT(*) FROM t", ErrorNumber::RegisterDamaged},
        {&text, "SELECT COUNT(*) FROM sqlite_master", ErrorNumber::RegisterDamaged},
    };
    for (bool odbc : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.sql) + (odbc ? " through ODBC" : ""));
            const QString name = "file-fault";
            {
                QSqlDatabase db;
                if (odbc) {
                    static int added = 0;
                    const QString dsn = QString("MarrowbyFileFault%1").arg(++added);
                    TestDatabases::AddOdbcDataSource(dsn, *c.file);
                    db = QSqlDatabase::addDatabase("QODBC", name);
                    db.setDatabaseName(dsn);
                } else {
                    db = QSqlDatabase::addDatabase("QSQLITE", name);
                    db.setDatabaseName(*c.file);
                }
                ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
                QSqlQuery q(db);
                // The file has no room beyond its present pages.
                if (c.number == ErrorNumber::RegisterFull) {
                    QSqlQuery pages(db);
                    ASSERT_TRUE(pages.exec("PRAGMA page_count") && pages.next());
                    ASSERT_TRUE(q.exec("PRAGMA max_page_count = " + pages.value(0).toString()));
                }
                EXPECT_FALSE(q.exec(c.sql) && q.next());
                EXPECT_EQ(DatabaseError::OfQuery(q, c.sql).Number(), c.number)
                    << q.lastError().text().toStdString() << " ["
                    << q.lastError().nativeErrorCode().toStdString() << "]";
            }
            QSqlDatabase::removeDatabase(name);
        }
    }
}

// The server's words for a login it turned away, as PostgreSQL's own driver
// gives them (without a state), and a state of class 28 through ODBC; a server
// out of reach or not ready is no refusal.
TEST(DatabaseError, ALoginTheServerRefusedIsToldApartFromAServerOutOfReach)
{
    const struct {
        const char *text;
        const char *sqlState;
        bool refused;
    } cases[] = {
        {"connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  password authentication failed "
         "for "
         "user \"clerk\"",
         "", true},
        {"FATAL:  role \"clerk\" is not permitted to log in", "", true},
        {"FATAL:  no pg_hba.conf entry for host \"127.0.0.1\", user \"clerk\", database \"county\"", "",
         true},
        {"FATAL:  pg_hba.conf rejects connection for host \"127.0.0.1\", user \"clerk\"", "", true},
        {"FATAL:  role \"clerk\" does not exist", "", true},
        {"fe_sendauth: no password supplied", "", true},
        {"Could not connect to the server", "28P01", true},
        {"Could not connect to the server", "28000", true},
        {"connection to server at \"127.0.0.1\", port 1 failed: Connection refused", "", false},
        {"could not translate host name \"gone\" to address", "", false},
        {"FATAL:  the database system is starting up", "", false},
        {"FATAL:  sorry, too many clients already", "", false},
        {"timeout expired", "08001", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QSqlError error("QPSQL: Unable to connect", c.text, QSqlError::ConnectionError);
        EXPECT_EQ(DatabaseError::IsLoginRefused(error, c.sqlState), c.refused);
    }
}
