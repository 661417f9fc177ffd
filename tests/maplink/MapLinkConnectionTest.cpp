#include "MapLinkFixture.h"
#include "SilenceClock.h"

#include "base/text/MapLinkMessage.h"

#include <QHostAddress>

#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using MapLinkConnection = MapLinkFixture;

namespace {
// Begins with the text for linking model 2, which the fixture sets, so choosing another model
// there breaks the tests that compare with this caption.
const QString kNotConnectedCaption =
    "Linking Model: Parcel Polygon    |    Geodatabase Type: Not Connected To "
    "Marrowby Administrator Listener";
}

TEST_F(MapLinkConnection, ConnectingSendsConnectWithItsSevenFieldsAndShowsArcOn)
{
    connectToListener();
    // After the verb come state, county, project name, data source, schema, user name and the
    // password's place. The fixture's password has six characters and the log shows eight
    // asterisks, so not even its length can be read here.
    EXPECT_EQ(harness.Heard(),
              QStringList{"CONNECT|NM|Lea|Sample|sqlite:/data/sample.db|main|admin|********"});
    EXPECT_EQ(window.picture, "ArcOn");
    EXPECT_FALSE(window.connectEnabled);
    EXPECT_TRUE(window.disconnectEnabled);
    EXPECT_EQ(window.caption, "Linking Model: Parcel Polygon");

    link->ConnectToArcmap(); // already connected: nothing more is sent
    link->SendToMRL(MapLinkMessage::GetVersion());
    // A second CONNECT would take the second place in the log, so finding GETVERSION there shows
    // that the repeated call sent nothing.
    ASSERT_TRUE(harness.WaitForLog(2));
    EXPECT_EQ(harness.Heard().last(), "GETVERSION");
    EXPECT_EQ(harness->ConnectionCount(), 1);
}

TEST_F(MapLinkConnection, AProjectWithoutSchemaOrLoginStillSendsSevenFields)
{
    state.currentProject->setSchema("");
    state.currentProject->setUserName("");
    state.currentProject->setPassword("");
    state.stateCode.clear();
    state.county.clear();
    connectToListener();
    // Empty values keep their bars, so each field stays in its position: two empty fields, Sample,
    // the data source, two more empty fields, then the asterisks, which appear even for an empty
    // password.
    EXPECT_EQ(harness.Heard(), QStringList{"CONNECT|||Sample|sqlite:/data/sample.db|||********"});
}

TEST_F(MapLinkConnection, NoListenerShowsTheNotConnectedBoxOnceAndArcOff)
{
    harness->SetRefusing(true);
    link->ConnectToArcmap();
    EXPECT_FALSE(link->IsConnected());
    // ASSERT stops the test here if no box was shown; the checks below index entry 0, which an
    // empty list does not have.
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].caption, "Not Connected");
    EXPECT_EQ(
        prompter.shown()[0].text,
        "Marrowby Administrator Listener does not appear to be running inside of ArcMap, however you can "
        "continue to work in Marrowby Administrator.\r\n\r\nYou can connect to ArcMap at anytime by "
        "verifying that Marrowby Administrator Listener is running inside of ArcMap and then going to "
        "File > Connect.");
    EXPECT_EQ(window.picture, "ArcOff");
    EXPECT_TRUE(window.connectEnabled);
    EXPECT_FALSE(window.disconnectEnabled);
    EXPECT_EQ(window.caption, kNotConnectedCaption);
}

TEST_F(MapLinkConnection, WithoutALinkingModelNothingConnectsAndWaitsRunToTheirLimit)
{
    state.linkingModel->setModel(0);
    SilenceClock clock(*link);
    // Armed before the send because no command will reach the listener, so there is no arrival to
    // start the clock from as RunOutWaitsOf() is given in other tests.
    clock.RunOutNextWait();
    EXPECT_TRUE(
        link->SendToMRLWait(MapLinkMessage::VerifyEditState(), 10, MapLinkMessage::EditSessionMessage()));
    EXPECT_EQ(clock.Seconds(), QList<int>{11});
    // A true result does not mean that the map answered. Status 0 is what tells a caller that the
    // wait ended without a reply.
    EXPECT_EQ(replyStatus(), 0);
    EXPECT_EQ(harness->ConnectionCount(), 0);
    EXPECT_TRUE(harness.Heard().isEmpty());
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(MapLinkConnection, AListenerThatNeverAnswersLetsTheWaitReturnTrueAfterItsLimit)
{
    connectToListener();
    harness->SetMode(MapListener::Mode::Stall);
    SilenceClock clock(*link);
    clock.RunOutWaitsOf(harness.listener(), "VERIFYEDITSTATE");
    EXPECT_TRUE(
        link->SendToMRLWait(MapLinkMessage::VerifyEditState(), 10, MapLinkMessage::EditSessionMessage()));
    // The limit's 10 seconds, and the one that ends the wait.
    ASSERT_EQ(clock.Seconds().size(), 1);
    EXPECT_GE(clock.Seconds()[0], 11);
    EXPECT_LE(clock.Seconds()[0], 12);
    EXPECT_EQ(replyStatus(), 0);
    // The clerk is told once; the question names no parcel.
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text, "The map did not answer \"VERIFYEDITSTATE\" in time.");
}

TEST_F(MapLinkConnection, NotEditableReturnsFalseWithABoxOnlyForAMessage)
{
    connectToListener();
    harness->Map().editing = false;
    // A message of nothing but spaces counts as no message, just like the empty one: the result is
    // false and no box appears.
    EXPECT_FALSE(link->SendToMRLWait(MapLinkMessage::VerifyEditState(), 10, "   "));
    EXPECT_FALSE(link->SendToMRLWait(MapLinkMessage::VerifyEditState(), 10, ""));
    EXPECT_TRUE(prompter.shown().isEmpty());

    EXPECT_FALSE(
        link->SendToMRLWait(MapLinkMessage::VerifyEditState(), 10, MapLinkMessage::EditSessionMessage()));
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message),
              QStringList{MapLinkMessage::EditSessionMessage()});
    // Entry 0 is this call's box because the two quiet calls above left the list empty.
    EXPECT_EQ(prompter.shown()[0].caption, "Marrowby Administrator");

    harness->Map().editing = true;
    EXPECT_TRUE(link->SendToMRLWait(MapLinkMessage::VerifyEditState(), 10, ""));
    EXPECT_EQ(replyStatus(), 5);
}

TEST_F(MapLinkConnection, AnyReplyStatusEndsTheWait)
{
    connectToListener();
    harness->SetMode(MapListener::Mode::Failed);
    // True covers a failed command too. Only the status, 2 here, tells the caller that the map did
    // not carry out the retire.
    EXPECT_TRUE(link->SendToMRLWait(MapLinkMessage::Retire(5), 60, ""));
    EXPECT_EQ(replyStatus(), 2);
}

TEST_F(MapLinkConnection, AMessageWithNoListenerIsDroppedAfterTheConnectAttempt)
{
    harness->SetRefusing(true);
    link->SendToMRL(MapLinkMessage::Select());
    EXPECT_FALSE(link->IsConnected());
    EXPECT_FALSE(link->SendBusy());
    harness->SetRefusing(false);
    link->SendToMRL(MapLinkMessage::Select());
    // The two entries are the CONNECT of the new attempt, which the send makes by itself, and the
    // SELECT that follows it.
    ASSERT_TRUE(harness.WaitForLog(2));
    EXPECT_EQ(harness.Heard().last(), "SELECT");
}

TEST_F(MapLinkConnection, DisconnectingClosesAndShowsArcOff)
{
    connectToListener();
    link->DisconnectFromArcmap();
    EXPECT_FALSE(link->IsConnected());
    EXPECT_EQ(window.picture, "ArcOff");
    EXPECT_EQ(window.caption, kNotConnectedCaption);
    // The listener learns of the close through the event loop, a little after the link has dropped
    // its side, so its count is polled instead of compared at once.
    EXPECT_TRUE(ListenerHarness::WaitFor([&] { return harness->ConnectionCount() == 0; }));
}

TEST_F(MapLinkConnection, TheListenerClosingTheConnectionShowsArcOff)
{
    connectToListener();
    harness->DropConnections();
    EXPECT_TRUE(ListenerHarness::WaitFor([&] { return window.picture == "ArcOff"; }));
    EXPECT_FALSE(link->IsConnected());
}

TEST_F(MapLinkConnection, LinkingModelTextNamesEveryModel)
{
    // The position in the list is the model code: 2 gives "Linking Model: Parcel Polygon". Code 6
    // lies past the last named model and reads "None", as 0 does.
    const QStringList names{"None",
                            "Parcel Point",
                            "Parcel Polygon",
                            "Parcel Point and Polygon",
                            "Parcel Fabric Polygon",
                            "Parcel Point and Fabric Polygon",
                            "None"};
    for (int code = 0; code <= 6; ++code) {
        state.linkingModel->setModel(code);
        EXPECT_EQ(link->GetLinkingModelInfoText(), "Linking Model: " + names[code]);
    }
}

TEST_F(MapLinkConnection, ThePortComesFromTheEnvironment)
{
    EXPECT_EQ(MapLink::ListenerPort(), harness.port());
    // Without the variable the port falls back to 1008. The value is looked up on each call, which
    // lets the tests below switch ports between two attempts.
    qunsetenv("MARROWBY_MAPLINK_PORT");
    EXPECT_EQ(MapLink::ListenerPort(), 1008);
}

TEST_F(MapLinkConnection, AnEmptyMessageDoesNotHoldTheSenderForever)
{
    connectToListener();
    link->SendToMRL("");
    EXPECT_FALSE(link->SendBusy());
    EXPECT_TRUE(link->IsConnected());
}

namespace {

// A port whose queue of connections is full: the system drops further
// connection requests, so an attempt neither succeeds nor fails.
class FullQueue {
public:
    FullQueue()
    {
        m_server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // Port 0 in the address lets the system choose a free one, and getsockname() writes the
        // choice back into address. If a call fails, m_port stays 0 and no filler is made, which
        // Holds() reports as false.
        if (::bind(m_server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(m_server, 0) != 0 ||
            ::getsockname(m_server, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // A backlog of 0 may still let the system complete a connection or so, hence several
        // fillers. The last one is the one most likely to be left waiting, and Holds() looks at
        // that one.
        for (int i = 0; i < 4; ++i) {
            m_fillers.push_back(std::make_unique<QTcpSocket>());
            m_fillers.back()->connectToHost(QHostAddress::LocalHost, m_port);
        }
        // The condition is never true, so this simply turns the event loop for the whole limit and
        // gives the fillers time to connect, fail or hang.
        ListenerHarness::WaitFor([] { return false; }, 100);
    }
    ~FullQueue()
    {
        m_fillers.clear();
        ::close(m_server);
    }
    quint16 Port() const { return m_port; }
    // Whether this system holds a connection request to the full queue.
    bool Holds() const
    {
        // The port is tested first because m_fillers is empty when the setup failed, and back() on
        // an empty vector is undefined.
        return m_port != 0 && m_fillers.back()->state() == QAbstractSocket::ConnectingState;
    }

private:
    int m_server = -1;
    quint16 m_port = 0;
    std::vector<std::unique_ptr<QTcpSocket>> m_fillers;
};

} // namespace

TEST_F(MapLinkConnection, AConnectThatNeverCompletesIsGivenUpAndTheNextAttemptConnects)
{
    FullQueue full;
    if (!full.Holds())
        GTEST_SKIP() << "this system does not hold connection requests to a full queue";
    qputenv("MARROWBY_MAPLINK_PORT", QByteArray::number(full.Port()));
    // A marker that is neither ArcOn nor ArcOff, so the check below can tell a picture that was
    // never set from one set to ArcOff.
    window.picture = "unchanged";
    SilenceClock clock(*link);
    // The condition never turns false, so the clock has to be ended with Stop() once the call
    // returns.
    clock.StepWhile([] { return true; });
    link->ConnectToArcmap();
    clock.Stop();
    // The limit's 5 seconds, and the one that ends the attempt.
    EXPECT_GE(clock.Seconds()[0], 6);
    EXPECT_LE(clock.Seconds()[0], 7);
    EXPECT_EQ(link->tcpClient().state(), QAbstractSocket::UnconnectedState) << "given up";
    // A refused connection shows a box and ArcOff, but an attempt that runs out of time in
    // ConnectToArcmap() shows neither.
    EXPECT_EQ(window.picture, "unchanged");
    EXPECT_TRUE(prompter.shown().isEmpty());

    qputenv("MARROWBY_MAPLINK_PORT", QByteArray::number(harness.port()));
    connectToListener();
    EXPECT_EQ(link->tcpClient().peerPort(), harness.port());
}

// The map stops answering and the reconnect that follows never completes:
// the question is held for one attempt's limit, the clerk is told once, and
// the question is never sent, then or when the map accepts later.
TEST_F(MapLinkConnection, AReconnectThatNeverCompletesIsOneAttemptAndOneMessage)
{
    FullQueue full;
    if (!full.Holds())
        GTEST_SKIP() << "this system does not hold connection requests to a full queue";
    connectToListener();
    harness->Answers().Script("VERIFYEDITSTATE", ListenerAnswers::Scripted::Nothing);
    SilenceClock clock(*link);
    clock.RunOutWaitsOf(harness.listener(), "VERIFYEDITSTATE");
    EXPECT_TRUE(link->SendToMRLWait(MapLinkMessage::VerifyEditState(), 10, QString()));
    // The rest of the test depends on this: since the conversation has ended, the next question
    // must open the link again before it can be sent.
    ASSERT_TRUE(link->ConversationEnded());
    // The null receiver and method match every handler on this signal, so none set up for the
    // first wait can act on the second question.
    QObject::disconnect(&harness.listener(), &MapListener::commandReceived, nullptr, nullptr);
    harness->Answers().ClearScripts();
    harness->ClearLog();
    prompter.clear();

    qputenv("MARROWBY_MAPLINK_PORT", QByteArray::number(full.Port()));
    clock.StepWhile([] { return true; });
    EXPECT_TRUE(link->SendToMRLWait("RETIRE|1", 10, QString(), "Retire"));
    clock.Stop();
    // Had the question's own 10 seconds run as well, the count would be at least 11.
    EXPECT_LE(clock.Seconds().last(), 7) << "one attempt's limit";
    EXPECT_EQ(prompter.texts().filter("Listener does not appear to be running").size(), 1)
        << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(prompter.texts().size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(link->tcpClient().state(), QAbstractSocket::UnconnectedState);
    qputenv("MARROWBY_MAPLINK_PORT", QByteArray::number(harness.port()));
    // Gives a question that was still queued the time to reach the listener, which accepts again;
    // without this pause the empty log would prove little.
    ListenerHarness::WaitFor([] { return false; }, 200);
    EXPECT_TRUE(harness.Heard().isEmpty()) << harness.Heard().join("\n").toStdString();
}

// Parcel 1's retire goes unanswered within its limit: the clerk is told
// once, and the next question opens the link afresh, so the retire's late
// "success" cannot reach it; every later question takes its own answer.
TEST_F(MapLinkConnection, AnAnswerThatComesAfterItsWaitRanOutReachesNoLaterQuestion)
{
    connectToListener();
    // Parcel 1 is on the map, so its held answer is "success", status 1, which differs from both
    // answers expected further down.
    harness->Map().Link(1);
    harness->Answers().Script("RETIRE", ListenerAnswers::Scripted::Held);
    SilenceClock clock(*link);
    clock.RunOutWaitsOf(harness.listener(), "RETIRE|1");
    EXPECT_TRUE(link->SendToMRLWait("RETIRE|1", 10, QString(), "Retire"));
    EXPECT_EQ(replyStatus(), 0);
    EXPECT_EQ(clock.Seconds(), QList<int>{11});
    EXPECT_TRUE(link->ConversationEnded());
    EXPECT_EQ(prompter.texts(), QStringList{MapLink::NotAnsweredText("Retire", {"1"})});
    harness->Answers().ClearScripts();
    harness->ClearLog();
    // Releases the held answer just as the listener gets the next question, the moment at which a
    // mix-up would be possible.
    const auto late =
        QObject::connect(&harness.listener(), &MapListener::commandReceived, [this](const QString &logged) {
            if (logged == "VERIFYEDITSTATE")
                harness->CatchUp();
        });
    EXPECT_TRUE(link->SendToMRLWait(MapLinkMessage::VerifyEditState(), 10, QString()));
    QObject::disconnect(late);
    EXPECT_EQ(replyStatus(), 5);
    EXPECT_FALSE(link->ConversationEnded());
    ASSERT_EQ(harness.Heard().size(), 3);
    EXPECT_TRUE(harness.Heard()[0].startsWith("CONNECT|"));
    EXPECT_EQ(harness.Heard()[1], "LOCATE|mark") << "in step before the question";
    // Parcel 2's own answer, "failed" (not on the map).
    EXPECT_TRUE(link->SendToMRLWait("RETIRE|2", 10, QString()));
    // If the answer to parcel 1 had slipped through, this would read 1 instead of 2.
    EXPECT_EQ(replyStatus(), 2);
    harness->Map().Link(3);
    EXPECT_TRUE(link->SendToMRLWait("RETIRE|3", 10, QString()));
    EXPECT_EQ(replyStatus(), 1);
    EXPECT_EQ(prompter.texts().size(), 1);
}

// A connection the clerk closes and opens again is a new conversation.
TEST_F(MapLinkConnection, ANewConnectionStartsANewConversation)
{
    connectToListener();
    harness->Answers().Script("VERIFYEDITSTATE", ListenerAnswers::Scripted::Nothing);
    SilenceClock clock(*link);
    clock.RunOutWaitsOf(harness.listener(), "VERIFYEDITSTATE");
    EXPECT_TRUE(link->SendToMRLWait(MapLinkMessage::VerifyEditState(), 10, QString()));
    EXPECT_TRUE(link->ConversationEnded());
    link->DisconnectFromArcmap();
    QObject::disconnect(&harness.listener(), &MapListener::commandReceived, nullptr, nullptr);
    // Checked before connecting again: closing the link is enough to clear the ended state.
    EXPECT_FALSE(link->ConversationEnded());
    harness->Answers().ClearScripts();
    connectToListener();
    EXPECT_TRUE(link->SendToMRLWait(MapLinkMessage::VerifyEditState(), 10, QString()));
    EXPECT_EQ(replyStatus(), 5);
}
