// One map question at a time: a wait ends only on its own question's
// answer, and a question asked while another waits is refused before
// anything is sent.

#include "MapLinkFixture.h"

#include "base/text/MapLinkMessage.h"
#include "base/services/MapLinkServices.h"
#include "platform/system/ProgramError.h"

using MapQuestion = MapLinkFixture;

namespace {

// A question whose answer comes after replies meant for something else.
struct StrayCase {
    const char *question;
    const char *replies; // sent, CR LF-separated, once the listener has the question
    long status;         // the reply status the wait leaves
};

} // namespace

TEST_F(MapQuestion, AWaitEndsOnlyOnItsOwnQuestionsAnswer)
{
    const StrayCase cases[] = {
        {"RETIRE|5", "editable\r\nlinked,10\r\nidunlinked,10\r\nsuccess\r\n", 1},
        {"RETIRE|5", "editable\r\nfailed\r\n", 2},
        {"VERIFYEDITSTATE", "success\r\nlinked,10\r\neditable\r\n", 5},
        {"VERIFYEDITSTATE", "success\r\nlinked,10\r\nfailed\r\n", 2}, // the map could not tell
        {"VERIFYEDITSTATE", "success\r\nnoteditable\r\n", 4},
        {"UNLINK|5", "editable\r\nidunlinked,5\r\n", 1},
        {"UPDATE|5", "editable\r\nsuccess\r\n", 1},
    };
    connectToListener();
    for (const StrayCase &c : cases) {
        SCOPED_TRACE(std::string(c.question) + " / " + c.replies);
        const QString question = c.question;
        harness->Answers().Script(question.section('|', 0, 0), ListenerAnswers::Scripted::Nothing);
        const auto during =
            QObject::connect(&harness.listener(), &MapListener::commandReceived, [&](const QString &logged) {
                if (logged == question)
                    harness->SendRaw(c.replies);
            });
        link->SendToMRLWait(question, 10, QString());
        QObject::disconnect(during);
        harness->Answers().ClearScripts();
        EXPECT_EQ(replyStatus(), c.status);
        EXPECT_FALSE(link->ConversationEnded());
        EXPECT_TRUE(link->WaitingQuestion().isEmpty());
    }
}

// Retire's question is under way when a page asks its own: the page's is
// refused before it is sent, naming Retire, and Retire keeps its answer.
TEST_F(MapQuestion, ASecondQuestionIsRefusedNamingTheCommandThatWaits)
{
    connectToListener();
    harness->Map().Link(5);
    QString waitingThen;
    bool refused = false;
    bool mayAsk = true;
    const auto during =
        QObject::connect(&harness.listener(), &MapListener::commandReceived, [&](const QString &logged) {
            if (logged != "RETIRE|5")
                return;
            waitingThen = link->WaitingQuestion();
            mayAsk = link->MayAsk();
            try {
                link->SendToMRLWait(MapLinkMessage::VerifyEditState(), 10, QString(), "Save");
            } catch (const ProgramError &e) {
                refused = e.Number() == ErrorNumber::MapQuestionWaiting &&
                          e.Description() == MapLinkServices::QuestionWaitingText("Retire");
            }
        });
    EXPECT_TRUE(link->SendToMRLWait("RETIRE|5", 10, QString(), "Retire"));
    QObject::disconnect(during);
    EXPECT_EQ(waitingThen, "Retire");
    EXPECT_FALSE(mayAsk);
    EXPECT_TRUE(refused);
    EXPECT_EQ(replyStatus(), 1) << "the retire's own answer";
    EXPECT_EQ(prompter.texts(), QStringList{"\"Retire\" is waiting for the map; try again when it ends."});
    EXPECT_EQ(harness.Heard().mid(1), (QStringList{"LOCATE|mark", "RETIRE|5"}))
        << "the refused question was never sent";
    // Answered, the next question is its own.
    EXPECT_TRUE(link->WaitingQuestion().isEmpty());
    EXPECT_TRUE(link->MayAsk());
    EXPECT_TRUE(link->SendToMRLWait(MapLinkMessage::VerifyEditState(), 10, QString(), "Save"));
    EXPECT_EQ(replyStatus(), 5);
}

// A reply handler that asks once its question is answered (the link
// queue's or the snake link's next step) is no second question: the first
// one waits no more, and each wait keeps its own answer.
TEST_F(MapQuestion, AQuestionAskedAfterTheWaitingOneIsAnsweredGoesOn)
{
    connectToListener();
    long inner = -1;
    window.onLinkParcelRecord = [&] {
        EXPECT_TRUE(link->WaitingQuestion().isEmpty());
        link->SendToMRLWait(MapLinkMessage::VerifyEditState(), 10, QString(), "Link");
        inner = replyStatus();
    };
    link->SendToMRLWait("LINK|5|-1|-1", 10, QString(), "Link");
    EXPECT_EQ(inner, 5);
    EXPECT_EQ(replyStatus(), 1);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(harness.Heard().mid(1), (QStringList{"LOCATE|mark", "LINK|5|-1|-1", "VERIFYEDITSTATE"}));
}

// While the task commit holds the replies, a reply that acts still answers
// the question that waits for it, and acts once the hold ends.
TEST_F(MapQuestion, AHeldReplyAnswersItsQuestionAndActsWhenTheHoldEnds)
{
    connectToListener();
    exec("UPDATE Parcels SET STATUS='L'");
    link->HoldReplies(true);
    EXPECT_TRUE(link->SendToMRLWait("UNLINK|5", 10, QString())); // the map answers "idunlinked,5"
    EXPECT_EQ(replyStatus(), 1);
    EXPECT_EQ(status(5), "L") << "held";
    link->HoldReplies(false);
    EXPECT_EQ(status(5), "");
    EXPECT_FALSE(link->ConversationEnded());
}
