// The stored task the create-task page holds: it hears the writes other
// commands announce on the task or its parcels (not its own), and it knows
// whether the clerk has edited the page since it was read.
#include "taskedit/page/CtHeldTask.h"

#include "base/state/RegisterWrites.h"

#include <gtest/gtest.h>

namespace {

// Builds a two-column grid with one row per pin: the pin in column 0 and a false flag in column 1.
// Separate calls with the same pins give equal contents in distinct grids.
GridArray rowsOf(const QStringList &pins)
{
    GridArray rows(2);
    for (const QString &pin : pins) {
        rows.AppendRows(1);
        rows.SetValue(rows.UpperBound(), 0, pin);
        rows.SetValue(rows.UpperBound(), 1, false);
    }
    return rows;
}

} // namespace

TEST(CtHeldTask, HearsOtherCommandsWritesOfTheTaskOrItsParcels)
{
    RegisterWrites writes;
    int page = 0;
    // The address of page identifies the holder; the same address passed with an announcement
    // marks that write as the page's own.
    CtHeldTask held(&writes, &page);
    int touched = 0;
    QObject::connect(&held, &CtHeldTask::Touched, [&] { ++touched; });
    writes.AnnounceTasks({25}, "Mark As Pending");
    EXPECT_FALSE(held.Changed()) << "nothing is held yet";

    held.Hold(25, {61, 309}, rowsOf({"A", "B"}), QDateTime(QDate(2025, 11, 20), QTime(9, 45)));
    // Three near misses: another task, a parcel outside 61 and 309, and the held task itself but
    // announced with the page's address.
    writes.AnnounceTasks({24}, "Mark As Pending");
    writes.AnnounceParcels({62}, "Save");
    writes.AnnounceTasks({25}, "Delete Task", &page);
    EXPECT_FALSE(held.Changed());
    EXPECT_EQ(touched, 0);

    // One write reaches a held parcel and one the task, so the signal comes twice and the text
    // names both commands in the order announced.
    writes.AnnounceParcels({309}, "Save");
    writes.AnnounceTasks({25}, "Save Task Summary");
    EXPECT_TRUE(held.Changed());
    EXPECT_EQ(touched, 2);
    EXPECT_EQ(held.ChangedText(), "The task 25 was changed by \"Save\", \"Save Task Summary\" meanwhile. "
                                  "Nothing was saved; the page shows the register as it stands now.");

    // Read again: what was heard is forgotten.
    held.Hold(25, {61, 309}, rowsOf({"A", "B"}), QDateTime(QDate(2025, 11, 20), QTime(9, 45)));
    EXPECT_FALSE(held.Changed());
    held.Release();
    // Task 25 was held until the release, so this same number would have counted a moment earlier.
    writes.AnnounceTasks({25}, "Mark As Pending");
    EXPECT_FALSE(held.Changed());
    EXPECT_FALSE(held.IsHeld());
}

TEST(CtHeldTask, TheClerksEditsAreTheRowsTheAttachmentsAndTheDate)
{
    RegisterWrites writes;
    CtHeldTask held(&writes, nullptr);
    const QDateTime read(QDate(2025, 11, 20), QTime(9, 45));
    held.Hold(25, {61}, rowsOf({"A", "B"}), read);
    // The baseline matches in rows, attachment flag and date; each check after it departs from it
    // in one respect only.
    EXPECT_TRUE(held.Unedited(rowsOf({"A", "B"}), false, read));
    EXPECT_FALSE(held.Unedited(rowsOf({"A", "B"}), true, read));
    EXPECT_FALSE(held.Unedited(rowsOf({"A", "B"}), false, read.addSecs(60)));
    EXPECT_FALSE(held.Unedited(rowsOf({"A"}), false, read));
    EXPECT_FALSE(held.Unedited(rowsOf({"A", "C"}), false, read));
    GridArray marked = rowsOf({"A", "B"});
    // The pins stay equal here, so the second row's flag alone makes the page count as edited.
    marked.SetValue(1, 1, true);
    EXPECT_FALSE(held.Unedited(marked, false, read));
}
