// The journal a SQLite register keeps as the program opens it: the rollback
// journal, a file left in write-ahead mode given it back where that can be
// done; a write refused on a register that may only be read, told in plain
// words.

#include "CutShortSave.h"
#include "TestDatabases.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/JournalMode.h"
#include "platform/db/LostConnection.h"
#include "platform/db/ProjectConnection.h"
#include "platform/db/QueryRows.h"
#include "platform/db/ThreadConnection.h"
#include "platform/system/ErrorNumbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

#include <gtest/gtest.h>

namespace {

// A plain connection of the test's own on a file (another program's).
class OwnConnection {
public:
    explicit OwnConnection(const QString &path, const QString &options = {})
        : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(options);
        db.open();
    }
    ~OwnConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    OwnConnection(const OwnConnection &) = delete;
    OwnConnection &operator=(const OwnConnection &) = delete;
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    QString text(const QString &sql) const
    {
        QSqlQuery q(db());
        return q.exec(sql) && q.next() ? q.value(0).toString() : "error: " + q.lastError().text();
    }

private:
    QString m_name;
};

class RegisterJournal : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("register.db");
        OwnConnection creator(path);
        QSqlQuery q(creator.db());
        ASSERT_TRUE(q.exec("CREATE TABLE t (a INTEGER)"));
        ASSERT_EQ(creator.text("PRAGMA journal_mode"), "delete");
        project.setDataSource("sqlite:" + path);
    }
    void TearDown() override
    {
        project.CloseConnection();
        ProjectConnection::SetJournalModeForTests({});
    }

    QSqlDatabase projectDb() { return QSqlDatabase::database(project.Connection(), false); }
    QString throughProject(const QString &sql)
    {
        QSqlQuery q(projectDb());
        return q.exec(sql) && q.next() ? q.value(0).toString() : "error: " + q.lastError().text();
    }
    // The file left in write-ahead mode, as the program before this one left it.
    void leaveInWriteAheadMode()
    {
        OwnConnection other(path);
        ASSERT_EQ(other.text("PRAGMA journal_mode = wal"), "wal");
        ASSERT_TRUE(JournalMode::FileIsWriteAhead(path));
    }
    // What lies in the folder beside the register file.
    QStringList beside() const
    {
        QStringList names = QDir(dir.path()).entryList(QDir::Files);
        names.removeAll("register.db");
        return names;
    }

    QTemporaryDir dir;
    QString path;
    ProjectConnection project;
};

} // namespace

TEST_F(RegisterJournal, ARegisterKeepsTheRollbackJournalAndHasNothingBesideItBetweenCommands)
{
    EXPECT_EQ(throughProject("PRAGMA journal_mode"), "delete");
    EXPECT_FALSE(JournalMode::FileIsWriteAhead(path));
    ASSERT_EQ(throughProject("INSERT INTO t VALUES (1) RETURNING a"), "1");
    EXPECT_EQ(beside(), QStringList()) << "while open, between commands";
    const QString copy = dir.filePath("copy.db");
    ASSERT_TRUE(QFile::copy(path, copy));
    EXPECT_EQ(OwnConnection(copy).text("SELECT COUNT(*) FROM t WHERE a = 1"), "1");
    QFile::remove(copy);
    project.CloseConnection();
    EXPECT_EQ(beside(), QStringList());
}

TEST_F(RegisterJournal, AFileLeftInWriteAheadModeIsGivenBackTheRollbackJournal)
{
    leaveInWriteAheadMode();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(throughProject("PRAGMA journal_mode"), "delete");
    project.CloseConnection();
    EXPECT_FALSE(JournalMode::FileIsWriteAhead(path));
    EXPECT_EQ(beside(), QStringList());
    EXPECT_EQ(OwnConnection(path).text("PRAGMA journal_mode"), "delete") << "the mode stays with the file";
}

// Another program has the write-ahead file open: the register opens at once
// in the file's mode, and a later opening that finds it free changes it.
TEST_F(RegisterJournal, AWriteAheadFileAnotherProgramHoldsOpensAtOnceAndChangesLater)
{
    leaveInWriteAheadMode();
    ASSERT_FALSE(HasFatalFailure());
    {
        OwnConnection other(path);
        QSqlQuery q(other.db());
        ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM t") && q.next());
        EXPECT_EQ(throughProject("PRAGMA journal_mode"), "wal");
        EXPECT_EQ(throughProject("SELECT COUNT(*) FROM t"), "0");
        project.CloseConnection();
    }
    EXPECT_EQ(throughProject("PRAGMA journal_mode"), "delete");
}

// A write-ahead file whose shared memory cannot be made beside it is opened
// read-only as a file nothing changes: its copies (the background readers')
// take that along.
TEST(JournalModeUri, TheImmutableUriNamesTheFileAndKeepsTheLockWait)
{
    EXPECT_EQ(JournalMode::ImmutableUri("/data/Brenvik/MRA/Sample County#1?.sqlite"),
              "file:///data/Brenvik/MRA/Sample%20County%231%3F.sqlite?immutable=1");
    EXPECT_EQ(JournalMode::ReadOnlyUriOptions("QSQLITE_BUSY_TIMEOUT=30000"),
              "QSQLITE_BUSY_TIMEOUT=30000;QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI");
    EXPECT_EQ(JournalMode::ReadOnlyUriOptions("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"),
              "QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY");
}

TEST_F(RegisterJournal, AnImmutableOpenOfAWriteAheadFileReadsItAndRefusesAWriteInPlainWords)
{
    {
        QSqlQuery q(projectDb());
        ASSERT_TRUE(q.exec("INSERT INTO t VALUES (7)"));
    }
    project.CloseConnection();
    leaveInWriteAheadMode();
    ASSERT_FALSE(HasFatalFailure());
    OwnConnection readOnly(JournalMode::ImmutableUri(path), JournalMode::ReadOnlyUriOptions({}));
    EXPECT_EQ(readOnly.text("SELECT COUNT(*) FROM t WHERE a = 7"), "1");
    QSqlQuery write(readOnly.db());
    ASSERT_FALSE(write.exec("INSERT INTO t VALUES (8)"));
    const DatabaseError e = DatabaseError::OfQuery(write, "INSERT INTO t VALUES (8)");
    EXPECT_EQ(e.Number(), ErrorNumber::RegisterReadOnly) << e.Description().toStdString();
    EXPECT_EQ(e.Description(), "The register can only be read here: its file or its folder may not be "
                               "written. Nothing was saved.");
    EXPECT_TRUE(e.HasPlainWords());
}

// SQLite's read-only refusals, every extended code, and no other database's 8.
TEST(DatabaseError, AWriteOnARegisterThatMayOnlyBeReadIsToldInPlainWords)
{
    const QString name = "read-only-words";
    {
        QSqlDatabase::addDatabase("QSQLITE", name);
        const QSqlDriver *sqlite = QSqlDatabase::database(name, false).driver();
        const long readOnly = ErrorNumber::RegisterReadOnly, cutShort = ErrorNumber::InterruptedSaveReadOnly;
        const struct {
            const char *code;
            const QSqlDriver *driver;
            bool readOnly;
            long number;
        } cases[] = {
            {"8", sqlite, true, readOnly},    // a read-only file or connection
            {"264", sqlite, true, readOnly},  // recovery needs a write
            {"520", sqlite, true, readOnly},  // the shared memory cannot be written
            {"776", sqlite, true, cutShort},  // a hot journal cannot be rolled back
            {"1032", sqlite, true, readOnly}, // the file was moved away
            {"1288", sqlite, true, readOnly}, // can't initialise the shared memory
            {"1544", sqlite, true, readOnly}, // the folder may not be written
            {"8", nullptr, false, 8},         // not SQLite's number
            {"14", sqlite, false, 14},        // cannot open
            {"19", sqlite, false, 19},        // a constraint
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.code);
            const QSqlError error("driver words", "attempt to write a readonly database",
                                  QSqlError::StatementError, c.code);
            EXPECT_EQ(DatabaseError::IsReadOnly(error, c.driver), c.readOnly);
            const DatabaseError e = DatabaseError::FromSqlError(error, "UPDATE t SET a = a", c.driver);
            EXPECT_EQ(e.Number(), c.number);
            EXPECT_EQ(e.HasPlainWords(), c.readOnly);
            EXPECT_FALSE(e.MetAnotherTransaction());
            EXPECT_EQ(e.Description().contains("readonly"), !c.readOnly) << e.Description().toStdString();
        }
    }
    QSqlDatabase::removeDatabase(name);
}

namespace {

// A register left by a program killed in write-ahead mode: saved work only
// in the -wal file beside it, no shared-memory file. Returns its path.
QString killedInWriteAheadMode(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    const QString source = dir.filePath("source-" + name);
    OwnConnection writer(source);
    QSqlQuery q(writer.db());
    EXPECT_EQ(writer.text("PRAGMA journal_mode = wal"), "wal");
    EXPECT_TRUE(q.exec("PRAGMA wal_autocheckpoint = 0"));
    EXPECT_TRUE(q.exec("CREATE TABLE t (a INTEGER)"));
    EXPECT_TRUE(q.exec("INSERT INTO t VALUES (7)"));
    // Copied while the writer still has it open: as a kill leaves it.
    EXPECT_TRUE(QFile::copy(source, path));
    EXPECT_TRUE(QFile::copy(source + "-wal", path + "-wal"));
    EXPECT_GT(QFileInfo(path + "-wal").size(), 0);
    return path;
}

} // namespace

// Saved work lies only in the -wal file beside the register, and its
// shared-memory file can neither be made nor read (here a link to nowhere in
// its place, as in a folder the clerk may not write): the register is not opened, and the
// clerk is told why in plain words, never the driver's. Where it can be, the
// same files open with the work taken in.
TEST(RegisterJournalUnfinished, ARegisterWhoseSavedWorkLiesOnlyInItsWalFileIsRefusedInPlainWords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = killedInWriteAheadMode(dir, "register.db");
    ASSERT_FALSE(::testing::Test::HasFailure());
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere/shm"), path + "-shm"));
    ProjectConnection project;
    project.setDataSource("sqlite:" + path);
    EXPECT_EQ(project.Connection(), QString());
    EXPECT_EQ(project.OpenRefusal(), JournalMode::UnfinishedWriteAheadText());
    EXPECT_EQ(project.LastError(), JournalMode::UnfinishedWriteAheadText());
    EXPECT_FALSE(project.LastError().contains("unable to open", Qt::CaseInsensitive));
    EXPECT_GT(QFileInfo(path + "-wal").size(), 0) << "the saved work is kept";

    ASSERT_TRUE(QFile::remove(path + "-shm"));
    const QString name = project.Connection();
    ASSERT_FALSE(name.isEmpty()) << project.LastError().toStdString();
    EXPECT_EQ(project.OpenRefusal(), QString());
    {
        QSqlQuery q(QSqlDatabase::database(name, false));
        ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM t WHERE a = 7") && q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
    }
    project.CloseConnection();
    EXPECT_FALSE(JournalMode::FileIsWriteAhead(path));
    EXPECT_FALSE(QFile::exists(path + "-wal"));
}

// The same register reached through the SQLite3 ODBC driver, where a write
// may not be made (the connection may only read): the driver's refusal is
// told in the same plain words, and nothing is written.
TEST(RegisterJournalOdbc, AWriteRefusedThroughOdbcIsToldInPlainWords)
{
    TestDatabases databases;
    const auto project = databases.OdbcSqliteProject();
    const QString name = project->Connection();
    ASSERT_FALSE(name.isEmpty()) << project->LastError().toStdString();
    {
        QSqlQuery q(QSqlDatabase::database(name, false));
        ASSERT_TRUE(q.exec("CREATE TABLE t (a INTEGER)"));
        ASSERT_TRUE(q.exec("PRAGMA query_only = 1"));
        const QString insert = "INSERT INTO t VALUES (8)";
        ASSERT_FALSE(q.exec(insert));
        const DatabaseError e = DatabaseError::OfQuery(q, insert);
        EXPECT_EQ(e.Number(), ErrorNumber::RegisterReadOnly)
            << q.lastError().nativeErrorCode().toStdString() << " " << e.Description().toStdString();
        EXPECT_TRUE(e.HasPlainWords());
        EXPECT_FALSE(e.Description().contains("readonly", Qt::CaseInsensitive))
            << e.Description().toStdString();
        ASSERT_TRUE(q.exec("PRAGMA query_only = 0"));
        ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM t") && q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
    }
    project->CloseConnection();
}

// A register left in write-ahead mode, reached through the SQLite3 ODBC
// driver by a data source or a connection text: it is given back the
// rollback journal before the driver opens it. One another program holds
// opens at once in its mode (the driver's idle pooled connections then keep
// the file open, so it keeps that mode while the program runs).
TEST_F(RegisterJournal, AFileLeftInWriteAheadModeReachedThroughOdbcIsGivenBackTheRollbackJournal)
{
    const QString original = path;
    int files = 0;
    for (const bool held : {false, true}) {
        for (const bool byDataSource : {true, false}) {
            path = dir.filePath(QString("odbc-%1.db").arg(++files));
            ASSERT_TRUE(QFile::copy(original, path));
            const QString dsn = "MarrowbyJournal" + QUuid::createUuid().toString(QUuid::Id128).left(12);
            if (byDataSource)
                TestDatabases::AddOdbcDataSource(dsn, path);
            project.setDataSource(byDataSource ? dsn : "odbc:DRIVER={SQLite3};Database=" + path);
            SCOPED_TRACE(project.DataSource().toStdString() + (held ? " held" : " free"));
            leaveInWriteAheadMode();
            ASSERT_FALSE(HasFatalFailure());
            std::unique_ptr<OwnConnection> other;
            if (held) {
                other = std::make_unique<OwnConnection>(path);
                QSqlQuery q(other->db());
                ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM t") && q.next());
            }
            EXPECT_EQ(throughProject("SELECT COUNT(*) FROM t"), "0");
            EXPECT_EQ(throughProject("PRAGMA journal_mode"), held ? "wal" : "delete");
            project.CloseConnection();
            other.reset();
            EXPECT_EQ(JournalMode::FileIsWriteAhead(path), held);
        }
    }
}

namespace {

// A statement of the program on the project's connection: its connection
// opened again first where that is due, its rows read to the end.
QString programReads(QSqlDatabase db, const QString &sql)
{
    try {
        LostConnection::ReopenIfLost(db, sql);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(sql))
            return "error: " + q.lastError().text();
        QStringList rows;
        while (QueryRows::Next(q))
            rows << q.value(0).toString();
        return rows.join(",");
    } catch (const DatabaseError &e) {
        return QString("refused %1: %2").arg(e.Number()).arg(e.Description());
    }
}

// The register read where the clerk may not write, left in write-ahead mode:
// its shared memory cannot be made beside it (a link to nowhere in its place),
// so it is opened as a file nothing changes. Another clerk, who may write
// there, then saves.
class UnchangingRegister : public RegisterJournal {
protected:
    void SetUp() override
    {
        RegisterJournal::SetUp();
        {
            OwnConnection own(path);
            QSqlQuery q(own.db());
            ASSERT_TRUE(q.exec("INSERT INTO t VALUES (1), (2), (3)"));
        }
        leaveInWriteAheadMode();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QFile::link(dir.filePath("nowhere/shm"), path + "-shm"));
        ASSERT_EQ(reads(), "1,2,3");
        ASSERT_TRUE(QFile::remove(path + "-shm")) << "the other clerk's place has its own shared memory";
    }
    std::string reads() { return programReads(projectDb(), "SELECT a FROM t ORDER BY a").toStdString(); }
    // The other clerk with this program: the file is given back the rollback
    // journal (the reader holds no lock), a row added, one deleted.
    void saveByThisProgram()
    {
        ProjectConnection other;
        other.setDataSource("sqlite:" + path);
        QSqlQuery q(QSqlDatabase::database(other.Connection(), false));
        ASSERT_TRUE(q.exec("INSERT INTO t VALUES (4)"));
        ASSERT_TRUE(q.exec("DELETE FROM t WHERE a = 2"));
    }
    // Another program that keeps write-ahead mode and its -wal file.
    std::unique_ptr<OwnConnection> saveKeepingWriteAhead()
    {
        auto other = std::make_unique<OwnConnection>(path);
        QSqlQuery q(other->db());
        EXPECT_TRUE(q.exec("PRAGMA wal_autocheckpoint = 0"));
        EXPECT_TRUE(q.exec("INSERT INTO t VALUES (4)"));
        EXPECT_TRUE(q.exec("DELETE FROM t WHERE a = 2"));
        EXPECT_GT(QFileInfo(path + "-wal").size(), 0);
        return other;
    }
    // What a background reader's copy of the connection counts; empty when
    // it reads nothing.
    std::string countedByACopy()
    {
        ThreadConnection copy("unchanging-copy");
        QString counted;
        copy.Run(ThreadConnection::Settings::Of(project.Connection()), "SELECT COUNT(*) FROM t",
                 [&](QSqlQuery &q) {
                     counted = q.next() ? q.value(0).toString() : QString();
                     return !counted.isEmpty();
                 });
        return copy.Failure() ? std::string() : counted.toStdString();
    }
};

} // namespace

// The file has left write-ahead mode: each later statement reads it by its
// path, with the locks every reader takes, and shows the other clerk's save.
TEST_F(UnchangingRegister, AReadAfterAnotherClerksSaveShowsIt)
{
    EXPECT_EQ(countedByACopy(), "3");
    saveByThisProgram();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(JournalMode::FileIsWriteAhead(path));
    EXPECT_EQ(reads(), "1,3,4");
    EXPECT_EQ(programReads(projectDb(), "PRAGMA journal_mode").toStdString(), "delete") << "read by its path";
    EXPECT_EQ(countedByACopy(), "3");
}

// Read by its path after being unchanging, the connection stays watched: a
// disk fault met with a journal beside the file is that save's, in plain
// words; without one it keeps SQLite's own words.
TEST_F(UnchangingRegister, ADiskFaultBesideAJournalIsToldAsASaveCutShort)
{
    saveByThisProgram();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(reads(), "1,3,4");
    const QSqlError fault("disk I/O error", "Unable to fetch row", QSqlError::StatementError, "2570");
    const QString read = "SELECT a FROM t";
    EXPECT_EQ(DatabaseError::FromSqlError(fault, read, projectDb().driver()).Number(), 2570);
    {
        QFile journal(path + "-journal");
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    }
    const DatabaseError told = DatabaseError::FromSqlError(fault, read, projectDb().driver());
    EXPECT_EQ(told.Number(), ErrorNumber::InterruptedSaveReadOnly);
    EXPECT_TRUE(told.HasPlainWords());
    QSqlDatabase::addDatabase("QSQLITE", "unwatched");
    EXPECT_EQ(DatabaseError::FromSqlError(fault, read, QSqlDatabase::database("unwatched", false).driver())
                  .Number(),
              2570)
        << "a connection that may write rolls the journal back itself";
    QSqlDatabase::removeDatabase("unwatched");
}

// Another program's saved work lies only in the -wal file: every read is
// refused in plain words rather than showing old rows, until that work is
// taken in; the file, still in write-ahead mode, is then read afresh.
TEST_F(UnchangingRegister, AnotherProgramsWorkInTheWalFileIsToldUntilItIsTakenIn)
{
    auto other = saveKeepingWriteAhead();
    ASSERT_FALSE(HasFailure());
    const QString told = QString::fromStdString(reads());
    EXPECT_TRUE(told.startsWith("refused")) << told.toStdString();
    EXPECT_TRUE(told.endsWith(JournalMode::UnfinishedWriteAheadText())) << told.toStdString();
    EXPECT_EQ(countedByACopy(), "") << "a background reader's copy";
    other.reset();
    ASSERT_FALSE(QFileInfo::exists(path + "-wal")) << "the work was taken in as that program closed";
    EXPECT_TRUE(JournalMode::FileIsWriteAhead(path));
    EXPECT_EQ(reads(), "1,3,4");
    EXPECT_EQ(countedByACopy(), "3");
}

// A save made while a statement's rows are read: the rows are not taken for
// the register's (they may hold pages from the middle of that save); the
// clerk hears another clerk's work met, and the next read shows the save.
TEST_F(UnchangingRegister, ASaveWhileRowsAreReadIsToldAsAReadThatMetAnotherClerksWork)
{
    {
        QSqlQuery q(projectDb());
        q.setForwardOnly(true);
        ASSERT_TRUE(q.exec("SELECT a FROM t ORDER BY a"));
        ASSERT_TRUE(QueryRows::Next(q));
        saveByThisProgram();
        ASSERT_FALSE(HasFatalFailure());
        try {
            while (QueryRows::Next(q)) {
            }
            ADD_FAILURE() << "the rows were taken for the register's";
        } catch (const DatabaseError &e) {
            EXPECT_EQ(e.Number(), ErrorNumber::RegisterBusyReading) << e.Description().toStdString();
        }
    }
    EXPECT_EQ(reads(), "1,3,4");
}

// A save cut short, the register then opened where the journal can be rolled
// back (the place it was left, a copy of both files elsewhere): it opens as
// it was before the save. A connection that may only read meets the journal
// in plain words: open the register once where its folder may be written.
// (Where the clerk may not write, the opening is refused before anything is
// read: RegisterFileReadOnly runs that as a clerk who is not the superuser.)
TEST(RegisterJournalCutShort, ASaveCutShortIsRolledBackOrToldInPlainWords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath("source.db");
    {
        OwnConnection at(source);
        QSqlQuery q(at.db());
        ASSERT_TRUE(q.exec("CREATE TABLE t (a INTEGER)"));
        ASSERT_TRUE(q.exec("INSERT INTO t VALUES (1)"));
    }
    const struct {
        const char *name;
        bool readOnly;
        bool copied;
    } cases[] = {{"where it was left", false, false},
                 {"a copy with its journal", false, true},
                 {"read by a connection that may only read", true, false}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = dir.filePath(QString("place-%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(folder));
        QString path = folder + "/register.db";
        CutShortSave::Leave(source, path);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_NE(digestOf(path), digestOf(source)) << "the file holds part of the save";
        if (c.copied) {
            const QString elsewhere = dir.filePath(QString("copy-%1").arg(n));
            ASSERT_TRUE(QDir().mkpath(elsewhere));
            ASSERT_TRUE(QFile::copy(path, elsewhere + "/register.db"));
            ASSERT_TRUE(QFile::copy(path + "-journal", elsewhere + "/register.db-journal"));
            path = elsewhere + "/register.db";
        }
        const QByteArray file = digestOf(path), journal = digestOf(path + "-journal");
        OwnConnection opened(path, c.readOnly ? "QSQLITE_OPEN_READONLY" : "");
        QSqlDatabase db = opened.db();
        if (c.readOnly) {
            QSqlQuery q(db);
            const QString read = "SELECT COUNT(*) FROM t";
            ASSERT_FALSE(q.exec(read));
            const DatabaseError e = DatabaseError::OfQuery(q, read);
            EXPECT_EQ(e.Number(), ErrorNumber::InterruptedSaveReadOnly);
            EXPECT_EQ(e.Description(), JournalMode::InterruptedSaveText());
            EXPECT_TRUE(e.HasPlainWords());
            EXPECT_EQ(digestOf(path), file);
            EXPECT_EQ(digestOf(path + "-journal"), journal);
        } else {
            EXPECT_EQ(JournalMode::Apply(db, path, {}), QString());
            EXPECT_EQ(opened.text("SELECT COUNT(*) FROM t"), "1");
            EXPECT_EQ(digestOf(path), digestOf(source)) << "rolled back whole";
            EXPECT_EQ(opened.text("PRAGMA integrity_check"), "ok");
            EXPECT_FALSE(QFile::exists(path + "-journal"));
        }
    }
    const QString text = JournalMode::InterruptedSaveText();
    for (const char *said :
         {"cut short", "Nothing was changed", "-journal", "where its folder may be written"})
        EXPECT_TRUE(text.contains(said)) << said;
}
