// A question answered within its wait, in any form its command's answers
// take, owes nothing. One whose wait ran out may still be answered: the
// late answer ends no other question's wait, is taken out of what is owed,
// and leaves the next command its own answer. The listener answers in turn:
// once it answers a later question, an earlier one still owed will not be
// answered. Where the replies cannot tell the late answer from the waiting
// question's, the waiting command says its answer is uncertain.

#include "MapLinkFixture.h"

#include <QTimer>

#include <algorithm>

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
    void runOut(const QString &message, int limit = 10)
    {
        const int owed = link->OwedReplies();
        harness->Answers().Script(message.section('|', 0, 0), ListenerAnswers::Scripted::Nothing);
        const auto received =
            QObject::connect(&harness.listener(), &MapListener::commandReceived, [&](const QString &logged) {
                if (logged == message)
                    link->AdvanceClock(limit + 1);
            });
        link->SendToMRLWait(message, limit, QString());
        QObject::disconnect(received);
        harness->Answers().ClearScripts();
        EXPECT_EQ(replyStatus(), 0);
        ASSERT_EQ(link->OwedReplies(), owed + 1);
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

    // The map's own answer to each command of every kind, one after the
    // other from the first one given: none uncertain, nothing owed after
    // them.
    void expectOwnAnswers(const char *after, const char *first = "VERIFYEDITSTATE")
    {
        struct Asked {
            const char *message;
            long status;
        };
        const Asked commands[] = {
            {"VERIFYEDITSTATE", 5}, {"RETIRE|1", 1},  {"UPDATE|1", 1},
            {"BUILDGEOPARCELS", 0}, {"UNLINK|10", 1}, {"RETIRE|99", 2}, // nothing drawn; not on the map
        };
        harness->Map().Link(1);
        harness->Map().Link(10);
        const auto start = std::find_if(std::begin(commands), std::end(commands),
                                        [first](const Asked &a) { return QString(a.message) == first; });
        QList<Asked> inTurn(start, std::end(commands));
        inTurn.append(QList<Asked>(std::begin(commands), start));
        for (const Asked &asked : inTurn) {
            SCOPED_TRACE(std::string(after) + ", then " + asked.message);
            prompter.clear();
            EXPECT_EQ(ask(asked.message), asked.status);
            EXPECT_EQ(uncertainTexts(), 0) << prompter.texts().join("\n").toStdString();
        }
        EXPECT_EQ(link->OwedReplies(), 0);
    }

    int uncertainTexts() const { return int(prompter.texts().filter(" is uncertain: a late answer").size()); }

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
        // Nothing follows it: the map has answered the repeated question, the
        // first one's answer never coming. The map retired parcel 10 and
        // updated its parcel; the clerk is told it was not seen for sure.
        {"RETIRE|5", "RETIRE|10", "success", nullptr, 1, true},
        {"UPDATE|5", "UPDATE|10", "success", nullptr, 1, true},
        {"RETIRE|5", "RETIRE|10", "failed", nullptr, 2, true},
        {"VERIFYEDITSTATE", "VERIFYEDITSTATE", "editable", nullptr, 5, true},
        {"BUILDGEOPARCELS", "BUILDGEOPARCELS", "selectedgeoparcels,NOSELECTION||Nothing drawn.", nullptr, 0,
         false},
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
        EXPECT_EQ(link->OwedReplies(), 0) << "no late answer is owed any more";
        receiveHandled(QString()); // an answer after the one that ended the wait answers nobody
        EXPECT_EQ(prompter.texts().count(Uncertain.arg("Repeated")), c.uncertain ? 1 : 0)
            << prompter.texts().join("\n").toStdString();
    }
}

// The reply names parcels only the waiting question names: it is the
// waiting question's own, and the map, answering it, has passed the
// timed-out one, which owes no more.
TEST_F(LateAnswer, AReplyNamingOnlyTheWaitingQuestionsParcelsIsItsOwn)
{
    runOut("UNLINK|5");
    EXPECT_EQ(askAnswered("UNLINK|10", "pinunlinked,P-10\r\n"), 1);
    EXPECT_EQ(link->OwedReplies(), 0);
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

// Every answer its command can give ends a question's wait, also one that
// sets no reply status (Add New with nothing drawn, or without an edit
// session; an edit state the map could not tell): the question owes
// nothing, and every command after it gets the map's own answer.
TEST_F(LateAnswer, EveryFormOfAnAnswerWithinTheWaitLeavesNothingOwed)
{
    struct Form {
        const char *question;
        const char *answer; // none: the listener's own
        bool editing;
        long status;
    };
    const Form forms[] = {
        {"BUILDGEOPARCELS", nullptr, true, 0},  // "selectedgeoparcels,NOSELECTION||..."
        {"BUILDGEOPARCELS", nullptr, false, 0}, // "selectedgeoparcels,FAILED||..."
        {"BUILDGEOPARCELS", "selectedgeoparcels,PENDING||Later.", true, 0},
        {"VERIFYEDITSTATE", "failed", true, 2},
        {"VERIFYEDITSTATE", nullptr, false, 4},
        {"UNLINK|5", "noteditable", true, 4},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(std::string(f.question) + " / " + (f.answer ? f.answer : "its own answer"));
        harness->Map().editing = f.editing;
        EXPECT_EQ(f.answer ? askAnswered(f.question, QString(f.answer) + "\r\n") : ask(f.question), f.status);
        EXPECT_EQ(link->OwedReplies(), 0);
        harness->Map().editing = true;
        expectOwnAnswers(f.question);
    }
}

// The map never answers a question. Every command after it gets its own
// answer: the map answering a later question in a way the debt cannot be
// answered shows it has moved on (every command here but the edit state's
// check starts with that check; a reply that could be either is the
// repeated question's when nothing follows it, above).
TEST_F(LateAnswer, AQuestionNeverAnsweredMakesNoLaterCommandUncertain)
{
    for (const char *never : {"BUILDGEOPARCELS", "RETIRE|5", "UNLINK|5", "UPDATE|5", "CTGEOLINK|55,5|-1|-1",
                              "SNAKELINK|5|-1|-1", "VERIFYEDITSTATE"}) {
        SCOPED_TRACE(never);
        runOut(never);
        expectOwnAnswers(never, QString(never) == "VERIFYEDITSTATE" ? "RETIRE|1" : "VERIFYEDITSTATE");
    }
}

// One reply naming the parcels of two debts pays each of them.
TEST_F(LateAnswer, AReplyNamingTheParcelsOfTwoDebtsPaysBoth)
{
    for (const char *late : {"idunlinked,5,10", "pinunlinked,P-10,P-5"}) {
        SCOPED_TRACE(late);
        runOut("UNLINK|5", 30); // still owed when the second one runs out
        runOut("UNLINK|10");
        receiveHandled(QString(late) + "\r\n");
        EXPECT_EQ(link->OwedReplies(), 0);
        harness->Map().Link(1);
        EXPECT_EQ(ask("RETIRE|1"), 1);
        EXPECT_EQ(uncertainTexts(), 0) << prompter.texts().join("\n").toStdString();
    }
}

// A debt the map does not pay within its own limit once more ends.
TEST_F(LateAnswer, ADebtEndsOnceItsOwnLimitHasPassedAgain)
{
    runOut("RETIRE|5");
    link->AdvanceClock(9);
    EXPECT_EQ(link->OwedReplies(), 1);
    link->AdvanceClock(2);
    EXPECT_EQ(link->OwedReplies(), 0);
    harness->Map().Link(1);
    EXPECT_EQ(ask("RETIRE|1"), 1);
    EXPECT_EQ(uncertainTexts(), 0) << prompter.texts().join("\n").toStdString();
}
