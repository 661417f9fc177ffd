// A map that misbehaves: it stalls and catches up later, answers twice in
// one piece of text, answers an earlier question with parcels the waiting
// one shares, names PINs the register does not hold, goes away, or links by
// snake late while another command waits. Replies name no question, so a
// question takes only a reply that can only be its own; a wait that runs
// out ends the conversation, and the clerk is told which parcels to check.

#include "MapLinkFixture.h"

#include "platform/system/ProgramError.h"

#include <QTimer>

namespace {

const QString NotRunning = "Listener does not appear to be running inside of ArcMap";

// How the map takes one question in.
enum class Map {
    Own,      // answers at once
    Stalls,   // answers only when it catches up
    Twice,    // answers twice in one piece of text
    Silent,   // never answers
    GoesAway, // goes away as soon as it has the question
};

struct Asked {
    const char *message;
    Map map;
    bool catchUp;     // the map catches up on what it held as it takes this one in
    long status;      // the answer the question took
    const char *told; // what the clerk is told, if anything
};

class LateAnswer : public MapLinkFixture {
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

    // Asks as the command "Retire" (or the command given); the map takes it
    // in as told. A wait the map leaves unanswered runs out as soon as the
    // map has the question; should a wait hang (a fault), a guard runs it out.
    long ask(const Asked &a, const QString &command = "Retire")
    {
        const QString message = a.message;
        const QString word = message.section('|', 0, 0);
        using S = ListenerAnswers::Scripted;
        if (a.map != Map::Own)
            harness->Answers().Script(word, a.map == Map::Stalls   ? S::Held
                                            : a.map == Map::Twice  ? S::Twice
                                            : a.map == Map::Silent ? S::Nothing
                                                                   : S::GoAway);
        const auto during =
            QObject::connect(&harness.listener(), &MapListener::commandReceived, [&](const QString &logged) {
                if (logged != message)
                    return;
                if (a.catchUp)
                    harness->CatchUp();
                if (a.map == Map::Stalls || a.map == Map::Silent)
                    link->AdvanceClock(11);
            });
        guard.start(HangGuardMs);
        link->SendToMRLWait(message, 10, QString(), command);
        guard.stop();
        QObject::disconnect(during);
        harness->Answers().ClearScripts();
        return replyStatus();
    }

    void expectAnswers(const QList<Asked> &session)
    {
        for (const Asked &a : session) {
            SCOPED_TRACE(a.message);
            prompter.clear();
            EXPECT_EQ(ask(a), a.status);
            EXPECT_EQ(prompter.texts(), a.told ? QStringList{a.told} : QStringList())
                << prompter.texts().join("\n").toStdString();
        }
    }

    QTimer guard;
};

const char *const Retire5 = "The map did not answer \"Retire\" in time. Check these parcels on the map: P-5.";
const char *const Retire10 =
    "The map did not answer \"Retire\" in time. Check these parcels on the map: P-10.";
const char *const Retire99 = "The map did not answer \"Retire\" in time. Check these parcels on the map: 99.";

} // namespace

// A stalled map that catches up later: what it then says about a question
// whose wait ran out reaches no later question, which takes its own answer
// or none; the clerk is told once for each question left unanswered.
TEST_F(LateAnswer, AStalledMapShiftsNoAnswerOntoALaterQuestion)
{
    const QList<QList<Asked>> sessions{
        // Caught up while the next question waits, whose own answer stalls too.
        {{"RETIRE|5", Map::Stalls, false, 0, Retire5},
         {"RETIRE|99", Map::Stalls, true, 0, Retire99},
         {"RETIRE|10", Map::Stalls, true, 0, Retire10},
         {"RETIRE|1024", Map::Own, true, 1, nullptr}},
        // Caught up while the next question waits, which the map answers.
        {{"RETIRE|5", Map::Stalls, false, 0, Retire5}, {"RETIRE|99", Map::Own, true, 2, nullptr}},
        // The edit state's check after a stalled retire.
        {{"RETIRE|5", Map::Stalls, false, 0, Retire5},
         {"VERIFYEDITSTATE", Map::Stalls, true, 0, "The map did not answer \"Retire\" in time."},
         {"VERIFYEDITSTATE", Map::Own, true, 5, nullptr},
         {"RETIRE|99", Map::Own, false, 2, nullptr}},
        // Never answered: the next question of its kind waits only its own limit.
        {{"RETIRE|5", Map::Silent, false, 0, Retire5}, {"RETIRE|99", Map::Own, false, 2, nullptr}},
    };
    for (const QList<Asked> &session : sessions) {
        SCOPED_TRACE(session.size());
        for (int id : {5, 10, 1024})
            harness->Map().Link(id);
        expectAnswers(session);
        harness->CatchUp();
    }
}

// Each question the map did not answer in time ends the conversation: the
// link is opened afresh, CONNECT and all, before the next question.
TEST_F(LateAnswer, AWaitThatRunsOutEndsTheConversation)
{
    harness->ClearLog();
    expectAnswers({{"RETIRE|5", Map::Stalls, false, 0, Retire5}, {"RETIRE|99", Map::Own, true, 2, nullptr}});
    const QStringList log = harness.Heard();
    // In step first after the connect, and again after the reconnect.
    ASSERT_EQ(log.size(), 5) << log.join("\n").toStdString();
    EXPECT_EQ(log.mid(0, 2), (QStringList{"LOCATE|mark", "RETIRE|5"}));
    EXPECT_TRUE(log[2].startsWith("CONNECT|NM|Lea|Sample|")) << log[2].toStdString();
    EXPECT_EQ(log.mid(3), (QStringList{"LOCATE|mark", "RETIRE|99"}));
    EXPECT_FALSE(link->ConversationEnded());
}

// A map that answers twice in one piece of text: the copy, read before the
// next question was written, answers nobody.
TEST_F(LateAnswer, AnAnswerGivenTwiceAnswersOnlyItsQuestion)
{
    expectAnswers({{"RETIRE|5", Map::Twice, false, 1, nullptr},
                   {"RETIRE|99", Map::Own, false, 2, nullptr},
                   {"VERIFYEDITSTATE", Map::Twice, false, 5, nullptr},
                   {"RETIRE|10", Map::Own, false, 1, nullptr}});
}

// Until the link is opened afresh, a late reply that names its parcels is
// recorded for them, as the map says; a bare word answers nobody.
TEST_F(LateAnswer, ALateReplyNamingItsParcelsIsRecordedUntilTheLinkIsOpenedAfresh)
{
    exec("UPDATE Parcels SET STATUS='L'");
    prompter.clear();
    EXPECT_EQ(ask({"UNLINK|5", Map::Stalls, false, 0, nullptr}, "Unlink"), 0);
    EXPECT_EQ(prompter.texts(),
              QStringList{"The map did not answer \"Unlink\" in time. Check these parcels on "
                          "the map: P-5."});
    harness->CatchUp();
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return status(5).isEmpty(); }));
    EXPECT_EQ(ask({"UNLINK|10", Map::Own, false, 1, nullptr}, "Unlink"), 1);
    EXPECT_EQ(status(10), "");
    EXPECT_EQ(status(1024), "L");
}

// Lot 5's unlink goes unanswered; the clerk unlinks 5 and 10. The map's
// late word on 5 is no answer to the new question: only an answer naming
// the new question's parcels, on the new conversation, is.
TEST_F(LateAnswer, AnEarlierQuestionsAnswerSharingParcelsAnswersNoLaterOne)
{
    exec("UPDATE Parcels SET STATUS='L'");
    const QList<Asked> session{{"UNLINK|5", Map::Stalls, false, 0, nullptr},
                               {"UNLINK|5,10", Map::Stalls, true, 0, nullptr}};
    for (const Asked &a : session)
        EXPECT_EQ(ask(a, "Unlink"), 0) << a.message;
    EXPECT_EQ(status(10), "L") << "the map has not said it unlinked 10";
    EXPECT_EQ(prompter.texts().filter("Check these parcels on the map: P-5, P-10.").size(), 1)
        << prompter.texts().join("\n").toStdString();

    // Sent on the new conversation while UNLINK|10 waits: lot 5's word is
    // recorded for lot 5 and is not 10's answer.
    exec("UPDATE Parcels SET STATUS='L'");
    harness->Answers().Script("UNLINK", ListenerAnswers::Scripted::Nothing);
    const auto during =
        QObject::connect(&harness.listener(), &MapListener::commandReceived, [&](const QString &logged) {
            if (logged == "UNLINK|10")
                harness->SendRaw("idunlinked,5\r\nfailed\r\n");
        });
    guard.start(HangGuardMs);
    link->SendToMRLWait("UNLINK|10", 10, QString(), "Unlink");
    guard.stop();
    QObject::disconnect(during);
    EXPECT_EQ(replyStatus(), 2);
    EXPECT_EQ(status(5), "");
    EXPECT_EQ(status(10), "L");
}

// A reply naming only PINs the register does not hold names no parcel of
// the question.
TEST_F(LateAnswer, APinTheRegisterDoesNotHoldAnswersNoQuestion)
{
    harness->Answers().Script("UNLINK", ListenerAnswers::Scripted::Nothing);
    // The unknown PIN is read and handled (the version sent after it is in);
    // only then does the wait run out.
    QTimer runOut;
    runOut.setInterval(0);
    QObject::connect(&runOut, &QTimer::timeout, [&] {
        if (state.linkingModel->SdeVersion() == "after-the-pin") {
            runOut.stop();
            link->AdvanceClock(11);
        }
    });
    const auto during =
        QObject::connect(&harness.listener(), &MapListener::commandReceived, [&](const QString &logged) {
            if (logged != "UNLINK|5")
                return;
            harness->SendRaw("pinunlinked,P-999\r\nversion,after-the-pin\r\n");
            runOut.start();
        });
    guard.start(HangGuardMs);
    link->SendToMRLWait("UNLINK|5", 10, QString(), "Unlink");
    guard.stop();
    QObject::disconnect(during);
    EXPECT_EQ(replyStatus(), 0);
    EXPECT_EQ(prompter.texts(),
              QStringList{"The map did not answer \"Unlink\" in time. Check these parcels on "
                          "the map: P-5."});
}

// The map goes away while a question of the Retire waits, or between two of
// its questions: the wait ends at once, the clerk is told once that the map
// is not running, and the command's later questions are not sent.
TEST_F(LateAnswer, AMapThatGoesAwayEndsTheWaitAtOnceAndTheCommandAsksNoMore)
{
    for (bool midWait : {true, false}) {
        SCOPED_TRACE(midWait ? "mid-wait" : "between questions");
        harness->SetRefusing(false);
        link->ConnectToArcmap();
        ASSERT_TRUE(link->IsConnected());
        for (int id : {5, 10, 1024})
            harness->Map().Link(id);
        harness->ClearLog();
        prompter.clear();
        bool guardRan = false;
        const auto guarded = QObject::connect(&guard, &QTimer::timeout, [&guardRan] { guardRan = true; });
        const int runOut = link->WaitsRunOut();
        EXPECT_EQ(ask({"RETIRE|1024", Map::Own, false, 1, nullptr}), 1);
        if (!midWait) {
            harness->SetRefusing(true);
            ASSERT_TRUE(ListenerHarness::WaitFor([&] { return !link->IsConnected(); }));
        }
        EXPECT_EQ(ask({"RETIRE|10", midWait ? Map::GoesAway : Map::Own, false, 0, nullptr}), 0);
        EXPECT_EQ(ask({"RETIRE|5", Map::Own, false, 0, nullptr}), 0);
        // The link's clock stands still: each wait ended as the map went.
        QObject::disconnect(guarded);
        EXPECT_FALSE(guardRan) << "a wait ran to its guard";
        EXPECT_EQ(link->WaitsRunOut(), runOut) << "a wait ran to its limit";
        // Connected afresh, the first time; in step already the second.
        EXPECT_EQ(harness.Heard(), midWait ? (QStringList{"LOCATE|mark", "RETIRE|1024", "RETIRE|10"})
                                           : QStringList{"RETIRE|1024"});
        EXPECT_EQ(prompter.texts().filter(NotRunning).size(), 1) << prompter.texts().join("\n").toStdString();
        EXPECT_EQ(prompter.texts().size(), 1) << prompter.texts().join("\n").toStdString();
        // Once the command is over, the next one asks again.
        ListenerHarness::WaitFor([] { return false; }, 150);
        harness->SetRefusing(false);
        EXPECT_EQ(ask({"RETIRE|5", Map::Own, false, 1, nullptr}), 1);
    }
}

// The snake link's question alone expects its answer late: its wait runs
// out without a word and the conversation stays open. Another command's
// question then ends the snake (the link is opened afresh, what waited on
// it told) and gets in step: a "snakelinked" the map still sends is recorded
// for its parcels and answers that question nothing.
TEST_F(LateAnswer, AQuestionAfterALateSnakeEndsTheSnakeFirst)
{
    harness->SetOrder(MapListener::Order::OneQueue);
    window.snakeStarted = true;
    QStringList snakeAsked;
    window.onSnake = [&](const QString &ids) { snakeAsked << ids; };
    harness->Map().Unlink(5);
    harness->Map().Unlink(10);
    harness->Answers().snakeBatch = 1;
    EXPECT_EQ(ask({"SNAKELINK|5,10|-1|-1", Map::Stalls, false, 0, nullptr}, "Link By Snake"), 0);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_FALSE(link->ConversationEnded());
    harness->ClearLog();
    window.calls.clear();
    bool first = true;
    const auto catchUp =
        QObject::connect(&harness.listener(), &MapListener::commandReceived, [&](const QString &logged) {
            if (!logged.startsWith("CONNECT|") && std::exchange(first, false))
                harness->CatchUp();
        });
    EXPECT_EQ(ask({"RETIRE|1024", Map::Own, false, 1, nullptr}), 1);
    QObject::disconnect(catchUp);
    EXPECT_EQ(status(5), "L") << "recorded as the map says";
    EXPECT_TRUE(window.calls.contains("ConversationRenewed")) << window.calls.join("\n").toStdString();
    const QStringList log = harness.Heard();
    ASSERT_EQ(log.size(), 3) << log.join("\n").toStdString();
    EXPECT_TRUE(log[0].startsWith("CONNECT|"));
    EXPECT_EQ(log.mid(1), (QStringList{"LOCATE|mark", "RETIRE|1024"}));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}
