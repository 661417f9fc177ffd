// A field's value read back from an input's text through the field's mask,
// and the mask given to a QLineEdit so that every place of ours is one of its.

#include "platform/fields/EditMask.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

TEST(EditMask, TheValueIsWhatStandsAtThePlacesWithoutPunctuationOrBlanks)
{
    const struct {
        const char *shown, *mask, *value;
    } cases[] = {
        {"(555) 123-4568", "(999) 999-9999", "5551234568"},
        {"(   )    -    ", "(999) 999-9999", ""},           // rubbed out
        {"(55 ) 1  -    ", "(999) 999-9999", "55 1"},       // half typed, a place left blank
        {"(   ) 555-1234", "(999) 999-9999", "   5551234"}, // the area code left blank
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

// The masks of the program and the QLineEdit masks they become: "@" and "&"
// take any character, QLineEdit's own signs that are punctuation here are
// escaped, a ";" inside the mask stands for itself.
TEST(EditMask, TheInputMaskHasOnePlaceForEachOfOurs)
{
    const struct {
        const char *mask, *input;
    } cases[] = {
        {"@&,9", "Xx,9"},
        {"&&&-999", "xxx-999"},
        {"AaNnXx90Dd#HhBb", "AaNnXx90Dd#HhBb"},
        {">@@-<&&!", ">XX-<xx!"},
        {"[99]{&}", "\\[99\\]\\{x\\}"},
        {"\\@9\\&", "\\@9\\&"},
        {"99-99;_", "99-99;_"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EditMask::InputMask(c.mask).toStdString(), c.input) << c.mask;
    EXPECT_EQ(EditMask::InputMask("99;99").size(), 6) << "a \";\" inside the mask is escaped";
}

// Every placeholder reads and writes through a QLineEdit of the mask: the
// value set shows through the mask and reads back whole, and so does the
// value typed.
TEST(EditMask, EveryPlaceholderReadsAndWritesThroughAnInputOfTheMask)
{
    const struct {
        const char *mask, *value, *shown, *read;
    } cases[] = {
        {"@&,9", "bc3", "bc,3", "bc3"},
        {"&&&-999", "AB1234", "AB1-234", "AB1234"},
        {"AaNnXx90Dd#HhBb", "Kk7m#%5093-Fa10", "Kk7m#%5093-Fa10", "Kk7m#%5093-Fa10"},
        {">@@-<&&", "abCD", "AB-cd", "ABcd"},
        {"[99]{&}", "12z", "[12]{z}", "12z"},
        {"\\@99", "12", "@12", "12"},
        {"99;99", "1234", "12;34", "1234"},
        {"99-99;_", "12", "12-__", "12"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mask);
        QLineEdit line;
        line.setInputMask(EditMask::InputMask(c.mask));
        line.setText(c.value);
        EXPECT_EQ(EditMask::FromInput(line.displayText()).trimmed().toStdString(), c.shown);
        EXPECT_EQ(EditMask::ValueOf(line.displayText(), c.mask).toStdString(), c.read);
        line.clear();
        line.setCursorPosition(0);
        QTest::keyClicks(&line, c.value);
        EXPECT_EQ(EditMask::FromInput(line.displayText()).trimmed().toStdString(), c.shown);
        EXPECT_EQ(EditMask::ValueOf(line.displayText(), c.mask).toStdString(), c.read);
    }
}
