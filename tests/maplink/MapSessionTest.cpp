// A session with a map whose true answers are known, which answers at once,
// twice, late or never, stalls and catches up, goes away (also as it takes
// in a getting in step or the Refresh tool's "GETVERSION", keeping what it
// owes or started again), and says things nobody asked: no question ever
// takes another question's answer. The map
// forgets what it owes when a connection closes, or answers in the order
// asked, or keeps one queue of work across connections, or acknowledges
// CONNECT.

#include "MapLinkFixture.h"

#include <QTimer>

#include <random>

namespace {

// The kind of map the session runs against.
struct MapKind {
    const char *name;
    MapListener::Order order;
    const char *connectAnswer;
};

class MapSession : public MapLinkFixture, public ::testing::WithParamInterface<MapKind> {
protected:
    void SetUp() override
    {
        harness->SetOrder(GetParam().order);
        harness->SetConnectAnswer(GetParam().connectAnswer);
        connectToListener();
        // The link's clock stands still but for the test's moves: a wait runs
        // out when the map has taken its command in and sent nothing for it,
        // whatever the machine's speed. Should a wait hang (a fault), the
        // guard runs it out.
        link->FreezeClock();
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [this] { link->AdvanceClock(100); });
        QObject::connect(&harness.listener(), &MapListener::replySent, [this] { ++repliesSent; });
    }

    // Once the map has handled the command it just took in: if it sent
    // nothing (it holds the answer, has none, or answers only later), the
    // wait of this question still running runs out.
    void runOutIfSilent()
    {
        const int sentBefore = repliesSent;
        QTimer::singleShot(0, &harness.listener(), [this, question = asking, sentBefore] {
            if (repliesSent == sentBefore && asking == question && link->WaitRunning())
                link->AdvanceClock(11);
        });
    }

    QTimer guard;
    int repliesSent = 0;
    int asking = 0; // the question being asked

    // The map's own answer to the question, as it stands now.
    long truth(const QString &message)
    {
        const ListenerMap &map = harness->Map();
        const QString word = message.section('|', 0, 0);
        if (word == "VERIFYEDITSTATE")
            return map.editing ? 5 : 4;
        if (!map.editing)
            return 4;
        if (word == "RETIRE")
            return map.IsLinked(message.section('|', 1, 1).toLongLong()) ? 1 : 2;
        return 1; // "idunlinked" with the question's ids
    }

    // A line the map sends on its own, read and handled before the next
    // question is written.
    void strayLine(const QString &line)
    {
        // After a drop, the map is connected again first.
        if (!link->IsConnected()) {
            const qsizetype logged = harness.Heard().size();
            link->ConnectToArcmap();
            ASSERT_TRUE(ListenerHarness::WaitFor([&] { return harness.Heard().size() > logged; }));
        }
        static int marker = 0;
        const QString version = QString("stray-%1").arg(++marker);
        harness->SendRaw((line + "\r\nversion," + version + "\r\n").toLatin1());
        ASSERT_TRUE(ListenerHarness::WaitFor([&] { return state.linkingModel->SdeVersion() == version; }));
    }
};

enum class Way { Own, Twice, Stalls, Slow, Silent, GoesAway, Stray, GoesAwayAtStep, GoesAwayAtRefresh };

} // namespace

TEST_P(MapSession, NoQuestionEverTakesAnotherQuestionsAnswer)
{
    const int given = qEnvironmentVariableIntValue("MARROWBY_MAP_SESSION_SEED");
    const unsigned seed = given != 0 ? unsigned(given) : 6606u;
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    const auto chance = [&](int percent) { return int(random() % 100) < percent; };
    const QList<qint64> parcels{5, 10, 1024, 1025};
    const QStringList strays{"success",     "failed",       "editable",
                             "noteditable", "idunlinked,5", "pinunlinked,P-10"};

    int asked = 0, answered = 0, wrong = 0;
    bool slowPending = false, owedCatchUp = false;
    QStringList wrongs;
    for (; asked < 80; ++asked) {
        // The map moves on as a clerk at it would.
        harness->Map().editing = !chance(15);
        if (chance(50))
            harness->Map().Link(parcels[random() % parcels.size()]);
        const qint64 parcel = parcels[random() % parcels.size()];
        const int kind = int(random() % 3);
        const QString message = kind == 0   ? QString("VERIFYEDITSTATE")
                                : kind == 1 ? QString("RETIRE|%1").arg(parcel)
                                            : QString("UNLINK|%1").arg(parcel);
        const int roll = int(random() % 100);
        const Way way = roll < 40   ? Way::Own
                        : roll < 55 ? Way::Twice
                        : roll < 70 ? Way::Stalls
                        : roll < 82 ? Way::Slow
                        : roll < 85 ? Way::Silent
                        : roll < 89 ? Way::GoesAway
                        : roll < 93 ? Way::GoesAwayAtStep
                        : roll < 96 ? Way::GoesAwayAtRefresh
                                    : Way::Stray;
        // A map gone comes back as it was, or started again (forgetting
        // what it held).
        const bool restarts = chance(50);
        const auto comeBack = [&] {
            if (restarts)
                harness->Restart();
            else
                harness->SetRefusing(false);
        };
        const bool catchUp = chance(50);
        if (way == Way::Stray)
            strayLine(strays[random() % strays.size()]);
        ASSERT_FALSE(HasFatalFailure());
        using S = ListenerAnswers::Scripted;
        if (way == Way::GoesAwayAtRefresh && link->IsConnected()) {
            // The Refresh tool's "GETVERSION": the map goes away as it takes it in.
            harness->Answers().Script("GETVERSION", S::GoAwayOwing);
            link->SendToMRL("GETVERSION");
            ASSERT_TRUE(ListenerHarness::WaitFor([&] { return !link->IsConnected(); }));
            harness->Answers().ClearScripts();
            comeBack();
        }

        const QString word = message.section('|', 0, 0);
        if (way == Way::Twice)
            harness->Answers().Script(word, S::Twice);
        else if (way == Way::Stalls || way == Way::Slow)
            harness->Answers().Script(word, S::Held);
        else if (way == Way::Silent)
            harness->Answers().Script(word, S::Nothing);
        // A slow map answers within the question's limit half the time.
        const bool slowInTime = chance(50);
        const long expected = truth(message);
        // The map catches up (at once, or slowly) as it takes in the
        // question's first command, whatever it is.
        bool first = true;
        slowPending = false;
        bool wentAway = false;
        const auto during =
            QObject::connect(&harness.listener(), &MapListener::commandReceived, [&](const QString &logged) {
                if (logged.startsWith("CONNECT|"))
                    return;
                // What it held of earlier questions; a slow answer that came
                // late comes as the next question is taken in.
                if (std::exchange(first, false) && (catchUp || std::exchange(owedCatchUp, false)))
                    harness->CatchUp();
                if (logged == message && way == Way::Slow && slowInTime) {
                    // Later, yet within the question's limit.
                    slowPending = true;
                    QTimer::singleShot(0, &harness.listener(), [&slowPending, this] {
                        if (std::exchange(slowPending, false))
                            harness->CatchUp();
                    });
                    return;
                }
                if (logged == message && way == Way::Slow)
                    owedCatchUp = true;
                if (logged == message && way == Way::GoesAway)
                    QTimer::singleShot(0, &harness.listener(), [this] { harness->DropConnections(); });
                // A getting in step's command: the map goes away as it takes it in.
                if (way == Way::GoesAwayAtStep && ListenerHarness::MarkOf(logged) != 0 && !wentAway) {
                    wentAway = true;
                    harness->Answers().Script("LOCATE", S::GoAwayOwing);
                }
                runOutIfSilent();
            });
        state.linkingModel->setReplyStatus(0);
        guard.start(HangGuardMs);
        asking = asked;
        link->SendToMRLWait(message, 10, QString(), QString("Question %1").arg(asked));
        asking = -1;
        guard.stop();
        slowPending = false;
        QObject::disconnect(during);
        harness->Answers().ClearScripts();
        if (wentAway)
            comeBack();
        const long took = replyStatus();
        if (took != 0 && took != expected) {
            ++wrong;
            wrongs << QString("%1 took %2, its own answer %3").arg(message).arg(took).arg(expected);
        }
        answered += took != 0;
    }
    EXPECT_EQ(wrong, 0) << wrongs.join("\n").toStdString();
    EXPECT_GE(answered, asked / 4) << "the session answered too little to tell: " << answered << " of "
                                   << asked;
}

INSTANTIATE_TEST_SUITE_P(
    Maps, MapSession,
    ::testing::Values(MapKind{"Forgets", MapListener::Order::AsAnswered, ""},
                      MapKind{"InOrder", MapListener::Order::InOrder, ""},
                      MapKind{"OneQueue", MapListener::Order::OneQueue, ""},
                      MapKind{"AcknowledgesConnect", MapListener::Order::AsAnswered, "success"},
                      MapKind{"OneQueueAcknowledgesConnect", MapListener::Order::OneQueue, "failed"}),
    [](const auto &info) { return std::string(info.param.name); });
