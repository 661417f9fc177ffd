// Maps that do not forget what they owe when a connection closes, that
// answer CONNECT, that send the snake's word late, and links that reset in
// the middle of a line, reconnect, or read an answer in the round its wait
// runs out: after any doubt the link gets back in step ("LOCATE" of a mark
// of its own, and the "located" naming it) before it asks again, so no question takes another's answer,
// and the clerk is told once which parcels to check.

#include "MapLinkFixture.h"
#include "SilenceClock.h"

#include "base/text/MapLinkMessage.h"

#include <QTimer>

// Named: the suite's files are compiled together.
namespace in_step {

const QString NotRunning = "Listener does not appear to be running inside of ArcMap";

// How the map takes one question in.
enum class Map { Own, Stalls, Silent, LateFailed, GoesAway, Send };

struct Step {
    const char *message;
    Map map;
    // The map catches up on what it held as it takes in the first command
    // of this step, whatever it is.
    bool catchUp;
    long status;      // the answer the question took
    const char *told; // what the clerk is told, if anything
    const char *command = "Retire";
};

class InStep : public MapLinkFixture {
protected:
    void SetUp() override
    {
        connectToListener();
        link->FreezeClock();
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [this] { link->AdvanceClock(100); });
        for (int id : {5, 10, 1024})
            harness->Map().Link(id);
    }

    // Asks as the step says; a wait the map leaves unanswered (its question's
    // or the getting in step's, when the map holds "version" behind it) runs
    // out as soon as the map has the command. Should a wait hang (a fault),
    // the guard runs it out.
    long ask(const Step &s)
    {
        const QString message = s.message;
        const QString word = message.section('|', 0, 0);
        using S = ListenerAnswers::Scripted;
        if (s.map == Map::Stalls || s.map == Map::Silent || s.map == Map::LateFailed ||
            s.map == Map::GoesAway)
            harness->Answers().Script(word, s.map == Map::Stalls       ? S::Held
                                            : s.map == Map::Silent     ? S::Nothing
                                            : s.map == Map::LateFailed ? S::LateFailed
                                                                       : S::GoAway);
        bool first = true;
        const auto during =
            QObject::connect(&harness.listener(), &MapListener::commandReceived, [&](const QString &logged) {
                if (logged.startsWith("CONNECT|"))
                    return;
                if (std::exchange(first, false) && s.catchUp)
                    harness->CatchUp();
                const bool unanswered = logged == message && s.map != Map::Own && s.map != Map::GoesAway;
                if (unanswered || (ListenerHarness::MarkOf(logged) != 0 && harness->HeldAnswers() > 0))
                    link->AdvanceClock(s.map == Map::Send ? 0 : 11);
            });
        guard.start(HangGuardMs);
        state.linkingModel->setReplyStatus(0);
        if (s.map == Map::Send) {
            link->SendToMRL(message);
            harness.WaitForLog(int(harness.Heard().size()) + 1);
        } else {
            link->SendToMRLWait(message, 10, QString(), s.command);
        }
        guard.stop();
        QObject::disconnect(during);
        harness->Answers().ClearScripts();
        return replyStatus();
    }

    void expectSession(const QList<Step> &session)
    {
        for (const Step &s : session) {
            SCOPED_TRACE(s.message);
            prompter.clear();
            EXPECT_EQ(ask(s), s.status);
            EXPECT_EQ(prompter.texts(), s.told ? QStringList{s.told} : QStringList())
                << prompter.texts().join("\n").toStdString();
        }
    }

    QTimer guard;
};

const char *const Retire5 = "The map did not answer \"Retire\" in time. Check these parcels on the map: P-5.";
const char *const Retire10 =
    "The map did not answer \"Retire\" in time. Check these parcels on the map: P-10.";
const char *const Retire99 = "The map did not answer \"Retire\" in time. Check these parcels on the map: 99.";
// A question whose getting in step ran out was never sent.
const char *const RetireNotSent =
    "The map did not answer in time, so \"Retire\" was not sent; nothing changed on the map.";

QString WentAway(const QString &command, const QString &parcels)
{
    return "The map went away while \"" + command +
           "\" waited for its answer. Check these parcels on the map: " + parcels + ".";
}

struct QueueCase {
    const char *name;
    MapListener::Order order;
    QList<Step> session;
};

// A map with one worker: it answers in the order asked, and (one queue)
// answers whoever is connected when its work ends. What it owed the old
// conversation comes before the "version" of the new one and answers nobody.
TEST_F(InStep, AMapThatAnswersInOrderHandsNoQuestionAnotherOnesAnswer)
{
    using O = MapListener::Order;
    const QList<QueueCase> cases{
        {"a refused retire after a stalled one",
         O::OneQueue,
         {{"RETIRE|5", Map::Stalls, false, 0, Retire5}, {"RETIRE|99", Map::Own, true, 2, nullptr}}},
        {"the edit state's check after a stalled refused retire",
         O::OneQueue,
         {{"RETIRE|99", Map::Stalls, false, 0, Retire99},
          {"VERIFYEDITSTATE", Map::Own, true, 5, nullptr},
          {"RETIRE|10", Map::Own, false, 1, nullptr}}},
        {"two stalls in a row, the second in getting in step",
         O::OneQueue,
         {{"RETIRE|5", Map::Stalls, false, 0, Retire5},
          {"RETIRE|99", Map::Own, false, 0, RetireNotSent},
          {"RETIRE|10", Map::Own, true, 1, nullptr}}},
        {"the Refresh tool's version held behind a stall",
         O::OneQueue,
         {{"RETIRE|99", Map::Stalls, false, 0, Retire99},
          {"GETVERSION", Map::Send, false, 0, nullptr},
          {"RETIRE|5", Map::Own, true, 1, nullptr}}},
        {"in order on the connection that asked",
         O::InOrder,
         {{"RETIRE|99", Map::Stalls, false, 0, Retire99},
          {"RETIRE|5", Map::Own, true, 1, nullptr},
          {"VERIFYEDITSTATE", Map::Own, false, 5, nullptr}}},
    };
    for (const QueueCase &c : cases) {
        SCOPED_TRACE(c.name);
        harness->SetOrder(c.order);
        for (int id : {5, 10, 1024})
            harness->Map().Link(id);
        expectSession(c.session);
        harness->CatchUp();
        ListenerHarness::WaitFor([] { return false; }, 100);
    }
}

// The link queue sends LINK without waiting: until its answer is read the
// link is out of step, so a question asked meanwhile gets in step first. On
// a map that answers in order, LINK's late word comes before the "version"
// and answers nobody; a "linked" still does its work and the queue goes on.
TEST_F(InStep, ALinkSentWithoutAWaitHandsItsLateWordToNoQuestion)
{
    struct Case {
        const char *name;
        ListenerAnswers::Scripted link;
        MapListener::Order order;
    };
    using A = ListenerAnswers::Scripted;
    using O = MapListener::Order;
    const QList<Case> cases{{"failed, in order", A::LateFailed, O::InOrder},
                            {"failed, one queue", A::LateFailed, O::OneQueue},
                            {"noteditable, in order", A::LateNotEditable, O::InOrder},
                            {"linked, one queue", A::Held, O::OneQueue}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec("UPDATE Parcels SET STATUS=NULL WHERE ID=1025");
        harness->Map().Unlink(1025);
        harness->SetOrder(c.order);
        window.calls.clear();
        harness->ClearLog();
        harness->Answers().Script("LINK", c.link);
        link->SendToMRL("LINK|1025|-1|-1");
        ASSERT_TRUE(ListenerHarness::WaitFor([&] { return harness->HeldAnswers() == 1; }));
        harness->Answers().ClearScripts();
        // The map catches up as it takes in the clerk's first command.
        const auto during =
            QObject::connect(&harness.listener(), &MapListener::commandReceived, [&](const QString &logged) {
                if (logged != "LINK|1025|-1|-1" && harness->HeldAnswers() > 0)
                    harness->CatchUp();
            });
        prompter.clear();
        guard.start(HangGuardMs);
        link->SendToMRLWait("RETIRE|5", 10, QString(), "Retire");
        guard.stop();
        QObject::disconnect(during);
        EXPECT_EQ(replyStatus(), 1);
        EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
        EXPECT_EQ(harness.Heard(), (QStringList{"LINK|1025|-1|-1", "LOCATE|mark", "RETIRE|5"}))
            << harness.Heard().join("\n").toStdString();
        const bool linked = c.link == A::Held;
        if (linked) {
            EXPECT_TRUE(ListenerHarness::WaitFor([&] {
                return status(1025) == "L" && window.calls.contains("LinkParcelRecordRemove(1025)");
            }));
        }
        // A pause that only gives a fault the chance to record what it must not.
        ListenerHarness::WaitFor([] { return false; }, 100);
        EXPECT_EQ(status(1025), linked ? "L" : "");
        EXPECT_EQ(window.calls.contains("LinkParcelRecordRemove(1025)"), linked)
            << window.calls.join("\n").toStdString();
        EXPECT_EQ(window.calls.contains("LinkParcelRecord(false)"), linked)
            << window.calls.join("\n").toStdString();
        harness->Map().Link(5);
    }
    // Once the link's word was read, the next question asks at once.
    harness->SetOrder(O::AsAnswered);
    link->SendToMRL("LINK|1024|-1|-1");
    ASSERT_TRUE(
        ListenerHarness::WaitFor([&] { return window.calls.contains("LinkParcelRecordRemove(1024)"); }));
    harness->ClearLog();
    expectSession({{"RETIRE|10", Map::Own, false, 1, nullptr}});
    EXPECT_EQ(harness.Heard(), QStringList{"RETIRE|10"}) << harness.Heard().join("\n").toStdString();
}

// A map that answers the getting in step twice: the second "located" answers nobody.
TEST_F(InStep, AStepAnswerGivenTwiceAnswersNoQuestion)
{
    harness->SetOrder(MapListener::Order::OneQueue);
    harness->Answers().Script("LOCATE", ListenerAnswers::Scripted::Twice);
    expectSession({{"RETIRE|5", Map::Stalls, false, 0, Retire5}, {"RETIRE|99", Map::Own, true, 2, nullptr}});
    harness->Answers().ClearScripts();
    expectSession(
        {{"VERIFYEDITSTATE", Map::Own, false, 5, nullptr}, {"RETIRE|10", Map::Own, false, 1, nullptr}});
}

// A map that acknowledges CONNECT: the word answers nothing, after the
// first connection as after a reconnect.
TEST_F(InStep, AnAcknowledgedConnectAnswersNoQuestion)
{
    struct Case {
        const char *word;
        Step step;
    };
    harness->Map().editing = true;
    const QList<Case> cases{{"success", {"RETIRE|99", Map::Own, false, 2, nullptr}},
                            {"failed", {"RETIRE|5", Map::Own, false, 1, nullptr}},
                            {"noteditable", {"RETIRE|10", Map::Own, false, 1, nullptr}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        harness->SetConnectAnswer(c.word);
        link->DisconnectFromArcmap();
        expectSession({c.step});
    }
    // After a wait ran out, the link connects afresh and the map greets it.
    harness->SetConnectAnswer("editable");
    harness->Map().editing = false;
    expectSession({{"RETIRE|1024", Map::Silent, false, 0,
                    "The map did not answer \"Retire\" in time. Check these parcels on the map: P-1024."},
                   {"VERIFYEDITSTATE", Map::Own, false, 4, nullptr}});
}

// The snake link's wait ran out and the map says "failed" about it late.
// The clerk's Retire first ends the snake (the link is opened afresh, the
// snake told) and gets in step: the late word answers nobody.
TEST_F(InStep, ALateSnakeWordAnswersNoOtherQuestion)
{
    for (const auto order : {MapListener::Order::AsAnswered, MapListener::Order::OneQueue}) {
        SCOPED_TRACE(order == MapListener::Order::OneQueue ? "one queue" : "as answered");
        harness->SetOrder(order);
        window.calls.clear();
        harness->Map().Unlink(5);
        harness->Map().Link(10);
        expectSession({{"SNAKELINK|5|-1|-1", Map::LateFailed, false, 0, nullptr, "Link By Snake"}});
        EXPECT_FALSE(link->ConversationEnded());
        harness->ClearLog();
        expectSession({{"RETIRE|10", Map::Own, true, 1, nullptr}});
        EXPECT_TRUE(window.calls.contains("ConversationRenewed")) << window.calls.join("\n").toStdString();
        const QStringList log = harness.Heard();
        ASSERT_EQ(log.size(), 3) << log.join("\n").toStdString();
        EXPECT_TRUE(log[0].startsWith("CONNECT|"));
        EXPECT_EQ(log.mid(1), (QStringList{"LOCATE|mark", "RETIRE|10"}));
    }
}

// A "snakelinked" after the snake's wait ran out, no other question asked:
// it is recorded and the snake asks for the rest on the same conversation,
// in step first.
TEST_F(InStep, ALateSnakeLinkedWithNoOtherQuestionContinuesTheSnake)
{
    window.snakeStarted = true;
    window.onSnake = [&](const QString &ids) {
        if (ids == "5")
            link->SendToMRLWait("SNAKELINK|10|-1|-1", 10, QString(), "Link By Snake");
    };
    harness->Map().Unlink(5);
    harness->Map().Unlink(10);
    harness->Answers().snakeBatch = 1;
    expectSession({{"SNAKELINK|5,10|-1|-1", Map::Stalls, false, 0, nullptr, "Link By Snake"}});
    harness->ClearLog();
    harness->CatchUp();
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return status(10) == "L"; }))
        << harness.Heard().join("\n").toStdString();
    EXPECT_EQ(status(5), "L");
    EXPECT_EQ(harness.Heard(), (QStringList{"LOCATE|mark", "SNAKELINK|10|-1|-1"}));
    EXPECT_FALSE(window.calls.contains("ConversationRenewed"));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// The front of "idunlinked,1024" reads "idunlinked,10": cut by the reset
// that opens the link afresh, or by the map going away, it is never
// handled; the clerk was told to check lot 1024.
TEST_F(InStep, ALineCutShortByAResetOrADropIsNeverHandled)
{
    link->SetLinePause(60000);
    for (bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "drop" : "reset");
        exec("UPDATE Parcels SET STATUS='L'");
        harness->SetRefusing(false);
        if (!link->IsConnected())
            connectToListener();
        prompter.clear();
        harness->Answers().Script("UNLINK", ListenerAnswers::Scripted::Nothing);
        // Once the link holds the front of the line, the reset or the drop.
        QTimer cut;
        cut.setInterval(0);
        QObject::connect(&cut, &QTimer::timeout, [&] {
            if (!link->HoldsUnendedLine())
                return;
            cut.stop();
            if (drop)
                harness->DropConnections();
            else
                link->AdvanceClock(11);
        });
        const auto during =
            QObject::connect(&harness.listener(), &MapListener::commandReceived, [&](const QString &logged) {
                if (logged != "UNLINK|1024")
                    return;
                harness->SendRaw("idunlinked,10");
                cut.start();
            });
        guard.start(HangGuardMs);
        link->SendToMRLWait("UNLINK|1024", 10, QString(), "Unlink");
        guard.stop();
        QObject::disconnect(during);
        harness->Answers().ClearScripts();
        const QString check =
            drop ? WentAway("Unlink", "P-1024") : MapLink::NotAnsweredText("Unlink", {"P-1024"});
        EXPECT_EQ(prompter.texts().filter(check).size(), 1) << prompter.texts().join("\n").toStdString();
        // The next question: a reset, or a new connection.
        ListenerHarness::WaitFor([] { return false; }, 100);
        EXPECT_EQ(ask({"RETIRE|5", Map::Own, false, 1, nullptr}), 1);
        ListenerHarness::WaitFor([&] { return status(10) == "L" && status(1024) == "L"; });
        EXPECT_EQ(status(10), "L") << "the cut line named lot 10";
        EXPECT_EQ(status(1024), "L");
        harness->Map().Link(5);
    }
}

// A reconnect the map refuses: one "Not Connected" box, the question not sent.
TEST_F(InStep, ARefusedReconnectIsToldOnce)
{
    expectSession({{"RETIRE|5", Map::Stalls, false, 0, Retire5}});
    qputenv("MARROWBY_MAPLINK_PORT", QByteArray::number(ListenerHarness::UnusedPort()));
    harness->ClearLog();
    prompter.clear();
    EXPECT_EQ(ask({"RETIRE|10", Map::Own, false, 0, nullptr}), 0);
    qputenv("MARROWBY_MAPLINK_PORT", QByteArray::number(harness.port()));
    EXPECT_EQ(prompter.texts().filter(NotRunning).size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(prompter.texts().size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(harness.Heard().isEmpty()) << harness.Heard().join("\n").toStdString();
}

// A reply of the old conversation handled while the link connects afresh
// sends (the link queue's next LINK): it waits until the new connection has
// had its CONNECT and the question has ended, and the connection hears
// CONNECT once.
TEST_F(InStep, AReplyThatSendsDuringTheReconnectWaitsForItsConnect)
{
    // Once: the map's "linked" for it calls the queue again.
    window.onLinkParcelRecord = [&, sent = false]() mutable {
        if (!std::exchange(sent, true))
            link->SendToMRL("LINK|1025");
    };
    expectSession({{"RETIRE|5", Map::Stalls, false, 0, Retire5}});
    harness->ClearLog();
    harness->SendRaw("linked,1024\r\n");
    ASSERT_TRUE(link->tcpClient().waitForReadyRead(HangGuardMs));
    EXPECT_EQ(ask({"RETIRE|99", Map::Own, false, 2, nullptr}), 2);
    ASSERT_TRUE(harness.WaitForLog(4));
    const QStringList log = harness.Heard();
    EXPECT_EQ(log.filter("CONNECT|").size(), 1) << log.join("\n").toStdString();
    EXPECT_TRUE(log[0].startsWith("CONNECT|")) << log.join("\n").toStdString();
    EXPECT_EQ(log.mid(1), (QStringList{"LOCATE|mark", "RETIRE|99", "LINK|1025"}))
        << log.join("\n").toStdString();
}

// The answer comes in the round of the event loop in which the limit
// passes: it is read before the limit is judged, and taken.
TEST_F(InStep, AnAnswerReadInTheRoundOfTheLimitIsTaken)
{
    harness->Answers().Script("RETIRE", ListenerAnswers::Scripted::Nothing);
    const auto during =
        QObject::connect(&harness.listener(), &MapListener::commandReceived, [&](const QString &logged) {
            if (logged != "RETIRE|5")
                return;
            harness->SendRaw("success\r\n");
            link->AdvanceClock(11);
        });
    guard.start(HangGuardMs);
    link->SendToMRLWait("RETIRE|5", 10, QString(), "Retire");
    guard.stop();
    QObject::disconnect(during);
    EXPECT_EQ(replyStatus(), 1);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_FALSE(link->ConversationEnded());
}

// Stray spaces the map sent before a question are no line: they hide
// nothing of the question's own answer.
TEST_F(InStep, StrayBlanksHideNoAnswer)
{
    // In step with the map, the next question asks at once.
    expectSession({{"VERIFYEDITSTATE", Map::Own, false, 5, nullptr}});
    harness->SendRaw("   ");
    ASSERT_TRUE(link->tcpClient().waitForReadyRead(HangGuardMs));
    expectSession({{"RETIRE|5", Map::Own, false, 1, nullptr}});
}

// The map goes away once it has the question (it may have acted): the one
// "Not Connected" box names the command and its parcels.
TEST_F(InStep, ADropAfterTheMapHadTheQuestionNamesItsParcels)
{
    prompter.clear();
    EXPECT_EQ(ask({"RETIRE|5", Map::GoesAway, false, 0, nullptr}), 0);
    ASSERT_EQ(prompter.texts().size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(prompter.texts()[0].contains(NotRunning));
    EXPECT_TRUE(prompter.texts()[0].endsWith("\r\n\r\n" + WentAway("Retire", "P-5")))
        << prompter.texts()[0].toStdString();
    harness->SetRefusing(false);
}

// A map that never answers the getting in step after a reset holds the clerk
// no longer than the question's own limit; the clerk is told once, and the
// question is not sent. Once the map answers again, the link asks again.
TEST_F(InStep, AMapThatNeverAnswersTheStepHoldsTheClerkOneLimit)
{
    expectSession({{"RETIRE|5", Map::Stalls, false, 0, Retire5}});
    harness->Answers().Script("LOCATE", ListenerAnswers::Scripted::Nothing);
    harness->ClearLog();
    prompter.clear();
    SilenceClock clock(*link);
    clock.RunOutWaitsOf(harness.listener(), "LOCATE");
    EXPECT_TRUE(link->SendToMRLWait("RETIRE|10", 10, QString(), "Retire"));
    clock.Stop();
    EXPECT_EQ(replyStatus(), 0);
    ASSERT_EQ(clock.Seconds().size(), 1);
    EXPECT_LE(clock.Seconds()[0], 12);
    EXPECT_EQ(prompter.texts(), QStringList{RetireNotSent});
    EXPECT_FALSE(harness.Heard().contains("RETIRE|10")) << harness.Heard().join("\n").toStdString();
    QObject::disconnect(&harness.listener(), &MapListener::commandReceived, nullptr, nullptr);
    harness->Answers().ClearScripts();
    prompter.clear();
    expectSession({{"RETIRE|10", Map::Own, false, 1, nullptr}});
}

} // namespace in_step
