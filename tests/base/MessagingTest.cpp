/*
 * Checks the caption, kind and order of what modMessaging shows, by reading back what the scripted
 * prompter of a bare program state recorded.
 */
#include "base/state/ProgramState.h"
#include "BareProgramState.h"
#include "ScriptedPrompter.h"
#include "base/errors/modMessaging.h"

#include <gtest/gtest.h>

TEST(Messaging, EmptyCaptionMeansTheProductTitleAndErrorsGoToTheErrorReport)
{
    BareProgramState bare;
    ScriptedPrompter &prompter = bare.prompter;
    ProgramState &state = bare.state;

    // The answer has to be planned before AskYesNo asks for it.
    prompter.planYesNo(true);
    EXPECT_TRUE(modMessaging::AskYesNo(state, "Go on?"));
    modMessaging::ShowInfo(state, "Told", "Confirm Delete");
    modMessaging::ShowError(state, "Error: 5", false);

    // A wrong count ends the test here, before the indexing below could run past the list.
    ASSERT_EQ(prompter.shown().size(), 3);
    EXPECT_EQ(prompter.shown()[0].caption.toStdString(), "Marrowby Administrator");
    EXPECT_EQ(prompter.shown()[1].caption.toStdString(), "Confirm Delete");
    EXPECT_EQ(prompter.shown()[2].kind, ScriptedPrompter::Kind::ErrorReport);
    EXPECT_EQ(prompter.shown()[2].caption.toStdString(), "Marrowby Administrator");
    EXPECT_EQ(prompter.shown()[2].text.toStdString(), "Error: 5");
}
