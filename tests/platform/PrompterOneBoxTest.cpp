// One box at a time: a box that would not wait for the clerk, asked for while
// another box or question stands, is shown once the last one standing is
// answered, in the order asked; with none standing it is shown at once.

#include "ScriptedPrompter.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// Each kind of box that stands until the clerk answers it.
const struct {
    const char *name;
    std::function<void(Prompter &)> show;
} kStanding[] = {
    {"message",
     [](Prompter &p) { p.showMessage(MessageIcon::Information, "c", "Parcel retired successfully."); }},
    {"question", [](Prompter &p) { p.askYesNo("c", "Are you sure?"); }},
    {"question with cancel", [](Prompter &p) { p.askYesNoCancel("c", "Continue?"); }},
    {"save question", [](Prompter &p) { p.askSaveDiscardCancel("c", "Save the changes to parcel 5?"); }},
    {"error report", [](Prompter &p) { p.showErrorReport("c", "Error: 1"); }},
    {"dialog",
     [](Prompter &p) {
         QDialog dialog;
         p.execDialog(&dialog);
     }},
};

} // namespace

TEST(PrompterOneBox, ABoxAskedForWhileAnotherStandsIsShownOnceItIsAnswered)
{
    for (const auto &standing : kStanding) {
        SCOPED_TRACE(standing.name);
        ScriptedPrompter prompter;
        qsizetype shownWhileStanding = -1;
        bool asked = false;
        prompter.whileShown = [&](const ScriptedPrompter::Shown &) {
            if (std::exchange(asked, true))
                return;
            const qsizetype before = prompter.shown().size();
            prompter.showMessageModeless(MessageIcon::Information, "c", "The map linked lot 9.");
            prompter.showErrorReportModeless("c", "The map failed.");
            shownWhileStanding = prompter.shown().size() - before;
        };
        standing.show(prompter);
        EXPECT_EQ(shownWhileStanding, 0);
        const QStringList texts = prompter.texts();
        ASSERT_GE(texts.size(), 2);
        EXPECT_EQ(texts.mid(texts.size() - 2), QStringList({"The map linked lot 9.", "The map failed."}));
        EXPECT_EQ(prompter.shown().last().kind, ScriptedPrompter::Kind::ErrorReport);
    }
}

TEST(PrompterOneBox, WithNoBoxStandingABoxIsShownAtOnce)
{
    ScriptedPrompter prompter;
    prompter.showMessageModeless(MessageIcon::Warning, "c", "The map did not answer.");
    EXPECT_EQ(prompter.texts(), QStringList{"The map did not answer."});
    // A box answered before: nothing held comes after the next one.
    prompter.showMessage(MessageIcon::Information, "c", "Done.");
    EXPECT_EQ(prompter.texts(), QStringList({"The map did not answer.", "Done."}));
}
