// Maps that misbehave in ways the other map tests leave out: a "version"
// nobody asked for, a map that takes the connection and never reads, or
// closes it right after CONNECT, one that answers with two words, a flood of
// "version" lines and a very long one, the Refresh tool's "GETVERSION"
// while a question waits. No question takes another's answer, the clerk is
// held no longer than the question's limit, and is told once.

#include "MapLinkFixture.h"
#include "SilenceClock.h"

#include <QTcpServer>
#include <QTimer>

// Named: the suite's files are compiled together.
namespace misbehaving_map {

const QString NotRunning = "Listener does not appear to be running inside of ArcMap";

class MisbehavingMap : public MapLinkFixture {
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

    // Asks; `onReceipt` runs as the listener takes in each command but
    // CONNECT. Should a wait hang (a fault), the guard runs it out.
    long ask(const QString &message, const std::function<void(const QString &)> &onReceipt = {},
             const QString &command = "Retire", const QString &notEditable = QString())
    {
        const auto during =
            QObject::connect(&harness.listener(), &MapListener::commandReceived, [&](const QString &logged) {
                if (!logged.startsWith("CONNECT|") && onReceipt)
                    onReceipt(logged);
            });
        guard.start(HangGuardMs);
        state.linkingModel->setReplyStatus(0);
        link->SendToMRLWait(message, 10, notEditable, command);
        guard.stop();
        QObject::disconnect(during);
        return replyStatus();
    }

    // A question the map holds; its wait runs out at once.
    void stall(const QString &message)
    {
        harness->Answers().Script(message.section('|', 0, 0), ListenerAnswers::Scripted::Held);
        ask(message, [&](const QString &logged) {
            if (logged == message)
                link->AdvanceClock(11);
        });
        harness->Answers().ClearScripts();
    }

    void settle()
    {
        ListenerHarness::WaitFor([] { return false; }, 100);
    }

    QString told() const { return prompter.texts().join("\n"); }

    // A fresh connection, its CONNECT heard; the log starts after it.
    void reconnect()
    {
        link->DisconnectFromArcmap();
        harness->ClearLog();
        connectToListener();
        harness->ClearLog();
    }

    QTimer guard;
};

// A "version" nobody asked for, read while a question waits, answers
// nothing, and a held "failed" read before the next getting in step's
// "located" answers nobody either.
TEST_F(MisbehavingMap, AVersionNobodyAskedForAnswersNothingAndPaysNothingAhead)
{
    harness->SetOrder(MapListener::Order::OneQueue);
    harness->Answers().Script("RETIRE", ListenerAnswers::Scripted::Nothing);
    EXPECT_EQ(ask("RETIRE|5",
                  [&](const QString &logged) {
                      if (logged == "RETIRE|5")
                          harness->SendRaw("version,unasked\r\nsuccess\r\n");
                  }),
              1);
    harness->Answers().ClearScripts();
    EXPECT_EQ(state.linkingModel->SdeVersion(), "unasked");
    EXPECT_TRUE(prompter.texts().isEmpty()) << told().toStdString();
    // A stall, then the held "failed" comes before the next "version".
    stall("RETIRE|99");
    prompter.clear();
    EXPECT_EQ(ask("RETIRE|10",
                  [&, first = true](const QString &) mutable {
                      if (std::exchange(first, false))
                          harness->CatchUp();
                  }),
              1);
    EXPECT_TRUE(prompter.texts().isEmpty()) << told().toStdString();
}

// A map that takes the connection and never reads: the question is not
// sent, the clerk is held one limit and told once; so again next time.
TEST_F(MisbehavingMap, AMapThatNeverReadsHoldsTheClerkOneLimitAndIsToldOnce)
{
    QTcpServer deaf;
    ASSERT_TRUE(deaf.listen(QHostAddress::LocalHost));
    qputenv("MARROWBY_MAPLINK_PORT", QByteArray::number(deaf.serverPort()));
    link->DisconnectFromArcmap();
    SilenceClock clock(*link);
    for (const char *message : {"RETIRE|5", "RETIRE|10"}) {
        SCOPED_TRACE(message);
        prompter.clear();
        // Once the question's wait runs, its clock runs it out.
        QTimer waiting;
        waiting.setInterval(0);
        QObject::connect(&waiting, &QTimer::timeout, [&] {
            if (!link->WaitRunning())
                return;
            waiting.stop();
            clock.RunOutNextWait();
        });
        waiting.start();
        EXPECT_EQ(ask(message), 0);
        clock.Stop();
        EXPECT_LE(clock.Seconds().last(), 12);
        // It never had the question: no parcel to check.
        EXPECT_EQ(prompter.texts(), QStringList{MapLink::NotSentText("Retire")}) << told().toStdString();
    }
    qputenv("MARROWBY_MAPLINK_PORT", QByteArray::number(harness.port()));
}

// A question whose getting in step ran out was never sent: the clerk is told
// so, and to check parcels on the map only when the map heard the question.
TEST_F(MisbehavingMap, OnlyAQuestionTheMapHeardNamesParcelsToCheck)
{
    struct Case {
        const char *silent; // the command the map leaves unanswered
        QStringList heard;
        QString told;
    };
    const QList<Case> cases{
        {"LOCATE", {"LOCATE|mark"}, MapLink::NotSentText("Retire")},
        {"RETIRE", {"LOCATE|mark", "RETIRE|5"}, MapLink::NotAnsweredText("Retire", {"P-5"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.silent);
        reconnect();
        prompter.clear();
        harness->Answers().Script(c.silent, ListenerAnswers::Scripted::Nothing);
        const int ranOut = link->WaitsRunOut();
        EXPECT_EQ(ask("RETIRE|5",
                      [&](const QString &logged) {
                          if (logged.startsWith(QString(c.silent) + "|"))
                              link->AdvanceClock(11);
                      }),
                  0);
        harness->Answers().ClearScripts();
        EXPECT_EQ(link->WaitsRunOut(), ranOut + 1);
        EXPECT_EQ(harness.Heard(), c.heard);
        EXPECT_EQ(prompter.texts(), QStringList{c.told}) << told().toStdString();
        settle();
    }
}

// A map that answers the getting in step's "LOCATE" of a mark no parcel has
// as found ("located" with no list, or an empty one): the question is not
// sent, nothing waits for an answer the map already gave, the Locate tool's
// handler does not run for it, and the clerk is told once per command that
// the map is out of step. The next question tries again; once the map answers
// the mark as not found, questions are sent and answered. A Locate tool's
// "LOCATE" the map answers at the same time takes its own "located".
TEST_F(MisbehavingMap, AMapThatFindsTheMarkIsToldOutOfStepAtOnce)
{
    struct Case {
        const char *name;
        MapListener::Order order;
        QByteArray found;
        bool locateTool;
    };
    const QList<Case> cases{
        {"bare word, as answered", MapListener::Order::AsAnswered, "located\r\n", false},
        {"empty list, as answered", MapListener::Order::AsAnswered, "located,\r\n", false},
        {"empty list, one queue", MapListener::Order::OneQueue, "located,\r\n", false},
        {"with the Locate tool's, in order", MapListener::Order::InOrder, "located,\r\n", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        harness->SetOrder(c.order);
        reconnect();
        harness->Answers().Script("LOCATE", ListenerAnswers::Scripted::Nothing);
        window.operation.clear();
        if (c.locateTool)
            link->SendToMRL("LOCATE|5");
        // The Locate tool's answer comes just before the first mark's.
        bool toolOwed = c.locateTool;
        const auto findsTheMark = [&](const QString &logged) {
            if (ListenerHarness::MarkOf(logged) != 0)
                harness->SendRaw((std::exchange(toolOwed, false) ? QByteArray("located\r\n") : QByteArray()) +
                                 c.found);
        };
        for (const char *command : {"Retire", "Save"}) {
            SCOPED_TRACE(command);
            prompter.clear();
            const int ranOut = link->WaitsRunOut();
            EXPECT_EQ(ask("RETIRE|5", findsTheMark, command), 0);
            EXPECT_EQ(link->WaitsRunOut(), ranOut) << "a wait ran to its limit";
            EXPECT_EQ(prompter.texts(), QStringList{MapLink::OutOfStepText(command)}) << told().toStdString();
            // Its later questions are not sent.
            EXPECT_EQ(ask("RETIRE|10", findsTheMark, command), 0);
            EXPECT_EQ(prompter.texts().size(), 1) << told().toStdString();
            settle();
        }
        QStringList heard = c.locateTool ? QStringList{"LOCATE|5"} : QStringList{};
        heard << "LOCATE|mark"
              << "LOCATE|mark";
        EXPECT_EQ(harness.Heard(), heard) << harness.Heard().join("\n").toStdString();
        EXPECT_EQ(window.operation, c.locateTool ? "Parcels successfully located." : "");
        // The map mended: it answers the mark as not found.
        harness->Answers().ClearScripts();
        harness->ClearLog();
        prompter.clear();
        const int ranOut = link->WaitsRunOut();
        EXPECT_EQ(ask("RETIRE|5"), 1);
        EXPECT_EQ(link->WaitsRunOut(), ranOut);
        EXPECT_EQ(harness.Heard(), (QStringList{"LOCATE|mark", "RETIRE|5"}));
        EXPECT_TRUE(prompter.texts().isEmpty()) << told().toStdString();
        harness->Map().Link(5);
        settle();
    }
}

// A map that closes the connection as soon as it has CONNECT: one "Not
// Connected" box, nothing asked.
TEST_F(MisbehavingMap, AMapThatClosesRightAfterConnectIsToldOnce)
{
    QTcpServer rude;
    ASSERT_TRUE(rude.listen(QHostAddress::LocalHost));
    QObject::connect(&rude, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = rude.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            socket->disconnectFromHost();
        });
    });
    qputenv("MARROWBY_MAPLINK_PORT", QByteArray::number(rude.serverPort()));
    link->DisconnectFromArcmap();
    bool guardRan = false;
    QObject::connect(&guard, &QTimer::timeout, [&guardRan] { guardRan = true; });
    for (const char *message : {"RETIRE|5", "RETIRE|10"}) {
        SCOPED_TRACE(message);
        prompter.clear();
        EXPECT_EQ(ask(message), 0);
        // The link's clock stands still: the wait ended as the map closed,
        // not at its limit.
        EXPECT_FALSE(guardRan) << "the wait ran to its guard";
        EXPECT_EQ(prompter.texts().size(), 1) << told().toStdString();
        EXPECT_TRUE(told().contains(NotRunning)) << told().toStdString();
        settle();
    }
    qputenv("MARROWBY_MAPLINK_PORT", QByteArray::number(harness.port()));
}

// A map that answers each command with two contradicting words in one
// piece of text: each question takes the first, the second answers nobody.
TEST_F(MisbehavingMap, TwoWordsInOnePieceAnswerOnlyTheQuestionOnce)
{
    const QList<std::pair<const char *, long>> cases{
        {"RETIRE|5", 1}, {"VERIFYEDITSTATE", 5}, {"RETIRE|10", 2}};
    for (const auto &[message, status] : cases) {
        SCOPED_TRACE(message);
        const QString word = QString(message).section('|', 0, 0);
        harness->Answers().Script(word, ListenerAnswers::Scripted::Nothing);
        const QByteArray both = status == 1   ? "success\r\nfailed\r\n"
                                : status == 5 ? "editable\r\nnoteditable\r\n"
                                              : "failed\r\nsuccess\r\n";
        EXPECT_EQ(ask(message,
                      [&](const QString &logged) {
                          if (logged == message)
                              harness->SendRaw(both);
                      }),
                  status);
        harness->Answers().ClearScripts();
        settle();
    }
    EXPECT_TRUE(prompter.texts().isEmpty()) << told().toStdString();
}

// A flood of "version" lines before the answer: the answer is taken, soon.
TEST_F(MisbehavingMap, AFloodOfVersionsHoldsNoAnswerBack)
{
    harness->Answers().Script("RETIRE", ListenerAnswers::Scripted::Nothing);
    QByteArray flood;
    for (int i = 0; i < 50000; ++i)
        flood += "version,v" + QByteArray::number(i) + "\r\n";
    // The link's clock stands still, so the answer is taken whatever the
    // flood costs; bench_costs times it (BM_FloodOfVersions).
    bool guardRan = false;
    QObject::connect(&guard, &QTimer::timeout, [&guardRan] { guardRan = true; });
    const int runOut = link->WaitsRunOut();
    EXPECT_EQ(ask("RETIRE|5",
                  [&](const QString &logged) {
                      if (logged == "RETIRE|5")
                          harness->SendRaw(flood + "success\r\n");
                  }),
              1);
    EXPECT_FALSE(guardRan) << "the wait ran to its guard";
    EXPECT_EQ(link->WaitsRunOut(), runOut);
    harness->Answers().ClearScripts();
    EXPECT_TRUE(prompter.texts().isEmpty()) << told().toStdString();
    settle();
    EXPECT_EQ(state.linkingModel->SdeVersion(), "v49999");
}

// A "version" of ten million characters while the link gets in step.
TEST_F(MisbehavingMap, AVeryLongVersionIsKeptWholeAndShownShort)
{
    stall("RETIRE|99");
    prompter.clear();
    // The Refresh tool's "version", said as the map takes in the getting in step.
    EXPECT_EQ(ask("RETIRE|5",
                  [&, first = true](const QString &) mutable {
                      if (std::exchange(first, false))
                          harness->SendRaw("version," + QByteArray(10'000'000, 'v') + "\r\n");
                  }),
              1);
    EXPECT_TRUE(prompter.texts().isEmpty()) << told().toStdString();
    EXPECT_EQ(state.linkingModel->SdeVersion().size(), 10'000'000);
    EXPECT_LE(window.caption.size(), 400);
}

// The Refresh tool's "GETVERSION" sent while a question waits, and one the
// map never answers: neither holds a later question, which takes its own
// answer at once.
TEST_F(MisbehavingMap, TheRefreshToolsVersionAnswersNoQuestion)
{
    harness->SetOrder(MapListener::Order::OneQueue);
    harness->Answers().Script("RETIRE", ListenerAnswers::Scripted::Held);
    EXPECT_EQ(ask("RETIRE|5",
                  [&](const QString &logged) {
                      if (logged == "RETIRE|5")
                          QTimer::singleShot(0, [&] {
                              link->SendToMRL("GETVERSION");
                              harness->CatchUp();
                          });
                  }),
              1);
    harness->Answers().ClearScripts();
    settle();
    EXPECT_TRUE(prompter.texts().isEmpty()) << told().toStdString();
    // The Refresh tool's next "GETVERSION" goes unanswered; a stall follows.
    harness->Answers().Script("GETVERSION", ListenerAnswers::Scripted::Nothing);
    link->SendToMRL("GETVERSION");
    harness->Answers().ClearScripts();
    stall("RETIRE|99");
    prompter.clear();
    // The version never answered is not waited for: no wait runs out.
    const int ranOut = link->WaitsRunOut();
    EXPECT_EQ(ask("RETIRE|10",
                  [&, first = true](const QString &) mutable {
                      if (std::exchange(first, false))
                          harness->CatchUp();
                  }),
              1);
    EXPECT_EQ(link->WaitsRunOut(), ranOut);
    EXPECT_TRUE(prompter.texts().isEmpty()) << told().toStdString();
    harness->Map().Link(10);
    EXPECT_EQ(ask("RETIRE|10"), 1);
    EXPECT_TRUE(prompter.texts().isEmpty()) << told().toStdString();
}

// The snake link's wait ran out and the clerk starts the snake again; the
// map gives up the old snake ("noteditable") as it takes the new one's
// getting in step or, answering as it goes, the new "SNAKELINK" itself. The
// old snake's word answers nothing of the new snake: it takes its own
// "snakelinked", and the clerk is shown no edit-session message.
TEST_F(MisbehavingMap, ASnakeStartedAgainTakesNoWordOfTheOldSnake)
{
    struct Case {
        const char *name;
        MapListener::Order order;
        const char *catchUpAt;
    };
    const QList<Case> cases{
        {"as answered, at the new snake", MapListener::Order::AsAnswered, "SNAKELINK|10|-1|-1"},
        {"as answered, at the getting in step", MapListener::Order::AsAnswered, "LOCATE|mark"},
        {"one queue", MapListener::Order::OneQueue, "LOCATE|mark"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        harness->SetOrder(c.order);
        harness->Map().Unlink(5);
        harness->Map().Unlink(10);
        prompter.clear();
        harness->Answers().Script("SNAKELINK", ListenerAnswers::Scripted::LateNotEditable);
        ask(
            "SNAKELINK|5|-1|-1",
            [&](const QString &logged) {
                if (logged.startsWith("SNAKELINK"))
                    link->AdvanceClock(11);
            },
            "Link By Snake", "EDIT SESSION");
        harness->Answers().ClearScripts();
        EXPECT_TRUE(prompter.texts().isEmpty()) << told().toStdString();
        const long took = ask(
            "SNAKELINK|10|-1|-1",
            [&](const QString &logged) {
                if ((ListenerHarness::MarkOf(logged) != 0 ? QString("LOCATE|mark") : logged) == c.catchUpAt)
                    harness->CatchUp();
            },
            "Link By Snake", "EDIT SESSION");
        EXPECT_EQ(took, 1);
        EXPECT_FALSE(prompter.texts().contains("EDIT SESSION")) << told().toStdString();
        EXPECT_TRUE(harness->Map().IsLinked(10));
        harness->CatchUp();
        settle();
    }
}

// A one-queue map that acknowledges CONNECT with "failed": the link's getting
// in step ran out, and the map then catches up slowly on the next
// connection, the old getting in step's "located" first. It answers no later
// question: the question is written only after the new connection's own
// "located", so CONNECT's acknowledgement answers nobody.
class GivenUpStep : public MisbehavingMap {};

TEST_F(GivenUpStep, AnswersNoLaterQuestion)
{
    harness->SetOrder(MapListener::Order::OneQueue);
    harness->Answers().Script("RETIRE", ListenerAnswers::Scripted::Nothing);
    harness->Answers().Script("LOCATE", ListenerAnswers::Scripted::Nothing, 1);
    QList<qint64> marks;
    QObject::connect(&harness.listener(), &MapListener::commandReceived, [&](const QString &logged) {
        if (logged == "RETIRE|99")
            link->AdvanceClock(11); // the map holds its "failed"
        if (logged == "RETIRE|10")
            harness->SendRaw("success\r\n");
        if (ListenerHarness::MarkOf(logged) == 0)
            return;
        marks << ListenerHarness::MarkOf(logged);
        if (marks.size() == 1)
            return; // answered
        if (marks.size() == 2) {
            link->AdvanceClock(11); // the second getting in step runs out
            return;
        }
        if (marks.size() > 3)
            return;
        // One worker, slowly: the retire's "failed", the first CONNECT's
        // acknowledgement, the second getting in step's "located"; then the
        // third CONNECT's acknowledgement and the third "located"; then
        // RETIRE|10's answer once the map has it.
        const QByteArray second = QByteArray::number(marks[1]), third = QByteArray::number(marks[2]);
        harness->SendRaw("failed\r\nfailed\r\nlocated," + second + "\r\n");
        QTimer::singleShot(100, [&, third] { harness->SendRaw("failed\r\nlocated," + third + "\r\n"); });
    });
    link->SendToMRLWait("RETIRE|99", 10, QString(), "Retire");
    link->SendToMRLWait("RETIRE|5", 10, QString(), "Retire");
    prompter.clear();
    state.linkingModel->setReplyStatus(0);
    guard.start(HangGuardMs);
    link->SendToMRLWait("RETIRE|10", 10, QString(), "Retire");
    EXPECT_EQ(replyStatus(), 1) << harness.Heard().join("\n").toStdString();
    EXPECT_EQ(marks.size(), 3);
}

} // namespace misbehaving_map
