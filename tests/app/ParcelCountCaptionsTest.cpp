// Captions of the parcel-count report tools from the folder levels.
#include "app/ParcelCountCaptions.h"

#include "platform/pin/PinGlyph.h"
#include "platform/system/ProgramError.h"

#include <gtest/gtest.h>

namespace {

// Five segments, so the levels run from A for Township to E for Lot. The second argument of
// DeSerialize is the separator between segments.
PinGlyph format()
{
    PinGlyph glyph("Database");
    glyph.DeSerialize("Township=99~Range=99~Section=99~Block=999~Lot=9999", "~");
    return glyph;
}

} // namespace

TEST(ParcelCountCaptions, TheLevelAboveTheDeepestNamesTheMinimumTool)
{
    const ParcelCountCaptions c = ParcelCountCaptions::For("A", "E", format());
    EXPECT_TRUE(c.showMin);
    EXPECT_EQ(c.minCaption, "Block"); // the letter before "E" is "D"
    EXPECT_EQ(c.maxCaption, "Lot");
}

// C is the third segment, Section. With the first level equal to the deepest there is only one
// count to offer.
TEST(ParcelCountCaptions, EqualLevelsHideTheMinimumTool)
{
    const ParcelCountCaptions c = ParcelCountCaptions::For("C", "C", format());
    EXPECT_FALSE(c.showMin);
    EXPECT_EQ(c.maxCaption, "Section");
}

TEST(ParcelCountCaptions, ALevelWithoutSegmentIsAnError)
{
    // Q is the seventeenth letter, far beyond five segments, and an empty level names no segment
    // at all.
    EXPECT_THROW(ParcelCountCaptions::For("A", "Q", format()), ProgramError);
    EXPECT_THROW(ParcelCountCaptions::For("A", "", format()), ProgramError);
}
