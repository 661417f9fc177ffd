// A map that goes away as it takes in a getting in step or the Refresh tool's
// "GETVERSION" and comes back (it kept one queue of work per connection, kept
// one queue across the drop, or was started again), a map started again that
// then stalls for a few limits, and a link queue running while the clerk asks:
// each question is sent and takes its own answer, what the old connection
// owed is not waited for, no answered question waits its whole limit, and
// the clerk is told only what happened.

#include "MapLinkFixture.h"

#include <QTimer>

// Named: the suite's files are compiled together.
namespace map_comes_back {

const QString NotRunning = "Listener does not appear to be running inside of ArcMap";

class MapComesBack : public MapLinkFixture {
protected:
    void SetUp() override
    {
        connectToListener();
        // No wait runs out on its own: one that does ran to its limit.
        link->FreezeClock();
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [this] { link->AdvanceClock(100); });
        for (int id : {5, 10, 1024})
            harness->Map().Link(id);
    }

    // Asks; `onReceipt` runs as the listener takes in each command but
    // CONNECT. Should a wait hang (a fault), the guard runs it out. A
    // command during which the map went away asks no more until the event
    // loop is back where it asked: the tests name another for the question
    // after it.
    long ask(const QString &message, const std::function<void(const QString &)> &onReceipt = {},
             const QString &command = "Retire")
    {
        const auto during =
            QObject::connect(&harness.listener(), &MapListener::commandReceived, [&](const QString &logged) {
                if (!logged.startsWith("CONNECT|") && onReceipt)
                    onReceipt(logged);
            });
        guard.start(HangGuardMs);
        state.linkingModel->setReplyStatus(0);
        link->SendToMRLWait(message, 10, QString(), command);
        guard.stop();
        QObject::disconnect(during);
        return replyStatus();
    }

    // The clerk presses Connect.
    void reconnect()
    {
        const qsizetype heard = harness.Heard().size();
        link->ConnectToArcmap();
        ASSERT_TRUE(link->IsConnected());
        ASSERT_TRUE(harness.WaitForLog(int(heard) + 1));
    }

    QString told() const { return prompter.texts().join("\n"); }

    QTimer guard;
};

enum class Kind { PerConnection, OneQueueRestarted, OneQueueKept };

struct GoneCase {
    const char *name;
    Kind kind;
    bool refresh; // the Refresh tool's "GETVERSION", else a getting in step's command
};

// The map goes away as it takes in the command, keeping its answer in its
// queue; it comes back as the case says, and answers what it kept (a queue
// kept) as it takes in the first command after the clerk's Connect.
TEST_F(MapComesBack, AQuestionAfterTheMapWentAwayTakesItsOwnAnswerAtOnce)
{
    const GoneCase cases[] = {
        {"per connection, Refresh", Kind::PerConnection, true},
        {"per connection, getting in step", Kind::PerConnection, false},
        {"one queue restarted, Refresh", Kind::OneQueueRestarted, true},
        {"one queue restarted, getting in step", Kind::OneQueueRestarted, false},
        {"one queue kept, Refresh", Kind::OneQueueKept, true},
        {"one queue kept, getting in step", Kind::OneQueueKept, false},
    };
    for (const GoneCase &c : cases) {
        SCOPED_TRACE(c.name);
        harness->SetOrder(c.kind == Kind::PerConnection ? MapListener::Order::InOrder
                                                        : MapListener::Order::OneQueue);
        if (!link->IsConnected())
            reconnect();
        // In step first, as after any earlier work.
        ASSERT_EQ(ask("VERIFYEDITSTATE"), 5) << harness.Heard().join("\n").toStdString();
        prompter.clear();
        const auto goAway = [&](const QString &logged) {
            harness->Answers().Script(logged.section('|', 0, 0), ListenerAnswers::Scripted::GoAwayOwing);
        };
        if (c.refresh) {
            const auto during = QObject::connect(&harness.listener(), &MapListener::commandReceived, goAway);
            link->SendToMRL("GETVERSION");
            ASSERT_TRUE(ListenerHarness::WaitFor([&] { return !link->IsConnected(); }));
            QObject::disconnect(during);
        } else {
            // Out of step: the map is connected afresh first.
            link->DisconnectFromArcmap();
            reconnect();
            harness->ClearLog();
            bool first = true;
            EXPECT_EQ(ask(
                          "RETIRE|5",
                          [&](const QString &logged) {
                              if (std::exchange(first, false))
                                  goAway(logged);
                          },
                          "Link"),
                      0);
            EXPECT_EQ(harness.Heard().size(), 1) << "the question is not sent to a map gone";
            EXPECT_EQ(prompter.texts().size(), 1) << told().toStdString();
            EXPECT_TRUE(told().contains(NotRunning)) << told().toStdString();
        }
        harness->Answers().ClearScripts();
        if (c.kind == Kind::OneQueueRestarted)
            harness->Restart();
        else
            harness->SetRefusing(false);
        // The map takes the close in.
        ASSERT_TRUE(ListenerHarness::WaitFor(
            [&] { return !link->IsConnected() && harness->ConnectionCount() == 0; }));

        prompter.clear();
        reconnect();
        harness->ClearLog();
        const int ranOut = link->WaitsRunOut();
        bool first = true;
        EXPECT_EQ(ask("RETIRE|5",
                      [&](const QString &) {
                          if (std::exchange(first, false))
                              harness->CatchUp();
                      }),
                  1)
            << harness.Heard().join("\n").toStdString();
        EXPECT_EQ(link->WaitsRunOut(), ranOut) << "an answered question waited its whole limit";
        EXPECT_EQ(told(), QString());
        EXPECT_EQ(harness.Heard(), (QStringList{"LOCATE|mark", "RETIRE|5"}));
        harness->Map().Link(5);
    }
}

// A map started again (it forgot what it held, and acknowledges CONNECT),
// which then stalls for a few limits in a row on one queue and catches up:
// the question asked next takes its own answer, not the acknowledgement, an
// old "failed" or an old getting in step's answer.
TEST_F(MapComesBack, AStallOfAFewLimitsAfterARestartHandsNoQuestionAnOldWord)
{
    harness->SetOrder(MapListener::Order::OneQueue);
    harness->SetConnectAnswer("success");
    for (int stalls = 2; stalls <= 4; ++stalls) {
        SCOPED_TRACE(stalls);
        // The map goes away as it takes in a getting in step, and is started again.
        link->DisconnectFromArcmap();
        reconnect();
        bool first = true;
        ask(
            "RETIRE|5",
            [&](const QString &logged) {
                if (std::exchange(first, false))
                    harness->Answers().Script(logged.section('|', 0, 0),
                                              ListenerAnswers::Scripted::GoAwayOwing);
            },
            "Link");
        harness->Answers().ClearScripts();
        harness->Restart();
        reconnect();
        // It stalls: the question's "failed" comes late, and everything after it waits behind.
        harness->Answers().Script("RETIRE", ListenerAnswers::Scripted::LateFailed);
        for (int i = 0; i < stalls; ++i) {
            prompter.clear();
            const int ranOut = link->WaitsRunOut();
            bool heard = false;
            ask("RETIRE|10", [&](const QString &logged) {
                heard = heard || logged == "RETIRE|10";
                if (logged == "RETIRE|10" || harness->HeldAnswers() > 0)
                    link->AdvanceClock(11);
            });
            EXPECT_EQ(link->WaitsRunOut(), ranOut + 1);
            // Parcels to check only when the map heard the question.
            EXPECT_EQ(told(),
                      heard ? MapLink::NotAnsweredText("Retire", {"P-10"}) : MapLink::NotSentText("Retire"));
        }
        harness->Answers().ClearScripts();
        prompter.clear();
        harness->ClearLog();
        const int ranOut = link->WaitsRunOut();
        first = true;
        EXPECT_EQ(ask("VERIFYEDITSTATE",
                      [&](const QString &) {
                          if (std::exchange(first, false))
                              harness->CatchUp();
                      }),
                  5)
            << harness.Heard().join("\n").toStdString();
        EXPECT_EQ(link->WaitsRunOut(), ranOut);
        EXPECT_EQ(told(), QString());
        const QStringList heard = harness.Heard();
        ASSERT_FALSE(heard.isEmpty());
        EXPECT_EQ(heard.mid(heard.size() - 2), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE"}))
            << heard.join("\n").toStdString();
    }
}

// The link queue sends its next "LINK" as each "linked" comes; the clerk asks
// while it runs. The question is sent in its turn (after the "LINK" on its
// way and the getting in step), takes its own answer, and the queue goes on
// after it to its end.
TEST_F(MapComesBack, AQuestionAskedWhileTheLinkQueueRunsIsSentInItsTurn)
{
    for (const int size : {5, 50, 400}) {
        SCOPED_TRACE(size);
        exec("DELETE FROM Parcels WHERE ID >= 2000");
        QList<qint64> queue;
        for (int i = 0; i < size; ++i) {
            exec(QString("INSERT INTO Parcels (ID, PIN, STATUS) VALUES (%1, 'P-%1', NULL)").arg(2000 + i));
            queue << 2000 + i;
        }
        const auto linkMessage = [](qint64 id) { return QString("LINK|%1|-1|-1").arg(id); };
        // The queue as the Link tool keeps it: each "linked" drops its entry
        // (its parcel is recorded linked by then) and sends the first left.
        window.onLinkParcelRecord = [&] {
            while (!queue.isEmpty() && status(int(queue.first())) == "L")
                queue.removeFirst();
            if (!queue.isEmpty())
                link->SendToMRL(linkMessage(queue.first()));
        };
        prompter.clear();
        harness->ClearLog();
        const int ranOut = link->WaitsRunOut();
        link->SendToMRL(linkMessage(2000));
        EXPECT_EQ(ask("RETIRE|5"), 1) << harness.Heard().mid(0, 8).join("\n").toStdString();
        EXPECT_EQ(link->WaitsRunOut(), ranOut) << "the question waited its whole limit";
        ASSERT_TRUE(ListenerHarness::WaitFor([&] { return queue.isEmpty(); }))
            << "the queue did not go on: " << queue.size() << " left";
        EXPECT_EQ(told(), QString());
        QStringList expected{linkMessage(2000), "LOCATE|mark", "RETIRE|5"};
        for (int i = 1; i < size; ++i)
            expected << linkMessage(2000 + i);
        const QStringList heard = harness.Heard();
        EXPECT_EQ(heard.mid(0, 3), expected.mid(0, 3)) << heard.mid(0, 8).join("\n").toStdString();
        EXPECT_EQ(heard, expected) << "heard " << heard.size() << " commands for " << expected.size();
        EXPECT_EQ(linkedCount(), size);
        window.onLinkParcelRecord = nullptr;
        harness->Map().Link(5);
    }
}

// The snake link's wait ran out, then the map went away and refuses: the
// clerk's next question ends the snake, and what waited on it is told that
// the map is not connected, never that it was connected afresh.
TEST_F(MapComesBack, ASnakeEndedByAQuestionOnAMapThatIsGoneIsNotToldConnectedAfresh)
{
    harness->Map().Unlink(5);
    harness->Answers().Script("SNAKELINK", ListenerAnswers::Scripted::Nothing);
    state.linkingModel->setReplyStatus(0);
    guard.start(HangGuardMs);
    const auto during =
        QObject::connect(&harness.listener(), &MapListener::commandReceived, [&](const QString &logged) {
            if (logged.startsWith("SNAKELINK|"))
                link->AdvanceClock(11);
        });
    link->SendToMRLWait("SNAKELINK|5|-1|-1", 10, QString(), "Link By Snake");
    QObject::disconnect(during);
    guard.stop();
    ASSERT_FALSE(link->ConversationEnded());
    harness->SetRefusing(true);
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return !link->IsConnected(); }));
    prompter.clear();
    window.calls.clear();
    EXPECT_EQ(ask("RETIRE|10"), 0);
    EXPECT_EQ(prompter.texts().size(), 1) << told().toStdString();
    EXPECT_TRUE(told().contains(NotRunning)) << told().toStdString();
    EXPECT_TRUE(window.calls.contains("ConversationEndedNotConnected"))
        << window.calls.join("\n").toStdString();
    EXPECT_FALSE(window.calls.contains("ConversationRenewed")) << window.calls.join("\n").toStdString();
}

// The map goes away while the link queue runs: as it takes in a "LINK" with
// nothing asked, by saying "disconnect", or refusing from a question's
// getting in step on. The queue can hear no more on that conversation: it is
// told once that the map is not connected (and tells the clerk what to
// check), the clerk sees one "Not Connected" box for the question, and
// nothing connects again for the queue.
TEST_F(MapComesBack, TheLinkQueueEndsWhenTheMapGoesAwayAndConnectsNoMore)
{
    enum class Away { TakingInLink, SayingDisconnect, DuringAQuestionsStep };
    struct Case {
        const char *name;
        Away away;
    };
    const Case cases[] = {
        {"taking in a LINK", Away::TakingInLink},
        {"saying disconnect", Away::SayingDisconnect},
        {"during a question's getting in step", Away::DuringAQuestionsStep},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool asked = c.away == Away::DuringAQuestionsStep;
        harness->SetRefusing(false);
        harness->SetOrder(MapListener::Order::InOrder);
        if (!link->IsConnected())
            reconnect();
        exec("DELETE FROM Parcels WHERE ID >= 2000");
        QList<qint64> queue;
        for (int i = 0; i < 10; ++i) {
            exec(QString("INSERT INTO Parcels (ID, PIN, STATUS) VALUES (%1, 'P-%1', NULL)").arg(2000 + i));
            queue << 2000 + i;
        }
        window.calls.clear();
        prompter.clear();
        harness->ClearLog();
        // The queue as the Link tool keeps it: it ends when told the map is not connected.
        const auto linkMessage = [](qint64 id) { return QString("LINK|%1|-1|-1").arg(id); };
        window.onLinkParcelRecord = [&] {
            if (window.calls.contains("ConversationEndedNotConnected"))
                queue.clear();
            while (!queue.isEmpty() && status(int(queue.first())) == "L")
                queue.removeFirst();
            if (!queue.isEmpty())
                link->SendToMRL(linkMessage(queue.first()));
        };
        if (c.away == Away::TakingInLink)
            harness->Answers().Script("LINK", ListenerAnswers::Scripted::GoAway, 3);
        if (c.away == Away::SayingDisconnect)
            harness->Answers().Script("LINK", ListenerAnswers::Scripted::Nothing, 3);
        link->SendToMRL(linkMessage(2000));
        ASSERT_TRUE(harness.WaitForLog(3));
        if (c.away == Away::SayingDisconnect) {
            ASSERT_TRUE(harness.WaitForLog(4));
            harness->SetRefusing(true);
            harness->PushDisconnect();
        }
        if (asked) {
            EXPECT_EQ(ask("RETIRE|5",
                          [&](const QString &logged) {
                              if (ListenerHarness::MarkOf(logged) != 0)
                                  harness->Answers().Script("LOCATE", ListenerAnswers::Scripted::GoAway);
                          }),
                      0);
            EXPECT_EQ(prompter.texts().size(), 1) << told().toStdString();
            EXPECT_TRUE(told().contains(NotRunning)) << told().toStdString();
        }
        ASSERT_TRUE(ListenerHarness::WaitFor([&] { return !link->IsConnected(); }));
        const qsizetype heard = harness->Log().size();
        // What the queue had left to do ends without connecting again (a
        // "linked" read before the drop lets the queue go on once the
        // question has ended).
        ListenerHarness::WaitFor([&] {
            return window.calls.contains("ConversationEndedNotConnected") && (!asked || queue.isEmpty());
        });
        harness->Answers().ClearScripts();
        EXPECT_EQ(window.calls.count("ConversationEndedNotConnected"), 1)
            << window.calls.join("\n").toStdString();
        EXPECT_EQ(harness->Log().size(), heard);
        EXPECT_FALSE(link->IsConnected());
        EXPECT_EQ(prompter.texts().size(), asked ? 1 : 0) << told().toStdString();
        window.onLinkParcelRecord = nullptr;
    }
    harness->SetRefusing(false);
}

} // namespace map_comes_back
