// A question whose wait ran out may still be answered, in any form its
// command's answers take: the late answer ends no other question's wait, is
// taken out of what is owed, and leaves the next command its own answer.
// Where the parcels of the replies cannot tell the late answer from the
// waiting question's, the waiting command says its answer is uncertain.

#include "MapLinkFixture.h"

#include <QTimer>

namespace {

const QString Uncertain = "The map's answer to \"%1\" is uncertain: a late answer to an earlier command came "
                          "while it waited, and the two cannot be told apart. Check the parcels on the map.";

// The first question runs out; its late answer comes, then the repeated
// question's own answer.
struct LateCase {
    const char *first;
    const char *repeated;
    const char *late;
    const char *own; // none: the repeated question's wait runs out once the late answer is taken
    long status;     // the repeated question's answer
    bool uncertain;
};

class LateAnswer : public MapLinkFixture {
protected:
    void SetUp() override
    {
        connectToListener();
        link->FreezeClock();
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [this] { link->AdvanceClock(100); });
    }

    // The listener takes the question in and leaves it unanswered; its wait
    // runs out at once.
    void runOut(const QString &message)
    {
        harness->Answers().Script(message.section('|', 0, 0), ListenerAnswers::Scripted::Nothing);
        const auto received =
            QObject::connect(&harness.listener(), &MapListener::commandReceived, [&](const QString &logged) {
                if (logged == message)
                    link->AdvanceClock(11);
            });
        link->SendToMRLWait(message, 10, QString());
        QObject::disconnect(received);
        harness->Answers().ClearScripts();
        EXPECT_EQ(replyStatus(), 0);
        ASSERT_EQ(link->OwedReplies(), 1);
    }

    // Asks and waits for the answer; should none come (a fault), a guard
    // runs the wait out instead of leaving it waiting on the stopped clock.
    long ask(const QString &message, const QString &command = QString())
    {
        guard.start(20000);
        link->SendToMRLWait(message, 10, QString(), command);
        guard.stop();
        return replyStatus();
    }

    // Asks; the listener answers nothing itself, and the replies come as
    // soon as it has taken the question in.
    long askAnswered(const QString &question, const QString &replies, const QString &command = QString())
    {
        harness->Answers().Script(question.section('|', 0, 0), ListenerAnswers::Scripted::Nothing);
        const auto during =
            QObject::connect(&harness.listener(), &MapListener::commandReceived, [&](const QString &logged) {
                if (logged == question)
                    harness->SendRaw(replies.toLatin1());
            });
        const long answer = ask(question, command);
        QObject::disconnect(during);
        harness->Answers().ClearScripts();
        return answer;
    }

    // Sends the lines and waits until the map link has handled them: a
    // marker reply after them is handled in its turn.
    void receiveHandled(const QString &lines)
    {
        static int marker = 0;
        const QString version = QString("mark-%1").arg(++marker);
        ASSERT_TRUE(receive((lines + "version," + version + "\r\n").toLatin1(),
                            [&] { return state.linkingModel->SdeVersion() == version; }));
    }

    QTimer guard;
};

} // namespace

TEST_F(LateAnswer, ALateAnswerInAnyFormEndsNoWaitOfTheRepeatedQuestion)
{
    const LateCase cases[] = {
        {"UNLINK|5", "UNLINK|10", "idunlinked,5", "failed", 2, false},
        {"UNLINK|5", "UNLINK|10", "pinunlinked,P-5", "failed", 2, false},
        {"SNAKELINK|5|-1|-1", "SNAKELINK|10|-1|-1", "snakelinked,5", "failed", 2, false},
        {"CTGEOLINK|55,5|-1|-1", "CTGEOLINK|56,10|-1|-1", "ctgeolinked,5", "failed", 2, false},
        {"BUILDGEOPARCELS", "BUILDGEOPARCELS", "selectedgeoparcels,FAILED||No edit session.",
         "selectedgeoparcels,SUCCESS||P-9|57|7", 1, false},
        // Replies that name no parcel, or the parcels of both questions.
        {"BUILDGEOPARCELS", "BUILDGEOPARCELS", "selectedgeoparcels,SUCCESS||P-8|56|7", "failed", 2, true},
        {"UNLINK|5", "UNLINK|10", "success", "failed", 2, true},
        {"RETIRE|5", "RETIRE|10", "failed", "success", 1, true},
        {"VERIFYEDITSTATE", "VERIFYEDITSTATE", "editable", "noteditable", 4, true},
        {"UNLINK|5,10", "UNLINK|10", "idunlinked,10", "success", 1, false}, // alike: either way unlinked
        {"RETIRE|5", "RETIRE|10", "success", nullptr, 0, true},
    };
    for (const LateCase &c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.late);
        prompter.clear();
        runOut(c.first);
        QTimer runOut;
        runOut.setInterval(0);
        QObject::connect(&runOut, &QTimer::timeout, [&] {
            if (link->OwedReplies() == 0)
                link->AdvanceClock(11), runOut.stop();
        });
        if (!c.own)
            runOut.start();
        const QString replies = QString(c.late) + "\r\n" + (c.own ? QString(c.own) + "\r\n" : QString());
        EXPECT_EQ(askAnswered(c.repeated, replies, "Repeated"), c.status);
        EXPECT_EQ(link->OwedReplies(), c.own ? 0 : 1) << "no late answer is owed any more";
        if (!c.own)
            link->DisconnectFromArcmap(), connectToListener();
        EXPECT_EQ(prompter.texts().count(Uncertain.arg("Repeated")), c.uncertain ? 1 : 0)
            << prompter.texts().join("\n").toStdString();
    }
}

// The late answer names parcels only the waiting question names: it is the
// waiting question's own, and the timed-out one still owes its answer.
TEST_F(LateAnswer, AReplyNamingOnlyTheWaitingQuestionsParcelsIsItsOwn)
{
    runOut("UNLINK|5");
    EXPECT_EQ(askAnswered("UNLINK|10", "pinunlinked,P-10\r\n"), 1);
    EXPECT_EQ(link->OwedReplies(), 1);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// The late answer comes while nothing waits: it is taken out of what is
// owed, and the next command's own answer is its own.
TEST_F(LateAnswer, ALateAnswerBetweenCommandsLeavesTheNextCommandItsOwnAnswer)
{
    const std::pair<const char *, const char *> cases[] = {
        {"UNLINK|5", "idunlinked,5"},
        {"UNLINK|5", "pinunlinked,P-5"},
        {"SNAKELINK|5|-1|-1", "snakelinked,5"},
        {"CTGEOLINK|55,5|-1|-1", "ctgeolinked,5"},
        {"BUILDGEOPARCELS", "selectedgeoparcels,SUCCESS||P-8|56|7"},
        {"BUILDGEOPARCELS", "selectedgeoparcels,FAILED||No edit session."},
        {"UNLINK|5", "success"},
        {"RETIRE|5", "failed"},
        {"VERIFYEDITSTATE", "noteditable"},
    };
    harness->Map().Link(1);
    for (const auto &[first, late] : cases) {
        SCOPED_TRACE(std::string(first) + " / " + late);
        prompter.clear();
        runOut(first);
        receiveHandled(QString(late) + "\r\n");
        EXPECT_EQ(link->OwedReplies(), 0);
        // The map retires parcel 1 at once and says so.
        harness->Map().Link(1);
        EXPECT_EQ(ask("RETIRE|1"), 1);
        EXPECT_EQ(link->OwedReplies(), 0);
        EXPECT_TRUE(prompter.texts().isEmpty() || QString(late).startsWith("selectedgeoparcels,FAILED"))
            << prompter.texts().join("\n").toStdString();
    }
}

// A late acting answer still does its work: the map did unlink the parcel.
TEST_F(LateAnswer, ALateUnlinkIsRecordedForItsOwnParcels)
{
    exec("UPDATE Parcels SET STATUS='L'");
    runOut("UNLINK|5");
    EXPECT_EQ(askAnswered("UNLINK|10", "idunlinked,5\r\nfailed\r\n"), 2);
    EXPECT_EQ(status(5), "");
    EXPECT_EQ(status(10), "L");
}
