// sample/layout-project.sh lays out a project the program can open: the
// SQLite database in the data folder and its line in the project list,
// keeping the list's other projects and history, and the database's rows.
#include "SampleProject.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "ListenerHarness.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a data home of its own in a temporary folder, so that the script's data folder
// starts out empty and one test cannot see another's project.
class LayoutProjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The script needs the sqlite3 program; a skip in SetUp also keeps the test's body from
        // running.
        if (QStandardPaths::findExecutable("sqlite3").isEmpty())
            GTEST_SKIP() << "sqlite3 is not installed (scripts/install-deps.sh installs it)";
        ASSERT_TRUE(home.isValid());
        folder = home.path() + "/data/Brenvik/MRA";
    }

    // Runs the script to its end with the data home moved into the temporary folder. Tests call it
    // again to see what a later run keeps and what it rewrites.
    void Run()
    {
        QProcess script;
        // Starts from the whole environment, since bash and the tools the script calls are found
        // through PATH.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", home.path() + "/data");
        script.setProcessEnvironment(env);
        script.start("bash", {QStringLiteral(MARROWBY_SAMPLE_DIR "/layout-project.sh")});
        ASSERT_TRUE(script.waitForFinished(HangGuardMs));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    }

    QStringList ListLines() const
    {
        QFile file(folder + "/Setup.cfg");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // Empty lines are dropped, so the newline that ends the file adds no entry to the list.
        return QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Runs one statement on the laid-out database and gives the first value.
    QVariant Query(const QString &sql, bool *ok = nullptr)
    {
        QVariant value;
        {
            // The block ends the life of the query and the connection before removeDatabase(),
            // which must not be called while either still uses the name.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "layout");
            db.setDatabaseName(folder + "/SampleCounty.sqlite");
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            const bool done = q.exec(sql);
            // A caller that passes no flag gets an invalid value from a failed statement, which
            // reads as 0 or as an empty string.
            if (ok)
                *ok = done;
            if (done && q.next())
                value = q.value(0);
        }
        QSqlDatabase::removeDatabase("layout");
        return value;
    }

    // Removed with all it holds when the test object goes, which happens after each test.
    QTemporaryDir home;
    QString folder;
};

TEST_F(LayoutProjectTest, BuildsTheDatabaseAndListsIt)
{
    Run();
    // Compares the whole list, so a second line or a lost empty field between the bars fails as
    // well.
    EXPECT_EQ(ListLines(),
              QStringList("project|Sample County||sqlite:" + folder + "/SampleCounty.sqlite|||"));

    // A sample made separately gives the expected number of parcels, so the test holds no count
    // that would need changing with the sample.
    auto copy = SampleProject::Create(SampleBackend::SQLite);
    ASSERT_TRUE(copy->IsValid()) << qPrintable(copy->Error());
    QSqlQuery q(copy->Database());
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM \"PARCELS\"") && q.next());
    EXPECT_EQ(Query("SELECT COUNT(*) FROM \"PARCELS\"").toLongLong(), q.value(0).toLongLong());
    EXPECT_EQ(Query("SELECT \"VBVariableValue\" FROM \"Setup\" WHERE \"VBVariableName\" = 'PARCELTABLE'")
                  .toString(),
              "PARCELS");
    // Looks only at the length, to see that the long field list arrived, and not at its text.
    EXPECT_GT(Query("SELECT LENGTH(\"VBVariableValue\") FROM \"Setup\" WHERE \"VBVariableName\" = "
                    "'PARCELTABLEFIELDS'")
                  .toLongLong(),
              1000);
}

TEST_F(LayoutProjectTest, KeepsOtherProjectsHistoryAndTheDatabase)
{
    Run();
    bool ok = false;
    // A row that a rebuilt database would not have: finding it after the second run shows that the
    // file was kept.
    Query("INSERT INTO \"Users\" (\"UserName\") VALUES ('kept')", &ok);
    ASSERT_TRUE(ok);
    {
        QFile file(folder + "/Setup.cfg");
        ASSERT_TRUE(file.open(QIODevice::Append));
        // The history line is put before the other project on purpose, and the last line is of no
        // known kind.
        file.write("history|Sample County|12/1/2026 9:00:00 AM\n"
                   "project|Other County||sqlite:/srv/other.sqlite|||\n"
                   "a line of neither kind\n");
    }
    Run();
    // The second run writes projects first and history after them, and drops the line that is
    // neither.
    EXPECT_EQ(ListLines(), QStringList({"project|Sample County||sqlite:" + folder + "/SampleCounty.sqlite|||",
                                        "project|Other County||sqlite:/srv/other.sqlite|||",
                                        "history|Sample County|12/1/2026 9:00:00 AM"}));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM \"Users\" WHERE \"UserName\" = 'kept'").toLongLong(), 1)
        << "an unchanged sample leaves the database alone";
}

TEST_F(LayoutProjectTest, RewritesOnlyTheSamplesDataSourceInOdbcIni)
{
    // The file has to be there before the first run, so the folder is made here and not left to
    // the script.
    QDir().mkpath(folder);
    {
        QFile file(folder + "/odbc.ini");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The stale section stands between two others, so removing too much or too little would
        // show in one of its neighbours.
        file.write("[SwapOut]\nDriver=SQLite3\nDatabase=/srv/swap.sqlite\n\n"
                   "[MarrowbyAppraisal]\nDriver=Stale\nDatabase=/old/Appraisal.sqlite\n"
                   "[Other]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\n");
    }
    Run();
    // The second run finds the section written by the first and must replace it, not add another.
    Run();
    QFile file(folder + "/odbc.ini");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The sample's section moves to the end with its new contents; the other two keep their text
    // and order, with the blank line between them.
    EXPECT_EQ(text,
              "[SwapOut]\nDriver=SQLite3\nDatabase=/srv/swap.sqlite\n\n"
              "[Other]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\n"
              "[MarrowbyAppraisal]\nDescription=Sample County appraisal cards\nDriver=SQLite3\nDatabase=" +
                  folder + "/Appraisal.sqlite\n");
}

#ifdef MARROWBY_LISTENER_PROGRAM

TEST_F(LayoutProjectTest, TheMapOfTheProjectLetsTheListenerRetireALinkedParcel)
{
    Run();
    // MIN gives NULL when no row fits, which becomes 0 here, so the two checks below stop the test
    // if the sample lacks either kind of parcel.
    const qlonglong linked =
        Query("SELECT MIN(\"ID\") FROM \"PARCELS\" WHERE \"STATUS\" = 'L' AND \"ACTIVE\" = 'Y'").toLongLong();
    const qlonglong unlinked =
        Query("SELECT MIN(\"ID\") FROM \"PARCELS\" WHERE \"STATUS\" IS NULL").toLongLong();
    ASSERT_GT(linked, 0);
    ASSERT_GT(unlinked, 0);
    QFile map(folder + "/SampleCounty.map");
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(map.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Closed so that the same object can be opened again after the last run; fileName() still
    // works on a closed file.
    map.close();
    EXPECT_TRUE(lines.contains("link " + QString::number(linked)));
    EXPECT_FALSE(lines.contains("link " + QString::number(unlinked)));
    // The map has one link line for each parcel whose status is L or B, and no others.
    EXPECT_EQ(lines.filter(QRegularExpression("^link ")).size(),
              Query("SELECT COUNT(*) FROM \"PARCELS\" WHERE \"STATUS\" IN ('L', 'B')").toLongLong());

    // The run command's listener, started with that map.
    const quint16 port = ListenerHarness::UnusedPort();
    QProcess listener;
    listener.setStandardInputFile(QProcess::nullDevice());
    listener.start(MARROWBY_LISTENER_PROGRAM, {"--map", map.fileName(), "--port", QString::number(port)});
    ASSERT_TRUE(listener.waitForStarted(HangGuardMs));
    QByteArray output;
    // A connection made before the listener is ready would be refused. The output is gathered over
    // several reads, because the text may arrive in pieces.
    ASSERT_TRUE(ListenerHarness::WaitFor([&] {
        output += listener.readAllStandardOutput();
        return output.contains("listening on");
    })) << listener.readAllStandardError().toStdString();
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", port);
    ASSERT_TRUE(socket.waitForConnected(HangGuardMs));
    QByteArray replies;
    // The commands go out one at a time, each waiting for its reply, since nothing marks the end
    // of a command and two sent together could arrive as one.
    for (const QByteArray &command : {QByteArray("VERIFYEDITSTATE"), "RETIRE|" + QByteArray::number(linked),
                                      "RETIRE|" + QByteArray::number(unlinked)}) {
        socket.write(command);
        socket.flush();
        // One line more than has been read so far: the first command waits for one line, the
        // second for two, the third for three.
        const int lines = replies.count('\n') + 1;
        ListenerHarness::WaitFor([&] {
            replies += socket.readAll();
            return replies.count('\n') >= lines;
        });
    }
    // The linked parcel can be retired, while the unlinked one has no link in the map and fails.
    EXPECT_EQ(replies, "editable\r\nsuccess\r\nfailed\r\n");
    listener.kill();
    // Waits for the killed process to end, so that the QProcess is not destroyed while it still
    // runs.
    listener.waitForFinished();

    // The map follows the database at every run.
    bool ok = false;
    // Changes the status in the database only; the map can learn of it just through the next run.
    Query("UPDATE \"PARCELS\" SET \"STATUS\" = 'L' WHERE \"ID\" = " + QString::number(unlinked), &ok);
    ASSERT_TRUE(ok);
    Run();
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    // The newlines on both sides make the number match whole: without the last one, "link 12"
    // would also be found in "link 123".
    EXPECT_TRUE(QString::fromUtf8(map.readAll()).contains("\nlink " + QString::number(unlinked) + "\n"));
}

#endif

} // namespace
