// A field's value read back from an input's text through the field's mask.

#include "platform/fields/EditMask.h"

#include <gtest/gtest.h>

TEST(EditMask, TheValueIsWhatStandsAtThePlacesWithoutPunctuationOrBlanks)
{
    const struct {
        const char *shown, *mask, *value;
    } cases[] = {
        {"(555) 123-4568", "(999) 999-9999", "5551234568"},
        {"(   )    -    ", "(999) 999-9999", ""},    // rubbed out
        {"(55 ) 1  -    ", "(999) 999-9999", "551"}, // half typed
        {"01-04-001-001-001", "99-99-999-999-999", "0104001001001"},
        {"12-3__", "99-999;_", "123"},    // its own blank character
        {"AB-123", ">AA\\-999", "AB123"}, // an escaped literal
        {"1-2", "9-9-9", "12"},           // a text shorter than the mask
    };
    for (const auto &c : cases)
        EXPECT_EQ(EditMask::ValueOf(c.shown, c.mask).toStdString(), c.value) << c.shown << " " << c.mask;
}

TEST(EditMask, AValueShowsThroughTheMaskAndComesBackUnchanged)
{
    EXPECT_EQ(EditMask::Fill("5551234567", "(999) 999-9999"), "(555) 123-4567");
    EXPECT_EQ(EditMask::Fill("", "(999) 999-9999"), "");
    EXPECT_EQ(EditMask::ValueOf(EditMask::Fill("0104001001000", "99-99-999-999-999"), "99-99-999-999-999"),
              "0104001001000");
}
