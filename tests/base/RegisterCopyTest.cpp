// A copy of register rows hears every announced write that names its rows,
// except its own, until it reads again.
#include "base/state/RegisterCopy.h"
#include "base/state/RegisterWrites.h"

#include <gtest/gtest.h>

TEST(RegisterCopy, HearsWritesOfItsRowsButNotItsOwn)
{
    RegisterWrites writes;
    int owner = 0;
    // The int serves for its address alone: that pointer is the mark by which the copy knows its
    // own writes.
    RegisterCopy copy(writes, &owner);
    copy.Hold({5, 6}, {40});
    int touched = 0;
    QObject::connect(&copy, &RegisterCopy::Touched, [&](const RegisterWrite &) { ++touched; });

    writes.AnnounceParcels({7}, "Retire");
    writes.AnnounceTasks({41}, "Save");
    // Parcel 5 is held, but the write carries the copy's own mark and is passed over.
    writes.AnnounceParcels({5}, "Save", &owner);
    EXPECT_FALSE(copy.Changed());
    EXPECT_EQ(touched, 0);

    // One held row is enough: 6 is held, 9 is not.
    writes.AnnounceParcels({6, 9}, "Retire");
    writes.AnnounceTasks({40}, "Mark As Pending");
    writes.AnnounceParcels({5}, "Retire");
    writes.AnnounceEverything("Delete Unknown");
    EXPECT_TRUE(copy.Changed());
    // Four writes count as four touches, yet "Retire" came twice and is listed once, at its first
    // place.
    EXPECT_EQ(touched, 4);
    EXPECT_EQ(copy.ChangedBy(), QStringList({"Retire", "Mark As Pending", "Delete Unknown"}));
    EXPECT_EQ(
        copy.ChangedText("The task"),
        "The task was changed by \"Retire\", \"Mark As Pending\", \"Delete Unknown\" meanwhile. Nothing was "
        "saved; the page shows the register as it stands now.");

    copy.Refreshed();
    EXPECT_FALSE(copy.Changed());
    copy.Release();
    // Released rows are no longer listened for, so a write to parcel 5 now passes unheard.
    writes.AnnounceParcels({5}, "Retire");
    EXPECT_FALSE(copy.Changed());
}

TEST(RegisterCopy, AnEmptyWriteIsNotAnnounced)
{
    RegisterWrites writes;
    RegisterCopy copy(writes, nullptr);
    // A copy that holds no rows still hears a write announced for everything.
    copy.Hold({}, {});
    writes.AnnounceParcels({}, "Save");
    writes.AnnounceEverything("Refresh");
    EXPECT_EQ(copy.ChangedBy(), QStringList({"Refresh"}));
}
