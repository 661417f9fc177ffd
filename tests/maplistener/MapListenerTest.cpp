/*
 * Drives a map listener over loopback TCP sockets and checks the commands it logs, the bytes it
 * answers, and how it behaves when told to fail, stall, refuse or hold answers back. Each test
 * builds its own harness, which gives the port and reaches the listener through its arrow
 * operator, then Clients that gather what comes back. Commands are sent without a terminator,
 * while replies end in a carriage return and line feed. Log counts run on through a test, and
 * where silence is expected the test first waits for the log entry, so the command is known to
 * have arrived.
 */
#include "ListenerHarness.h"
#include "QtPrinters.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Replies pile up in received until a test clears it. Clear it before sending a command whose
// reply may equal an earlier one, or waitFor succeeds at once on the old bytes.
struct Client {
    QTcpSocket socket;
    QByteArray received;

    explicit Client(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        socket.connectToHost("127.0.0.1", port);
        ListenerHarness::WaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; });
    }
    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        // Hands the bytes to the system without waiting for the event loop, so two calls of send
        // make two writes.
        socket.flush();
    }
    bool waitFor(const QByteArray &text)
    {
        // Searches all that has been gathered, so a reply that arrives in pieces is still found.
        return ListenerHarness::WaitFor([&] { return received.contains(text); });
    }
};

} // namespace

TEST(MapListener, TakesItsPortFromTheEnvironment)
{
    ListenerHarness harness;
    EXPECT_EQ(MapListener::DefaultPort(), harness.port());
    // The same call gave the harness's port a moment ago, so the fallback to 1008 also shows that
    // the variable is read on each call and not kept from the first.
    qunsetenv("MARROWBY_MAPLINK_PORT");
    EXPECT_EQ(MapListener::DefaultPort(), 1008);
}

TEST(MapListener, LogsCommandsWithoutThePasswordAndAnswersEach)
{
    ListenerHarness harness;
    Client client(harness.port());
    client.send("CONNECT|NM|Lea|Sample|sqlite:/p.db|main|admin|s3cret");
    // No reply to CONNECT is set here, so the log is the only sign that it was read. Without this
    // wait the next command could run on from the last field, as no terminator divides them.
    ASSERT_TRUE(harness.WaitForLog(1));
    // Two commands with nothing between them must be told apart by their names: two log entries
    // and two reply lines are expected.
    client.send("VERIFYEDITSTATEGETVERSION");
    ASSERT_TRUE(client.waitFor("editable\r\nversion,LOCAL\r\n"));
    // The six-character password is logged as eight asterisks, so not even its length shows.
    EXPECT_EQ(harness->Log(), (QStringList{"CONNECT|NM|Lea|Sample|sqlite:/p.db|main|admin|********",
                                           "VERIFYEDITSTATE", "GETVERSION"}));
    EXPECT_FALSE(harness->Log().join(' ').contains("s3cret"));
}

TEST(MapListener, JoinsACommandCutAcrossTwoReads)
{
    ListenerHarness harness;
    Client client(harness.port());
    // The cut falls inside the number 1024. Taking the first piece as complete would link 10, so
    // the listener has to keep it until the remaining fields come, and log one command.
    client.send("LINK|10");
    client.send("24|1|7");
    ASSERT_TRUE(client.waitFor("linked,1024\r\n"));
    EXPECT_EQ(harness->Log(), QStringList{"LINK|1024|1|7"});
}

TEST(MapListener, ScriptedBehaviour)
{
    ListenerHarness harness;
    Client client(harness.port());

    // The steps below share one connection and one log: LINK is entry 1, the three VERIFYEDITSTATE
    // commands are 2, 3 and 4, and GETVERSION is 5. A command added in between shifts the
    // WaitForLog numbers after it.
    harness->SetMode(MapListener::Mode::NotEditable);
    client.send("LINK|1|1|7");
    ASSERT_TRUE(client.waitFor("noteditable\r\n"));
    EXPECT_FALSE(harness->Map().IsLinked(1));

    harness->SetMode(MapListener::Mode::Failed);
    client.received.clear();
    client.send("VERIFYEDITSTATE");
    ASSERT_TRUE(client.waitFor("failed\r\n"));

    harness->SetMode(MapListener::Mode::Stall);
    client.received.clear();
    client.send("VERIFYEDITSTATE");
    ASSERT_TRUE(harness.WaitForLog(3));
    // A condition that is never true makes WaitFor run to its limit, which gives an unwanted reply
    // time to arrive before the check.
    ListenerHarness::WaitFor([] { return false; }, 100);
    EXPECT_TRUE(client.received.isEmpty());

    harness->SetMode(MapListener::Mode::Normal);
    // The first of the two replies is held until the second is ready. That is why nothing has come
    // after entry 4, and both lines come after GETVERSION.
    harness->JoinNextReplies(2);
    client.send("VERIFYEDITSTATE");
    ASSERT_TRUE(harness.WaitForLog(4));
    EXPECT_TRUE(client.received.isEmpty());
    client.send("GETVERSION");
    ASSERT_TRUE(client.waitFor("editable\r\nversion,LOCAL\r\n"));

    client.received.clear();
    // These messages answer no command. The identifiers are joined by commas into one line, and
    // the two pushes arrive in the order they were made.
    harness->PushSelection({"5", "6"}, false);
    harness->PushDisconnect();
    ASSERT_TRUE(client.waitFor("idselected,5,6\r\ndisconnect\r\n"));
}

TEST(MapListener, RefusesConnectionsWhenTold)
{
    ListenerHarness harness;
    harness->SetRefusing(true);
    QTcpSocket socket;
    bool refused = false;
    // Connected before connectToHost, so an error raised early is not missed. Only a refusal
    // counts; a timeout or another error leaves the flag false.
    QObject::connect(&socket, &QTcpSocket::errorOccurred, [&](QAbstractSocket::SocketError e) {
        refused = e == QAbstractSocket::ConnectionRefusedError;
    });
    socket.connectToHost("127.0.0.1", harness.port());
    EXPECT_TRUE(ListenerHarness::WaitFor([&] { return refused; }));

    // Listening resumes on the same port, so clients need not be told a new one.
    harness->SetRefusing(false);
    Client client(harness.port());
    EXPECT_EQ(client.socket.state(), QAbstractSocket::ConnectedState);
}

// A field the listener echoes never starts a reply line of its own.
TEST(MapListener, EchoesNoLineBreakIntoItsReplies)
{
    ListenerHarness harness;
    harness->Map().editing = true;
    Client client(harness.port());
    // The second field holds a line break followed by a word that is a message of its own. The
    // break is dropped and the rest kept, which gives the single line "linked,1,disconnect".
    client.send("LINK|1,\r\ndisconnect|2|7");
    ASSERT_TRUE(client.waitFor("\r\n"));
    // The wait above ends at the first line break, so this pause lets a second line show itself
    // before the exact comparison.
    ListenerHarness::WaitFor([] { return false; }, 50);
    EXPECT_EQ(client.received, "linked,1,disconnect\r\n");
}

// A client that sends more than the listener keeps, without a pause, is
// disconnected; another client goes on being answered meanwhile.
TEST(MapListener, ClosesAConnectionThatSendsBeyondItsBoundAndAnswersTheOthers)
{
    ListenerHarness harness;
    harness->SetMaxBuffered(256 * 1024);
    Client flood(harness.port());
    Client other(harness.port());
    // Four blocks of 64 KiB make up the 256 KiB bound exactly, so a fifth goes past it.
    const QByteArray block(64 * 1024, 'x');
    bool asked = false;
    // Sent on until the listener closes it (a pause would let it start over).
    for (int i = 0; i < 4096 && flood.socket.state() == QAbstractSocket::ConnectedState; ++i) {
        // Keeps the unsent bytes on the client's side below five blocks, while still leaving the
        // socket something to send at each turn.
        if (flood.socket.bytesToWrite() < 4 * block.size())
            flood.socket.write(block);
        // At the third turn at most 192 KiB has been handed over, which is under the bound, so the
        // other client asks while the flood is still going on.
        if (!asked && i == 2) {
            other.send("VERIFYEDITSTATE");
            asked = true;
        }
        // Without this neither socket would send its bytes or notice a disconnection, and the loop
        // would only count to its end.
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(ListenerHarness::WaitFor(
        [&] { return flood.socket.state() == QAbstractSocket::UnconnectedState; }, 30000));
    EXPECT_TRUE(other.waitFor("editable\r\n"));
    other.send("GETVERSION");
    EXPECT_TRUE(other.waitFor("version,"));
}

// GETVERSION is answered in every mode; a script silences it.
TEST(MapListener, AnswersGetVersionInEveryModeUnlessSilenced)
{
    ListenerHarness harness;
    Client client(harness.port());
    for (const auto mode :
         {MapListener::Mode::Stall, MapListener::Mode::NotEditable, MapListener::Mode::Failed}) {
        harness->SetMode(mode);
        client.received.clear();
        client.send("GETVERSION");
        EXPECT_TRUE(client.waitFor("version,LOCAL\r\n"));
        EXPECT_EQ(client.received, "version,LOCAL\r\n");
    }
    harness->Answers().Script("GETVERSION", ListenerAnswers::Scripted::Nothing);
    client.received.clear();
    client.send("GETVERSION");
    // Three entries came from the loop above, so the silenced command is the fourth.
    ASSERT_TRUE(harness.WaitForLog(4));
    ListenerHarness::WaitFor([] { return false; }, 50);
    EXPECT_TRUE(client.received.isEmpty());
}

// A map that answers CONNECT, and one whose word on a command comes only
// when it catches up.
TEST(MapListener, AcknowledgesConnectAndSaysALateWord)
{
    ListenerHarness harness;
    harness->SetConnectAnswer("success");
    Client client(harness.port());
    client.send("CONNECT|NM|Lea|Sample|sqlite:/p.db|main|admin|s3cret");
    ASSERT_TRUE(client.waitFor("success\r\n"));
    harness->Map().Unlink(5);
    harness->Answers().Script("SNAKELINK", ListenerAnswers::Scripted::LateNotEditable);
    client.received.clear();
    client.send("SNAKELINK|5|-1|-1");
    ASSERT_TRUE(harness.WaitForLog(2));
    ListenerHarness::WaitFor([] { return false; }, 50);
    EXPECT_TRUE(client.received.isEmpty());
    // The late word is counted as held, though the command is already logged and the map left
    // unchanged.
    EXPECT_EQ(harness->HeldAnswers(), 1);
    EXPECT_FALSE(harness->Map().IsLinked(5)) << "the map as it was";
    harness->CatchUp();
    EXPECT_TRUE(client.waitFor("noteditable\r\n"));
}

// In order: an answer held back holds every later one, GETVERSION's too,
// until the map catches up; a connection's answers go with it. One queue:
// the map answers whoever is connected when it catches up.
TEST(MapListener, AnswersInTheOrderAskedOnTheConnectionOrOnOneQueue)
{
    for (const auto order : {MapListener::Order::InOrder, MapListener::Order::OneQueue}) {
        const bool oneQueue = order == MapListener::Order::OneQueue;
        SCOPED_TRACE(oneQueue ? "one queue" : "in order");
        ListenerHarness harness;
        harness->SetOrder(order);
        harness->Map().Link(5);
        harness->Answers().Script("RETIRE", ListenerAnswers::Scripted::Held);
        // Held by pointer so that the connection can be closed halfway through the test.
        auto first = std::make_unique<Client>(harness.port());
        first->send("RETIRE|5");
        ASSERT_TRUE(harness.WaitForLog(1));
        // Cleared only once RETIRE has been logged. GETVERSION is then held by its place behind
        // RETIRE and not by a script of its own.
        harness->Answers().ClearScripts();
        first->send("GETVERSION");
        ASSERT_TRUE(harness.WaitForLog(2));
        ListenerHarness::WaitFor([] { return false; }, 50);
        EXPECT_TRUE(first->received.isEmpty());
        EXPECT_EQ(harness->HeldAnswers(), 2);

        // Destroying the Client closes its socket while two answers are still held. In order, they
        // are dropped with the connection; on one queue they stay and go to the next client.
        first.reset();
        Client second(harness.port());
        second.send("VERIFYEDITSTATE");
        ASSERT_TRUE(harness.WaitForLog(3));
        harness->CatchUp();
        if (oneQueue) {
            // VERIFYEDITSTATE joined the queue third, so the second client gets the first one's
            // two answers before its own.
            EXPECT_TRUE(second.waitFor("success\r\nversion,LOCAL\r\neditable\r\n"));
        } else {
            EXPECT_TRUE(second.waitFor("editable\r\n"));
            EXPECT_EQ(second.received, "editable\r\n") << "the first connection's answers went with it";
        }
    }
}
