// Every box the prompter shows waits for the clerk under the ordinary
// pointer, whatever pointers the command that shows it has set; they come
// back, in their order, once the box is answered.

#include "ScriptedPrompter.h"

#include "platform/ui/WaitCursor.h"

#include <QCursor>
#include <QDialog>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

std::optional<Qt::CursorShape> pointerNow()
{
    const QCursor *pointer = QGuiApplication::overrideCursor();
    return pointer ? std::optional(pointer->shape()) : std::nullopt;
}

// Each kind of box that waits for the clerk.
const struct {
    const char *name;
    std::function<void(Prompter &)> show;
} kBoxes[] = {
    {"message",
     [](Prompter &p) { p.showMessage(MessageIcon::Information, "c", "Parcel retired successfully."); }},
    {"question", [](Prompter &p) { p.askYesNo("c", "Are you sure?"); }},
    {"question with cancel", [](Prompter &p) { p.askYesNoCancel("c", "Save the changes?"); }},
    {"error report", [](Prompter &p) { p.showErrorReport("c", "Error: 1"); }},
    {"text",
     [](Prompter &p) {
         bool ok = false;
         p.askText("c", "Name", QString(), &ok);
     }},
    {"open file", [](Prompter &p) { p.openFileName(nullptr, "c", QString(), "*.*"); }},
    {"save file", [](Prompter &p) { p.saveFileName(nullptr, "c", QString(), "*.*"); }},
    {"dialog",
     [](Prompter &p) {
         QDialog dialog;
         p.execDialog(&dialog);
     }},
};

} // namespace

TEST(PrompterPointer, EachBoxShowsTheOrdinaryPointerAndTheCommandsPointersComeBackAfterIt)
{
    for (const auto &box : kBoxes) {
        SCOPED_TRACE(box.name);
        ScriptedPrompter prompter;
        std::optional<Qt::CursorShape> whileShown = Qt::BlankCursor;
        prompter.whileShown = [&](const ScriptedPrompter::Shown &) { whileShown = pointerNow(); };
        {
            const WaitCursor command;
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
            box.show(prompter);
            EXPECT_EQ(whileShown, std::nullopt);
            ASSERT_EQ(prompter.shown().size(), 1);
            EXPECT_EQ(prompter.shown()[0].pointer, std::nullopt);
            // The command goes on working: its pointers are back, in order.
            EXPECT_EQ(pointerNow(), Qt::BusyCursor);
            QGuiApplication::restoreOverrideCursor();
            EXPECT_EQ(pointerNow(), Qt::WaitCursor);
        }
        EXPECT_EQ(pointerNow(), std::nullopt);
        EXPECT_TRUE(prompter.takeShownUnderProgramPointer().isEmpty());
    }
}

TEST(PrompterPointer, WorkAndBoxesWhileABoxStandsLeaveThePointersAsTheyWere)
{
    ScriptedPrompter prompter;
    QList<std::optional<Qt::CursorShape>> seen;
    int depth = 0;
    prompter.whileShown = [&](const ScriptedPrompter::Shown &) {
        seen << pointerNow();
        if (++depth > 1)
            return;
        // The clerk starts other work while the question stands; it shows a
        // box of its own.
        const WaitCursor work;
        seen << pointerNow();
        prompter.showMessage(MessageIcon::Information, "c", "Done.");
        seen << pointerNow();
    };
    {
        const WaitCursor command;
        prompter.askYesNo("c", "Go on?");
        EXPECT_EQ(pointerNow(), Qt::WaitCursor);
    }
    EXPECT_EQ(pointerNow(), std::nullopt);
    EXPECT_EQ(seen, (QList<std::optional<Qt::CursorShape>>{std::nullopt, Qt::WaitCursor, std::nullopt,
                                                           Qt::WaitCursor}));
}

TEST(PrompterPointer, ABoxStandingBesideTheWorkIsNoBoxThatWaits)
{
    ScriptedPrompter prompter;
    const WaitCursor command;
    prompter.showMessageModeless(MessageIcon::Warning, "c", "The map did not answer.");
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].pointer, Qt::WaitCursor) << "the program goes on while it stands";
    EXPECT_TRUE(prompter.takeShownUnderProgramPointer().isEmpty());
}
