// The journal a SQLite register gets as the program opens it: write-ahead on
// a filesystem of this machine, the rollback journal where other machines
// share the file; what a copy of the file holds once the program closes it.

#include "platform/db/JournalMode.h"
#include "platform/db/ProjectConnection.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

using FS = JournalMode::FileSystem;

// A plain connection of the test's own on a file (another program's).
class OwnConnection {
public:
    explicit OwnConnection(const QString &path) : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~OwnConnection() { QSqlDatabase::removeDatabase(m_name); }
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
    void TearDown() override { ProjectConnection::SetJournalModeForTests({}); }

    QString modeThroughProject()
    {
        QSqlQuery q(QSqlDatabase::database(project.Connection(), false));
        return q.exec("PRAGMA journal_mode") && q.next() ? q.value(0).toString() : q.lastError().text();
    }

    QTemporaryDir dir;
    QString path;
    ProjectConnection project;
};

} // namespace

TEST(JournalModeChoice, WriteAheadOnlyOnAWritableFileOfThisMachine)
{
    const struct {
        const char *what;
        unsigned long type;
        FS kind;
        bool writable;
        const char *current;
        const char *chosen; // "" keeps the file's mode
    } cases[] = {
        {"ext4", 0xEF53, FS::Local, true, "delete", "wal"},
        {"tmpfs", 0x01021994, FS::Local, true, "delete", "wal"},
        {"xfs", 0x58465342, FS::Local, true, "truncate", "wal"},
        {"btrfs", 0x9123683E, FS::Local, true, "wal", "wal"},
        {"overlayfs", 0x794C7630, FS::Local, true, "delete", "wal"},
        {"ext4, folder read-only", 0xEF53, FS::Local, false, "delete", ""},
        {"nfs", 0x6969, FS::Network, true, "delete", ""},
        {"cifs", 0xFF534D42, FS::Network, true, "delete", ""},
        {"smb2", 0xFE534D42, FS::Network, true, "delete", ""},
        {"smb", 0x517B, FS::Network, true, "persist", ""},
        {"fuse (sshfs)", 0x65735546, FS::Network, true, "delete", ""},
        {"9p", 0x01021997, FS::Network, true, "delete", ""},
        {"afs", 0x5346414F, FS::Network, true, "delete", ""},
        {"ceph", 0x00C36400, FS::Network, true, "delete", ""},
        {"lustre", 0x0BD00BD0, FS::Network, true, "delete", ""},
        // A file left in write-ahead mode on a share goes back to the journal.
        {"nfs, file in wal", 0x6969, FS::Network, true, "wal", "delete"},
        {"cifs, file in WAL", 0xFF534D42, FS::Network, true, "WAL", "delete"},
        {"nfs, folder read-only", 0x6969, FS::Network, false, "wal", ""},
        {"unknown", 0x12345678, FS::Unknown, true, "delete", ""},
        {"unknown, file in wal", 0x12345678, FS::Unknown, true, "wal", ""},
        // f_type of a signed word: its high bits do not change the kind.
        {"cifs sign-extended", 0xFFFFFFFFFF534D42UL, FS::Network, true, "delete", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(JournalMode::FileSystemOfType(c.type), c.kind);
        EXPECT_EQ(JournalMode::Chosen(c.kind, c.writable, c.current), QString(c.chosen));
    }
}

TEST_F(RegisterJournal, ARegisterOnThisMachineOpensInWriteAheadModeAndTestsCanChooseAnother)
{
    ASSERT_EQ(JournalMode::FileSystemOf(dir.path()), FS::Local) << "the test folder is on a local disk";
    EXPECT_EQ(modeThroughProject(), "wal");
    project.CloseConnection();
    EXPECT_EQ(OwnConnection(path).text("PRAGMA journal_mode"), "wal") << "the mode stays with the file";

    ProjectConnection::SetJournalModeForTests("delete");
    EXPECT_EQ(modeThroughProject(), "delete");
    project.CloseConnection();
    EXPECT_FALSE(QFile::exists(path + "-wal"));
    ProjectConnection::SetJournalModeForTests({});
    EXPECT_EQ(modeThroughProject(), "wal");
}

// Another program busy with the file when the program opens it: the file
// keeps its mode and the connection opens at once.
TEST_F(RegisterJournal, AFileAnotherProgramHoldsKeepsItsModeAndOpensAtOnce)
{
    OwnConnection other(path);
    QSqlQuery q(other.db());
    ASSERT_TRUE(q.exec("BEGIN IMMEDIATE"));
    EXPECT_EQ(modeThroughProject(), "delete");
    ASSERT_TRUE(q.exec("ROLLBACK"));
    project.CloseConnection();
    EXPECT_EQ(modeThroughProject(), "wal") << "the next opening finds the file free";
}

// A copy of the main file alone, taken after the program closed the register
// while another program still has it open, holds what the program wrote.
TEST_F(RegisterJournal, ClosingCopiesTheWritesIntoTheMainFile)
{
    OwnConnection other(path);
    ASSERT_EQ(other.text("SELECT COUNT(*) FROM t"), "0");
    {
        QSqlQuery q(QSqlDatabase::database(project.Connection(), false));
        ASSERT_EQ(modeThroughProject(), "wal");
        ASSERT_TRUE(q.exec("INSERT INTO t VALUES (42)"));
    }
    project.CloseConnection();
    const QString copy = dir.filePath("copy.db");
    ASSERT_TRUE(QFile::copy(path, copy));
    EXPECT_EQ(OwnConnection(copy).text("SELECT COUNT(*) FROM t WHERE a = 42"), "1");
}

// In write-ahead mode a read is not held by another program writing its
// pages; in the rollback journal it is.
TEST_F(RegisterJournal, AReadGoesOnWhileAnotherProgramWritesInWriteAheadModeOnly)
{
    for (const char *mode : {"wal", "delete"}) {
        SCOPED_TRACE(mode);
        ProjectConnection::SetJournalModeForTests(mode);
        ASSERT_EQ(modeThroughProject(), mode);
        QSqlDatabase db = QSqlDatabase::database(project.Connection(), false);
        QSqlQuery(db).exec("PRAGMA busy_timeout = 100");
        OwnConnection other(path);
        QSqlQuery w(other.db());
        ASSERT_TRUE(w.exec("BEGIN EXCLUSIVE"));
        ASSERT_TRUE(w.exec("INSERT INTO t VALUES (1)"));
        {
            QSqlQuery r(db);
            const bool read = r.exec("SELECT COUNT(*) FROM t") && r.next();
            EXPECT_EQ(read, QString(mode) == "wal") << r.lastError().text().toStdString();
        }
        ASSERT_TRUE(w.exec("ROLLBACK"));
        project.CloseConnection();
    }
}
