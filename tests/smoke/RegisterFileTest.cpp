// The built program on a SQLite register kept as an office keeps one: the
// register file alone is the register, whatever happened to the program.
// Closed normally, killed between commands, or killed while its save waits
// inside the transaction (another program reading holds its commit back):
// a copy of the file alone holds every saved command, nothing lies beside it
// but a killed save's journal, which the next opening rolls back; a backup
// put back as the README says, and the sample laid out afresh, are exactly
// that file. A register that may only be read (its folder, its file, the
// disk) opens and shows the register in either journal mode it was left in,
// writing nothing.
#include "ClerkNotSuperuser.h"
#include "CutShortSave.h"
#include "FileConnection.h"
#include "OdbcSetupLibraryKept.h"
#include "ListenerHarness.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <iostream>
#include <unistd.h>

#if defined(MARROWBY_ADMIN_PROGRAM) && defined(MARROWBY_LISTENER_PROGRAM)

namespace {

QStringList rowsOf(const QString &path)
{
    return FileConnection(path).rows();
}

const QString kNewClerk = "newclerk";

class RegisterFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("sqlite3").isEmpty())
            GTEST_SKIP() << "sqlite3 is not installed (scripts/install-deps.sh installs it)";
        layOut();
    }
    void TearDown() override { stopAll(); }

    // A fresh home with the sample laid out in its data folder.
    void layOut()
    {
        stopAll();
        home = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(home->isValid());
        for (const char *sub : {"data", "config", "runtime"})
            QDir(home->path()).mkpath(sub);
        QFile::setPermissions(home->path() + "/runtime",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        folder = home->path() + "/data/Brenvik/MRA";
        env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home->path());
        env.insert("XDG_DATA_HOME", home->path() + "/data");
        env.insert("XDG_CONFIG_HOME", home->path() + "/config");
        env.insert("XDG_RUNTIME_DIR", home->path() + "/runtime");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ODBCINI", folder + "/odbc.ini");
        env.insert("USERNAME", "kdawson");
        env.insert("MARROWBY_MAPLINK_PORT", QString::number(port));
        layOutSample({});
    }
    void layOutSample(const QString &force)
    {
        QProcess script;
        QProcessEnvironment scriptEnv = env;
        if (!force.isEmpty())
            scriptEnv.insert("FORCE", force);
        script.setProcessEnvironment(scriptEnv);
        script.start("bash", {QStringLiteral(MARROWBY_SAMPLE_DIR "/layout-project.sh")});
        ASSERT_TRUE(script.waitForFinished(HangGuardMs));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    }
    QString registerPath() const { return folder + "/SampleCounty.sqlite"; }
    // The project's line points at the register at path.
    void moveProjectTo(const QString &path)
    {
        QFile file(folder + "/Setup.cfg");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString list = QString::fromLocal8Bit(file.readAll());
        file.close();
        list.replace("sqlite:" + registerPath(), "sqlite:" + path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(list.toLocal8Bit());
    }
    void startListener()
    {
        listener.setProcessEnvironment(env);
        listener.setStandardInputFile(QProcess::nullDevice());
        listener.start(MARROWBY_LISTENER_PROGRAM,
                       {"--map", folder + "/SampleCounty.map", "--port", QString::number(port)});
        ASSERT_TRUE(listener.waitForStarted(HangGuardMs));
        ASSERT_TRUE(ListenerHarness::WaitFor([&] {
            heard += listener.readAllStandardOutput();
            return heard.contains("listening on");
        })) << listener.readAllStandardError().toStdString();
    }
    // Starts the program, run as wrapper says (empty: as the test runs).
    void startProgram(const QString &clerk, const QStringList &wrapper = {})
    {
        QProcessEnvironment programEnv = env;
        programEnv.insert("USERNAME", clerk);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (wrapper.isEmpty()) {
            KeepOdbcSetupLibraryLoaded(programEnv);
            program.setProcessEnvironment(programEnv);
            program.start(MARROWBY_ADMIN_PROGRAM, {});
        } else {
            program.setProcessEnvironment(programEnv);
            program.start(wrapper.first(),
                          wrapper.mid(1) + KeepingOdbcSetupLibraryLoaded(MARROWBY_ADMIN_PROGRAM));
        }
        ASSERT_TRUE(program.waitForStarted(HangGuardMs));
    }
    // The main window opened: its start connects to the map listener. False
    // when the program ended first.
    bool windowOpened()
    {
        return ListenerHarness::WaitFor([&] {
                   heard += listener.readAllStandardOutput();
                   return heard.contains("-> CONNECT|") || program.state() == QProcess::NotRunning;
               }) &&
               heard.contains("-> CONNECT|");
    }
    bool closedWithStatusZero()
    {
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        return program.waitForFinished(HangGuardMs) && program.exitStatus() == QProcess::NormalExit &&
               program.exitCode() == 0;
    }
    void killProgram()
    {
        ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
        ASSERT_TRUE(program.waitForFinished(HangGuardMs));
    }
    void stopAll()
    {
        for (QProcess *p : {&program, &listener}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished();
            }
        }
        heard.clear();
    }
    int usersNamed(const QString &path, const QString &name) const
    {
        return FileConnection(path)
            .text("SELECT COUNT(*) FROM \"Users\" WHERE \"UserName\" = '" + name + "'")
            .toInt();
    }

    std::unique_ptr<QTemporaryDir> home;
    QString folder;
    QProcessEnvironment env;
    const quint16 port = ListenerHarness::UnusedPort();
    QProcess program, listener;
    QByteArray heard;
};

enum class End { Closed, KilledBetweenCommands, KilledInsideTheSave };

const char *endName(End end)
{
    switch (end) {
    case End::Closed:
        return "closed normally";
    case End::KilledBetweenCommands:
        return "killed between commands";
    case End::KilledInsideTheSave:
        return "killed inside the save";
    }
    return "";
}

} // namespace

// A new clerk's start saves the clerk's Users row; the program then ends one
// of three ways. The register file alone, copied, holds every saved command
// (the row, unless the save was killed); the register itself, opened, says
// the same; nothing lies beside it but a killed save's journal.
TEST_F(RegisterFile, TheRegisterFileAloneHoldsEverySavedCommandHoweverTheProgramEnded)
{
    for (End end : {End::Closed, End::KilledBetweenCommands, End::KilledInsideTheSave}) {
        SCOPED_TRACE(endName(end));
        layOut();
        ASSERT_FALSE(HasFatalFailure());
        startListener();
        ASSERT_FALSE(HasFatalFailure());
        const QString path = registerPath();
        const QStringList before = rowsOf(path);
        {
            // Another program reading holds the save's commit back, inside
            // its transaction, with its journal written.
            std::unique_ptr<FileConnection> reader;
            if (end == End::KilledInsideTheSave) {
                reader = std::make_unique<FileConnection>(path);
                ASSERT_TRUE(reader->exec("BEGIN"));
                ASSERT_TRUE(reader->exec("SELECT COUNT(*) FROM \"Users\""));
            }
            startProgram(kNewClerk);
            ASSERT_FALSE(HasFatalFailure());
            if (end == End::KilledInsideTheSave) {
                ASSERT_TRUE(ListenerHarness::WaitFor([&] {
                    heard += listener.readAllStandardOutput();
                    return QFile::exists(path + "-journal") || heard.contains("-> CONNECT|") ||
                           program.state() == QProcess::NotRunning;
                }));
                ASSERT_TRUE(QFile::exists(path + "-journal"))
                    << "the save did not wait inside its transaction for the reader";
                killProgram();
                reader->exec("ROLLBACK");
            } else {
                ASSERT_TRUE(windowOpened());
                // Open, between commands: the file alone is whole.
                EXPECT_EQ(besides(path), QStringList()) << "while the window is open";
                const QString openCopy = home->path() + "/open-copy.sqlite";
                ASSERT_TRUE(QFile::copy(path, openCopy));
                EXPECT_EQ(usersNamed(openCopy, kNewClerk), 1) << "a copy taken while the window is open";
                if (end == End::Closed)
                    EXPECT_TRUE(closedWithStatusZero());
                else
                    killProgram();
            }
        }
        const bool saved = end != End::KilledInsideTheSave;
        EXPECT_EQ(besides(path), saved ? QStringList() : QStringList{"-journal"});
        const QString copy = home->path() + "/copy.sqlite";
        ASSERT_TRUE(QFile::copy(path, copy));
        EXPECT_EQ(FileConnection(copy).text("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(usersNamed(copy, kNewClerk), saved ? 1 : 0) << "the file alone";
        if (!saved) {
            EXPECT_EQ(rowsOf(copy), before);
        }
        EXPECT_EQ(usersNamed(path, kNewClerk), saved ? 1 : 0) << "the register opened";
        EXPECT_EQ(FileConnection(path).text("PRAGMA integrity_check"), "ok");
        // A killed save's journal holds only what the file held before: the
        // opening rolls it back, or leaves one that was never completed for
        // the next write to remove.
        if (saved) {
            EXPECT_EQ(besides(path), QStringList());
        }
        stopAll();
    }
}

// A register whose save was cut short, copied with its journal to another
// place where it may be written: the program rolls the journal back as it
// opens the register, its window opens, and the register is the one before
// the save, with nothing beside it.
TEST_F(RegisterFile, ASaveCutShortCopiedWithItsJournalOpensAsBeforeTheSave)
{
    const QString path = registerPath();
    const QStringList before = rowsOf(path);
    const QString kept = home->path() + "/kept";
    ASSERT_TRUE(QDir().mkpath(kept));
    const QString copy = kept + "/SampleCounty.sqlite";
    CutShortSave::Leave(path, copy);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(besides(copy), QStringList{"-journal"});
    moveProjectTo(copy);
    ASSERT_FALSE(HasFatalFailure());
    startListener();
    ASSERT_FALSE(HasFatalFailure());
    startProgram("kdawson");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(windowOpened()) << "the program did not open the register";
    EXPECT_TRUE(closedWithStatusZero());
    stopAll();
    EXPECT_EQ(besides(copy), QStringList());
    EXPECT_EQ(rowsOf(copy), before);
    EXPECT_EQ(FileConnection(copy).text("PRAGMA integrity_check"), "ok");
}

// After the program was killed, a backup put back as the README says (the
// register's -journal, -wal and -shm removed, the backup copied in place),
// and the sample laid out afresh, are exactly the backup and the sample.
TEST_F(RegisterFile, ABackupPutBackAndTheSampleLaidOutAfreshAfterAKillAreExactlyThat)
{
    struct Case {
        const char *what;
        End end;
        bool restore; // else the sample laid out afresh
    };
    const Case cases[] = {
        {"backup after a kill between commands", End::KilledBetweenCommands, true},
        {"backup after a kill inside the save", End::KilledInsideTheSave, true},
        {"sample afresh after a kill between commands", End::KilledBetweenCommands, false},
        {"sample afresh after a kill inside the save", End::KilledInsideTheSave, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        layOut();
        ASSERT_FALSE(HasFatalFailure());
        const QString path = registerPath();
        const QString backup = home->path() + "/backup.sqlite";
        {
            // The backup is the sample with one change of its own.
            FileConnection own(path);
            ASSERT_TRUE(
                own.exec("INSERT INTO \"Users\" (\"UserName\", \"Machine\") VALUES ('backedup', 'X')"));
        }
        ASSERT_TRUE(QFile::copy(path, backup));
        const QStringList backupRows = rowsOf(backup);
        const QByteArray backupDigest = digestOf(backup);
        startListener();
        ASSERT_FALSE(HasFatalFailure());
        {
            // The killed program's register differs from the backup.
            FileConnection changer(path);
            ASSERT_TRUE(changer.exec("DELETE FROM \"Users\" WHERE \"UserName\" = 'backedup'"));
        }
        {
            std::unique_ptr<FileConnection> reader;
            if (c.end == End::KilledInsideTheSave) {
                reader = std::make_unique<FileConnection>(path);
                ASSERT_TRUE(reader->exec("BEGIN"));
                ASSERT_TRUE(reader->exec("SELECT COUNT(*) FROM \"Users\""));
            }
            startProgram(kNewClerk);
            ASSERT_FALSE(HasFatalFailure());
            if (c.end == End::KilledInsideTheSave) {
                ASSERT_TRUE(ListenerHarness::WaitFor([&] {
                    heard += listener.readAllStandardOutput();
                    return QFile::exists(path + "-journal") || heard.contains("-> CONNECT|") ||
                           program.state() == QProcess::NotRunning;
                }));
                ASSERT_TRUE(QFile::exists(path + "-journal"));
            } else {
                ASSERT_TRUE(windowOpened());
            }
            killProgram();
            if (reader)
                reader->exec("ROLLBACK");
        }
        stopAll();
        if (c.restore) {
            // The README's steps: the program is closed; what lies beside the
            // register goes; the backup takes the register's place.
            for (const char *suffix : {"-journal", "-wal", "-shm"})
                QFile::remove(path + suffix);
            QFile::remove(path);
            ASSERT_TRUE(QFile::copy(backup, path));
            EXPECT_EQ(rowsOf(path), backupRows);
            EXPECT_EQ(digestOf(path), backupDigest);
        } else {
            layOutSample("1");
            ASSERT_FALSE(HasFatalFailure());
            const QString fresh = home->path() + "/fresh";
            QProcessEnvironment freshEnv = env;
            freshEnv.insert("XDG_DATA_HOME", fresh);
            QProcess script;
            script.setProcessEnvironment(freshEnv);
            script.start("bash", {QStringLiteral(MARROWBY_SAMPLE_DIR "/layout-project.sh")});
            ASSERT_TRUE(script.waitForFinished(HangGuardMs));
            ASSERT_EQ(script.exitCode(), 0);
            EXPECT_EQ(rowsOf(path), rowsOf(fresh + "/Brenvik/MRA/SampleCounty.sqlite"));
            EXPECT_EQ(usersNamed(path, kNewClerk), 0);
        }
        EXPECT_EQ(besides(path), QStringList());
    }
}

namespace {

enum class Place { FolderNotWritable, FileReadOnly, ReadOnlyDisk };

const char *placeName(Place place)
{
    switch (place) {
    case Place::FolderNotWritable:
        return "a folder the clerk may not write";
    case Place::FileReadOnly:
        return "a read-only file";
    case Place::ReadOnlyDisk:
        return "a read-only disk";
    }
    return "";
}

// How the program is run so that the place may really only be read: as a
// clerk who is not the superuser (who may write anything), or in a mount
// namespace of its own with a read-only filesystem over the folder. Empty
// when this machine gives neither.
QStringList wrapperFor(Place place, const QString &folder, const QString &file)
{
    if (place != Place::ReadOnlyDisk)
        return ClerkNotSuperuser::Wrapper();
    if (QStandardPaths::findExecutable("unshare").isEmpty())
        return {};
    // The folder becomes a filesystem of its own holding the file, then
    // read-only; the program runs inside.
    const QString script =
        QString("set -e; saved=$(mktemp); cp \"%2\" \"$saved\"; mount -t tmpfs none \"%1\"; "
                "cp \"$saved\" \"%2\"; rm -f \"$saved\"; mount -o remount,ro \"%1\"; exec \"$0\" \"$@\"")
            .arg(folder, file);
    for (const QStringList &tried : {QStringList{"unshare", "-rm"}, QStringList{"unshare", "-m"}}) {
        QProcess probe;
        probe.start(tried.first(), tried.mid(1) + QStringList{"sh", "-c",
                                                              "d=$(mktemp -d); mount -t tmpfs none \"$d\" && "
                                                              "mount -o remount,ro \"$d\""});
        if (probe.waitForFinished(HangGuardMs) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0)
            return tried + QStringList{"sh", "-c", script};
    }
    return {};
}

} // namespace

// The register where it may only be read, left in either journal mode: the
// program starts and shows it (its window opens), and writes nothing there.
TEST_F(RegisterFile, ARegisterThatMayOnlyBeReadOpensInEitherModeAndIsNotWritten)
{
    for (Place place : {Place::FolderNotWritable, Place::FileReadOnly, Place::ReadOnlyDisk}) {
        for (const char *mode : {"delete", "wal"}) {
            SCOPED_TRACE(std::string(placeName(place)) + ", left in " + mode);
            layOut();
            ASSERT_FALSE(HasFatalFailure());
            const QString kept = home->path() + "/kept";
            const QString path = kept + "/SampleCounty.sqlite";
            ASSERT_TRUE(QDir().mkpath(kept));
            ASSERT_TRUE(QFile::copy(registerPath(), path));
            ASSERT_EQ(FileConnection(path).text(QString("PRAGMA journal_mode = %1").arg(mode)), mode);
            moveProjectTo(path);
            ASSERT_FALSE(HasFatalFailure());
            const QStringList wrapper = wrapperFor(place, kept, path);
            if (wrapper.isEmpty()) {
                std::cout << "[ SKIPPED  ] " << placeName(place)
                          << ": this machine lets no process see a read-only place\n";
                continue;
            }
            if (place != Place::ReadOnlyDisk && ::geteuid() == 0) {
                // The clerk owns the home and the data folder; the register's
                // folder is the superuser's.
                ClerkNotSuperuser::Own(home->path());
                QFile::setPermissions(home->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                        QFile::ReadOther | QFile::ExeOther);
                if (place == Place::FolderNotWritable) {
                    ASSERT_EQ(::chown(QFile::encodeName(kept).constData(), 0, 0), 0);
                }
            }
            if (place == Place::FolderNotWritable)
                QFile::setPermissions(kept, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                QFile::ExeOther);
            if (place == Place::FileReadOnly)
                QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadOther);
            const QByteArray digest = digestOf(path);
            startListener();
            ASSERT_FALSE(HasFatalFailure());
            startProgram("kdawson", wrapper);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_TRUE(windowOpened()) << "the program did not open the register";
            EXPECT_TRUE(closedWithStatusZero());
            stopAll();
            EXPECT_EQ(digestOf(path), digest) << "the register was written";
            // A read-only file in write-ahead mode keeps the empty -wal and
            // -shm its reading made in the writable folder.
            if (place == Place::FolderNotWritable || QString(mode) == "delete") {
                EXPECT_EQ(besides(path), QStringList());
            }
            QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
}

#endif
