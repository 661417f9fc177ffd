// The built program itself, headless, on the sample project that
// sample/layout-project.sh lays out in a private data folder: it opens the
// main window beside the map listener stand-in and ends with status 0 when
// its window is closed (SIGTERM, as the desktop's session end sends it),
// leaving the sample's rows as they were; the start dialog's Exit ends it
// with status 0; and so does a SIGTERM over each box of the start-up.
#include "FileConnection.h"
#include "OdbcSetupLibraryKept.h"
#include "ListenerHarness.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#if defined(MARROWBY_ADMIN_PROGRAM) && defined(MARROWBY_LISTENER_PROGRAM)

namespace {

class ProgramSmokeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("sqlite3").isEmpty())
            GTEST_SKIP() << "sqlite3 is not installed (scripts/install-deps.sh installs it)";
        ASSERT_TRUE(home.isValid());
        for (const char *sub : {"data", "config", "runtime"})
            QDir(home.path()).mkpath(sub);
        QFile::setPermissions(home.path() + "/runtime",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        folder = home.path() + "/data/Brenvik/MRA";
        env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", home.path() + "/data");
        env.insert("XDG_CONFIG_HOME", home.path() + "/config");
        env.insert("XDG_RUNTIME_DIR", home.path() + "/runtime");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ODBCINI", folder + "/odbc.ini");
        // A clerk the sample knows: the start adds no user.
        env.insert("USERNAME", "kdawson");
        env.insert("MARROWBY_MAPLINK_PORT", QString::number(port));

        QProcess script;
        script.setProcessEnvironment(env);
        script.start("bash", {QStringLiteral(MARROWBY_SAMPLE_DIR "/layout-project.sh")});
        ASSERT_TRUE(script.waitForFinished(HangGuardMs));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    }

    void TearDown() override
    {
        for (QProcess *p : {&program, &listener}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished();
            }
        }
    }

    // Every row of every table of the sample database, as text.
    QStringList rows() const { return FileConnection(folder + "/SampleCounty.sqlite").rows(); }

    QString projectList() const
    {
        QFile file(folder + "/Setup.cfg");
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

    void startProgram()
    {
        QProcessEnvironment programEnv = env;
        KeepOdbcSetupLibraryLoaded(programEnv);
        program.setProcessEnvironment(programEnv);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(MARROWBY_ADMIN_PROGRAM, {});
        ASSERT_TRUE(program.waitForStarted(HangGuardMs));
        // The start has the program's lock in the data folder (SIGTERM is
        // caught before it takes it).
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QFile::exists(folder + "/MarrowbyAdmin.lock"); }, HangGuardMs));
    }

    // The processor time the program has used so far, in clock ticks.
    qint64 cpuTicks() const
    {
        QFile stat(QString("/proc/%1/stat").arg(program.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        // The fields after the command's name (which may hold spaces): utime
        // and stime are the 12th and 13th of them.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
    }

    // True while every thread of the program sleeps: none is running, none
    // waits for its turn on a busy machine (R) or for the disk (D).
    bool everyThreadSleeps() const
    {
        const QDir tasks(QString("/proc/%1/task").arg(program.processId()));
        const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &id : ids) {
            QFile stat(tasks.filePath(id + "/stat"));
            if (!stat.open(QIODevice::ReadOnly))
                return false;
            const QByteArray text = stat.readAll();
            const qsizetype state = text.lastIndexOf(')') + 2;
            if (state >= text.size() || (text[state] != 'S' && text[state] != 'I'))
                return false;
        }
        return !ids.isEmpty();
    }

    // Waits until every thread of the program has slept, using no processor
    // time, for a second of the test's checks: its start-up has come to a box
    // or window that waits for the clerk. A thread that a busy machine keeps
    // waiting for its turn is runnable, not asleep, so load does not pass for
    // that rest. The bound is a hang guard.
    bool waitsForTheClerk()
    {
        qint64 last = -2;
        QElapsedTimer still;
        return QTest::qWaitFor(
            [&] {
                const qint64 now = cpuTicks();
                if (now != last || !still.isValid() || !everyThreadSleeps())
                    still.start();
                last = now;
                return still.elapsed() >= 1000;
            },
            HangGuardMs);
    }

    // Asks the program to close its windows; true when it then ended by
    // itself with status 0.
    bool closedWithStatusZero()
    {
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        if (!program.waitForFinished(HangGuardMs))
            return false;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        return program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    }

    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
    }

    QTemporaryDir home;
    QString folder;
    QByteArray placeBytes;
    QProcessEnvironment env;
    const quint16 port = ListenerHarness::UnusedPort();
    QProcess program, listener;
};

} // namespace

TEST_F(ProgramSmokeTest, TheProgramOpensTheSampleBesideTheListenerAndEndsWithZero)
{
    const QStringList before = rows();
    ASSERT_FALSE(before.isEmpty());

    listener.setProcessEnvironment(env);
    listener.setStandardInputFile(QProcess::nullDevice());
    listener.start(MARROWBY_LISTENER_PROGRAM,
                   {"--map", folder + "/SampleCounty.map", "--port", QString::number(port)});
    ASSERT_TRUE(listener.waitForStarted(HangGuardMs));
    QByteArray heard;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            heard += listener.readAllStandardOutput();
            return heard.contains("listening on");
        },
        HangGuardMs))
        << listener.readAllStandardError().toStdString();

    startProgram();
    // The main window's start connects to the listener.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            heard += listener.readAllStandardOutput();
            return heard.contains("-> CONNECT|");
        },
        HangGuardMs))
        << heard.toStdString();

    ASSERT_TRUE(closedWithStatusZero());
    // The main window's shut-down wrote when the project was last edited here.
    EXPECT_TRUE(projectList().contains("\nhistory|Sample County|")) << projectList().toStdString();
    EXPECT_EQ(rows(), before);
}

TEST_F(ProgramSmokeTest, ExitInTheStartDialogEndsTheProgramWithZero)
{
    // Two projects: the dialog shows and waits.
    {
        QFile file(folder + "/Setup.cfg");
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("project|Other County||sqlite:" + QFile::encodeName(folder) + "/Other.sqlite|||\n");
    }
    const QString list = projectList();
    startProgram();
    // Closing the dialog presses its Exit, the cancel button.
    ASSERT_TRUE(closedWithStatusZero());
    EXPECT_EQ(projectList(), list) << "no main window opened";
}

TEST_F(ProgramSmokeTest, ASigtermOverEachBoxOfTheStartUpEndsTheProgramWithZero)
{
    struct Case {
        const char *box;
        std::function<void()> arrange;
        // What the project list holds afterwards, given what it held before.
        std::function<void(const QString &before)> check;
    };
    const auto listUnchanged = [this](const QString &before) { EXPECT_EQ(projectList(), before); };
    const QList<Case> cases{
        {"There are no projects setup", [this] { ASSERT_TRUE(QFile::remove(folder + "/Setup.cfg")); },
         listUnchanged},
        // No listener runs on the port: the main window opens after the box
        // and its shut-down runs.
        {"Listener does not appear to be running", [] {},
         [this](const QString &) {
             EXPECT_TRUE(projectList().contains("\nhistory|Sample County|")) << projectList().toStdString();
         }},
        // A password that cannot be deciphered; the dialog then lists both
        // projects and the SIGTERM presses its Exit.
        {"the project list's error",
         [this] {
             QFile file(folder + "/Setup.cfg");
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("project|Broken|x|sqlite:/nowhere.db|clerk|63\n");
         },
         listUnchanged},
        // A clerk the register does not know and cannot take: an error
        // report, then the start's refusal.
        {"the Users table's error",
         [this] {
             env.insert("USERNAME", "newclerk");
             QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "refuse");
             db.setDatabaseName(folder + "/SampleCounty.sqlite");
             ASSERT_TRUE(db.open());
             QSqlQuery q(db);
             ASSERT_TRUE(q.exec("CREATE TRIGGER RefuseUsers BEFORE INSERT ON \"Users\" "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
         },
         [](const QString &) {}},
    };
    // The register's place holding no register the program can open: one
    // box, the main window never opens (no history line is written), and the
    // file is left byte for byte.
    QList<Case> placeCases = cases;
    const QString registerFile = folder + "/SampleCounty.sqlite";
    const auto damaged = [&](const char *what, std::function<void()> lay) {
        placeCases.append({what,
                           [this, lay, registerFile] {
                               lay();
                               placeBytes = fileBytes(registerFile);
                           },
                           [this, listUnchanged, registerFile](const QString &before) {
                               listUnchanged(before);
                               EXPECT_EQ(fileBytes(registerFile), placeBytes)
                                   << "the register's place changed";
                           }});
    };
    const auto replaced = [registerFile](const QByteArray &content) {
        QFile::remove(registerFile);
        QFile file(registerFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    damaged("an empty file in the register's place", [replaced] { replaced({}); });
    damaged("a text file in the register's place",
            [replaced] { replaced("Sample County notes\r\nnot a register\r\n"); });
    damaged("a register whose header is damaged", [registerFile] {
        QFile file(registerFile);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write("damaged by a cop");
    });
    damaged("a register cut short", [registerFile] {
        QFile file(registerFile);
        ASSERT_TRUE(file.resize(file.size() / 2));
    });
    damaged("a folder in the register's place", [registerFile] {
        ASSERT_TRUE(QFile::remove(registerFile));
        ASSERT_TRUE(QDir().mkpath(registerFile + "/inside"));
    });
    for (const Case &c : placeCases) {
        SCOPED_TRACE(c.box);
        // A fresh sample for each box.
        QDir(home.path() + "/data").removeRecursively();
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        c.arrange();
        QSqlDatabase::removeDatabase("refuse");
        ASSERT_FALSE(HasFatalFailure());
        const QString before = projectList();
        startProgram();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(waitsForTheClerk());
        EXPECT_TRUE(closedWithStatusZero());
        TearDown();
        c.check(before);
    }
}

#endif
