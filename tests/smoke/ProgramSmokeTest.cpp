// The built program itself, headless, on the sample project that
// sample/layout-project.sh lays out in a private data folder: it opens the
// main window beside the map listener stand-in and ends with status 0 when
// its window is closed (SIGTERM, as the desktop's session end sends it),
// leaving the sample's rows as they were; and the start dialog's Exit ends it
// with status 0.
#include "ListenerHarness.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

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
        QFile::setPermissions(home.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
        ASSERT_TRUE(script.waitForFinished(120000));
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
    QStringList rows() const
    {
        QStringList out;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "smoke");
            db.setDatabaseName(folder + "/SampleCounty.sqlite");
            EXPECT_TRUE(db.open());
            QStringList tables = db.tables();
            tables.sort();
            for (const QString &table : tables) {
                QSqlQuery q(db);
                EXPECT_TRUE(q.exec("SELECT * FROM \"" + table + "\""));
                QStringList lines;
                while (q.next()) {
                    QStringList values;
                    for (int c = 0; c < q.record().count(); ++c)
                        values << q.value(c).toString();
                    lines << table + "|" + values.join('|');
                }
                lines.sort();
                out << lines;
            }
        }
        QSqlDatabase::removeDatabase("smoke");
        return out;
    }

    QString projectList() const
    {
        QFile file(folder + "/Setup.cfg");
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

    void startProgram()
    {
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(MARROWBY_ADMIN_PROGRAM, {});
        ASSERT_TRUE(program.waitForStarted());
        // The start has the program's lock in the data folder (SIGTERM is
        // caught before it takes it).
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(folder + "/MarrowbyAdmin.lock"); }, 60000));
    }

    // Asks the program to close its windows; true when it then ended by
    // itself with status 0.
    bool closedWithStatusZero()
    {
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        if (!program.waitForFinished(90000))
            return false;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        return program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    }

    QTemporaryDir home;
    QString folder;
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
    ASSERT_TRUE(listener.waitForStarted());
    QByteArray heard;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            heard += listener.readAllStandardOutput();
            return heard.contains("listening on");
        },
        30000))
        << listener.readAllStandardError().toStdString();

    startProgram();
    // The main window's start connects to the listener.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            heard += listener.readAllStandardOutput();
            return heard.contains("-> CONNECT|");
        },
        60000))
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

#endif
