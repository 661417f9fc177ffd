// The program marrowby-maplistener as the run command starts it.

#include "ListenerHarness.h"
#include "QtPrinters.h"

#include <QProcess>
#include <QFile>
#include <QTemporaryDir>
#include <QProcessEnvironment>
#include <QTcpSocket>

#include <gtest/gtest.h>

#ifdef MARROWBY_LISTENER_PROGRAM

namespace {

// Runs the real executable in its own process and talks to it over TCP. A test calls start once,
// then ask for each command; the output read so far is gathered in one buffer, since reading it
// from the process removes it there.
class ListenerProgram : public ::testing::Test {
protected:
    void start(const QStringList &arguments, bool typedInput = false)
    {
        port = ListenerHarness::UnusedPort();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MARROWBY_MAPLINK_PORT", QString::number(port));
        process.setProcessEnvironment(env);
        // With the null device the program finds its input at its end straight away and must go on
        // serving; a test that types lines needs the pipe instead.
        if (!typedInput)
            process.setStandardInputFile(QProcess::nullDevice());
        process.start(MARROWBY_LISTENER_PROGRAM, arguments);
        ASSERT_TRUE(process.waitForStarted(HangGuardMs));
        // The printed line shows that the port is open, so connecting before it could be refused.
        // It may arrive in pieces, hence the search in the gathered output.
        ASSERT_TRUE(ListenerHarness::WaitFor([&] {
            output += process.readAllStandardOutput();
            return output.contains("listening on 127.0.0.1:" + QByteArray::number(port));
        }));
        socket.connectToHost("127.0.0.1", port);
        ASSERT_TRUE(
            ListenerHarness::WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    }

    QByteArray ask(const QByteArray &command, const QByteArray &reply)
    {
        QByteArray received;
        socket.write(command);
        socket.flush();
        // Waits for a complete line that contains the expected word, as a reply can come in parts.
        // On a timeout the bytes received so far are returned and the caller's comparison fails.
        // Asking for "editable" also ends the wait on "noteditable", so a wrong answer shows up
        // without delay.
        ListenerHarness::WaitFor([&] {
            received += socket.readAll();
            return received.endsWith("\r\n") && received.contains(reply);
        });
        return received;
    }

    ~ListenerProgram() override
    {
        // The program serves until it is stopped. Waiting afterwards keeps the QProcess from being
        // destroyed while its child still runs.
        process.kill();
        process.waitForFinished();
    }

    quint16 port = 0;
    QProcess process;
    QTcpSocket socket;
    QByteArray output;
};

// A map file of that content in the folder.
QString writeMap(const QTemporaryDir &dir, const QByteArray &content)
{
    // Closed on return from this function, which writes the content out before the program is
    // started with the path.
    QFile map(dir.filePath("project.map"));
    EXPECT_TRUE(map.open(QIODevice::WriteOnly));
    map.write(content);
    return map.fileName();
}

} // namespace

TEST_F(ListenerProgram, ListensOnTheEnvironmentsPortAndPrintsWhatItHears)
{
    start({});
    // CONNECT gets no reply and has no line end, so the GETVERSION sent next may run into it. The
    // log lines below show whether the two were told apart.
    socket.write("CONNECT|OR|Sample County|Sample County|sqlite:/x.sqlite|||s3cret");
    socket.flush();
    EXPECT_EQ(ask("GETVERSION", "version"), "version,LOCAL\r\n");
    EXPECT_EQ(ask("VERIFYEDITSTATE", "editable"), "editable\r\n");
    // The log travels by another channel than the replies and can lag behind them, so the last
    // expected line is awaited before the output is examined.
    ListenerHarness::WaitFor([&] {
        output += process.readAllStandardOutput();
        return output.contains("<- editable");
    });
    EXPECT_TRUE(output.contains("-> CONNECT|OR|Sample County|Sample County|sqlite:/x.sqlite|||********"));
    EXPECT_TRUE(output.contains("-> GETVERSION\n<- version,LOCAL"));
    EXPECT_FALSE(output.contains("s3cret"));
    EXPECT_EQ(process.state(), QProcess::Running);
}

TEST_F(ListenerProgram, StartsWithoutAnEditSessionOnAVersionWhenTold)
{
    start({"--no-edit-session", "--version-name", "Parcels.Edit"});
    EXPECT_EQ(ask("VERIFYEDITSTATE", "editable"), "noteditable\r\n");
    EXPECT_EQ(ask("GETVERSION", "version"), "version,Parcels.Edit\r\n");
}

TEST_F(ListenerProgram, StartsWithTheMapOfItsMapFile)
{
    QTemporaryDir dir;
    start({"--map", writeMap(dir, "# linked parcels\nlink 7\nhistorical 8\n")});
    EXPECT_EQ(ask("VERIFYEDITSTATE", "editable"), "editable\r\n");
    // Parcel 7 can be retired because the map file linked it; 9 is not in the file, so retiring it
    // fails.
    EXPECT_EQ(ask("RETIRE|7", "success"), "success\r\n");
    EXPECT_EQ(ask("RETIRE|9", "failed"), "failed\r\n");
}

TEST_F(ListenerProgram, CarriesOutEveryLineWrittenToItsInputAtOnce)
{
    start({}, true);
    // Three lines in one write may reach the program as a single input event. It prints its state
    // after each command, so a reader that stopped after the first line would never get to three.
    process.write("link 7\nlink 9\nhistorical 4\n");
    ASSERT_TRUE(ListenerHarness::WaitFor([&] {
        output += process.readAllStandardOutput();
        return output.count("edit session on") >= 3;
    })) << output.toStdString();
    // Succeeds only if the second line took effect too.
    EXPECT_EQ(ask("RETIRE|9", "success"), "success\r\n");
}

// Needs no fixture: in both runs the program ends by itself, and the same QProcess is started
// again only once the first run has finished.
TEST(ListenerProgramStart, RefusesAMapFileItCannotReadAndListsItsCommandsInItsHelp)
{
    QTemporaryDir dir;
    QProcess process;
    process.start(MARROWBY_LISTENER_PROGRAM, {"--map", writeMap(dir, "link 7\nfly away\n"), "--port", "0"});
    ASSERT_TRUE(process.waitForFinished(HangGuardMs));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("line 2 is no listener command: fly away"));

    process.start(MARROWBY_LISTENER_PROGRAM, {"--help"});
    ASSERT_TRUE(process.waitForFinished(HangGuardMs));
    const QByteArray help = process.readAllStandardOutput();
    for (const char *command : {"edit on|off", "link ID", "mode normal|stall|noteditable|failed", "--map"})
        EXPECT_TRUE(help.contains(command)) << command;
}

#endif
