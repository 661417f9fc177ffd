/*
 * Tests a PIN format, which is read from a text of segments and literals and then used to check,
 * mask, complete and increment PINs, and the collection that keeps formats by key. The PinGlyph
 * tests get their format from format(), with the shared kFormat or a text of their own. Segments
 * and positions count from 1, so 0 stands for no segment. A call that refuses its input must leave
 * what was there before: the former format after a failed DeSerialize, the caller's text after a
 * failed IncrementPin.
 */
#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"

#include <gtest/gtest.h>

#include "platform/system/ProgramError.h"
#include "StdText.h"

namespace {

// Township 2 digits, "-", Range 2 digits and a letter, "-", Section, Block and
// Lot; the lot counts from 0000 to 0500.
const QString kFormat = "Township=99~-~Range=99A;joined~-~Section=99~Block=999;description=Add Block"
                        "~Lot=9999;end=0500;increment=00,01;description=Add Lot";
const QString kPin = "12-34N-051230001";

// A fresh glyph for each call, so a test may change its own. A text that DeSerialize refuses
// throws out of here and fails the test.
PinGlyph format(const QString &text = kFormat, const QString &separator = "~")
{
    PinGlyph glyph("Database");
    glyph.DeSerialize(text, separator);
    return glyph;
}

} // namespace

TEST(PinGlyph, ReadsSegmentsAndLiteralsInPinOrder)
{
    const PinGlyph glyph = format();
    // Segments of 2, 3, 2, 3 and 4 characters make 14, and the two dashes bring it to 16.
    EXPECT_EQ(glyph.Length(), 16);
    EXPECT_EQ(glyph.LiteralCount(), 2);
    ASSERT_EQ(glyph.Fields().Count(), 5);

    struct Expect {
        const char *letter, *name;
        int start, end, length;
    };
    // Both positions are inclusive. A dash takes a position but no letter: Township ends at 2, the
    // dash is 3, so Range starts at 4 and is still B.
    const Expect expected[] = {{"A", "Township", 1, 2, 2},
                               {"B", "Range", 4, 6, 3},
                               {"C", "Section", 8, 9, 2},
                               {"D", "Block", 10, 12, 3},
                               {"E", "Lot", 13, 16, 4}};
    for (int i = 1; i <= 5; ++i) {
        const GlyphField &f = glyph.Fields().Item(i);
        const Expect &e = expected[i - 1];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(s(f.Letter()), e.letter);
        EXPECT_EQ(s(f.KeyPrefix()), e.letter);
        EXPECT_EQ(s(f.Name()), e.name);
        EXPECT_EQ(f.StartPosition(), e.start);
        EXPECT_EQ(f.EndPosition(), e.end);
        EXPECT_EQ(f.Length(), e.length);
        // Without dboffset and dblength a segment is stored where it stands in the PIN and at its
        // full length.
        EXPECT_EQ(f.DatabaseOffset(), 0);
        EXPECT_EQ(f.DatabaseLength(), e.length);
        EXPECT_EQ(glyph.FieldIndex(e.letter), i);
    }
    // 0 is the answer for a letter beyond the last segment, a small letter and an empty one; Item
    // refuses 0 and 6 with an error.
    EXPECT_EQ(glyph.FieldIndex("F"), 0);
    EXPECT_EQ(glyph.FieldIndex("d"), 0);
    EXPECT_EQ(glyph.FieldIndex(""), 0);
    EXPECT_THROW(glyph.Fields().Item(0), ProgramError);
    EXPECT_THROW(glyph.Fields().Item(6), ProgramError);
}

TEST(PinGlyph, ReadsRangesCodesCaptionsAndMasks)
{
    const PinGlyph glyph = format();
    const GlyphField &lot = glyph.Fields().Item(5);
    // The text gives Lot only an end, 0500; the start is filled in with the lowest value of its
    // pattern, 0000.
    ASSERT_EQ(lot.ValueRanges().Count(), 1);
    EXPECT_EQ(s(lot.ValueRanges().Item(1).StartValue), "0000");
    EXPECT_EQ(s(lot.ValueRanges().Item(1).EndValue), "0500");
    EXPECT_EQ(s(lot.ValueRanges().Item(1).Description), "Add Lot");
    ASSERT_EQ(lot.IncrementCodes().Count(), 2);
    EXPECT_EQ(s(lot.IncrementCodes().Item(2).Code), "01");

    const GlyphField &range = glyph.Fields().Item(2);
    // Range names no bounds at all, yet it has one range over its whole pattern: 0 to 9 for each 9
    // and A to Z for the A.
    EXPECT_EQ(s(range.ValueRanges().Item(1).StartValue), "00A");
    EXPECT_EQ(s(range.ValueRanges().Item(1).EndValue), "99Z");
    EXPECT_EQ(range.IncrementCodes().Count(), 0);
    // Range is marked joined in the format and has a caption letter, its own; Township is not and
    // has none.
    EXPECT_EQ(s(range.CaptionLetter()), "B");
    EXPECT_EQ(s(glyph.Fields().Item(1).CaptionLetter()), "");

    // Masks with a letter place start with ">", which in a Qt input mask turns the letters typed
    // after it into capitals; those of digits alone go without.
    EXPECT_EQ(glyph.FieldMasks(), QStringList({"99", ">99A", "99", "999", "9999"}));
    EXPECT_EQ(s(format("Id=9NA").FieldMasks().first()), ">9NA");
}

TEST(PinGlyph, ReadsStoredPositionsAndOtherSeparators)
{
    // No literal stands between the two, so Parcel starts at 3, right after Area. Its offset of -1
    // places the stored start one earlier, at 2.
    const PinGlyph glyph = format("Area=99|Parcel=999;dboffset=-1;dblength=2", "|");
    EXPECT_EQ(glyph.Fields().Item(2).StartPosition(), 3);
    EXPECT_EQ(glyph.Fields().Item(2).DatabaseOffset(), -1);
    EXPECT_EQ(glyph.Fields().Item(2).DatabaseLength(), 2);
    EXPECT_EQ(glyph.LiteralCount(), 0);
}

TEST(PinGlyph, ANulLiteralIsALiteral)
{
    // The NUL is appended as a QChar because a C string would end at it. It counts as a character
    // of the PIN like any other literal, so the length is 2.
    const PinGlyph glyph = format(QString("A=9|") + QChar(0), "|");
    EXPECT_EQ(glyph.Length(), 2);
    EXPECT_EQ(glyph.LiteralCount(), 1);
    EXPECT_EQ(glyph.ValidatePin(QString("5") + QChar(0)), PinGlyph::Valid);
    EXPECT_EQ(glyph.ValidatePin("5x"), PinGlyph::InvalidCharacters);
    EXPECT_EQ(glyph.Fields().Item(1).DatabaseStart(), 1);
}

TEST(PinGlyph, RefusesMalformedTextAndKeepsTheFormerFormat)
{
    // Lot starts at 1, which sets the limits for the stored place: an offset of -1 gives 0, before
    // the PIN, and 999 with a length of 2 gives 1000 to 1001. The largest int as offset or length
    // would overflow if simply added to the start, so it has to be refused without that sum.
    const char *bad[] = {
        "",                               // no segment
        "-~-",                            // literals only
        "=99",                            // no name
        "Lot=",                           // no pattern
        "Lot=99X",                        // unknown class
        "Lot=99;start=1",                 // bound shorter than the pattern
        "Lot=99;end=9A",                  // bound outside its classes
        "Lot=99;start=50;end=40",         // range backwards
        "Lot=99;increment=001",           // codes are two characters
        "Lot=99;colour=red",              // unknown option
        "Lot=99;description",             // option without value
        "Lot=99;dblength=x",              // not a number
        "Lot=99;dboffset=-1",             // stored start before the PIN
        "Lot=99;dboffset=2147483647",     // stored start beyond any PIN
        "Lot=99;dblength=2147483647",     // stored end beyond any PIN
        "Lot=99;dboffset=999;dblength=2", // stored end past the last stored character
        "Lot=99;dblength=0",              // nothing stored
        "Lot=99;dblength=-5",             // a length below zero
        "Lot=99;dboffset=-2147483648",    // stored start before the PIN, far
    };
    for (const char *text : bad) {
        SCOPED_TRACE(text);
        // Starts from a good format each time, so the length of 16 and the five segments
        // afterwards show that the failed read changed nothing.
        PinGlyph glyph = format();
        EXPECT_THROW(glyph.DeSerialize(text, "~"), ProgramError);
        EXPECT_EQ(glyph.Length(), 16);
        EXPECT_EQ(glyph.Fields().Count(), 5);
    }
    // 27 segments are one more than there are letters from A to Z to name them.
    QString many;
    for (int i = 0; i < 27; ++i)
        many += QString("S%1=9~").arg(i);
    PinGlyph glyph;
    EXPECT_THROW(glyph.DeSerialize(many, "~"), ProgramError);
    many.chop(5); // 26 segments are fine, the last lettered Z
    glyph.DeSerialize(many, "~");
    EXPECT_EQ(s(glyph.Fields().Item(26).Letter()), "Z");
}

TEST(PinGlyph, ValidatesPins)
{
    const PinGlyph glyph = format();
    struct Case {
        const char *pin;
        int result;
    };
    // A PIN that breaks two rules shows their order: in 05123050X the last character is no digit,
    // and that is reported rather than a lot out of range. The range's end itself, 0500, is still
    // valid and 0501 is not.
    const Case cases[] = {
        {"12-34N-051230001", PinGlyph::Valid},
        {"00-00A-000000000", PinGlyph::Valid},
        {"99-99Z-999990500", PinGlyph::Valid},
        {"", PinGlyph::Incomplete},
        {"12-34N-05123000", PinGlyph::Incomplete},
        {"12-34", PinGlyph::Incomplete},
        {"12-34N-0512300011", PinGlyph::TooLong},
        {"12.34N-051230001", PinGlyph::InvalidCharacters}, // wrong literal
        {"12-34n-051230001", PinGlyph::InvalidCharacters}, // small letter
        {"12-345-051230001", PinGlyph::InvalidCharacters}, // digit for a letter
        {"1A-34N-051230001", PinGlyph::InvalidCharacters}, // letter for a digit
        {"12-34N-05123 001", PinGlyph::InvalidCharacters}, // blank
        {"12-34N-051230501", PinGlyph::OutOfRange},        // lot above 0500
        {"12-34N-05123050X", PinGlyph::InvalidCharacters}, // characters before ranges
    };
    for (const Case &c : cases)
        EXPECT_EQ(glyph.ValidatePin(c.pin), c.result) << c.pin;
}

// What the format's mask takes as typed: a start of a PIN whose characters
// fit their places; ranges are the PIN check's business.
TEST(PinGlyph, TheMaskTakesWhatFitsItsPlaces)
{
    const PinGlyph glyph = format();
    // Unlike ValidatePin, the mask takes an unfinished PIN, even an empty one, since each PIN
    // passes through those states while it is typed.
    const struct {
        const char *pin;
        bool fits;
    } cases[] = {
        {"12-34N-051230001", true},
        {"", true},
        {"12-34", true},
        {"12-34N-05", true},
        {"12-34N-051230501", true},   // out of range, yet of the mask's characters
        {"12-34N-0512300011", false}, // too long
        {"12.34", false},             // wrong literal
        {"12-34n", false},            // small letter
        {"1A", false},                // letter for a digit
        {"12-345-051230001", false},  // digit for a letter
        {"12-34N-05123 001", false},  // blank
    };
    for (const auto &c : cases)
        EXPECT_EQ(glyph.FitsMask(c.pin), c.fits) << c.pin;
}

TEST(PinGlyph, PutsTheLiteralsIntoAPinTypedWithoutThem)
{
    const PinGlyph glyph = format();
    // The literals go in only when the typed text has exactly as many characters as the segments,
    // 14 here; otherwise the answer is empty, also for a PIN that needs nothing.
    const struct {
        const char *typed, *pin;
    } cases[] = {
        {"1234N051230001", "12-34N-051230001"}, // the segments' 14 characters
        {"12-34N-051230001", ""},               // already with its literals
        {"1234N05123000", ""},                  // one short
        {"1234N0512300011", ""},                // one long
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s(glyph.WithLiterals(c.typed)), c.pin) << c.typed;
    // With no literals in the format, a text of the right length, 3 + 4, comes back unchanged and
    // not empty.
    EXPECT_EQ(s(format("Block=999~Lot=9999").WithLiterals("1230001")), "1230001");
}

TEST(PinGlyph, IncrementsOneSegment)
{
    // In 12-0AAB0011 the segments are Area 12, Code 0A, Mark AB and Lot 0011. Lot alone has bounds
    // of its own; the others run to the end of their patterns.
    const PinGlyph glyph = format("Area=99~-~Code=9N~Mark=AA~Lot=9999;start=0010;end=0500");
    struct Case {
        const char *pin;
        int field;
        const char *mode;
        int result;
        const char *next; // the next PIN, or the untouched output when result != 0
    };
    // Each place turns as a wheel of its class and carries to the left within its segment only. An
    // N place has 36 values, 0 to 9 and then A to Z, so 09 becomes 0A and 0Z becomes 10. An empty
    // mode steps by 1, a number by itself: 0490 and 5 give 0495, but 0498 and 5 would give 0503,
    // past 0500.
    const Case cases[] = {
        {"12-0AAB0011", 4, "", PinGlyph::Valid, "12-0AAB0012"},
        {"12-0AAB0019", 4, "", PinGlyph::Valid, "12-0AAB0020"},    // carry
        {"12-0AAB0099", 4, "001", PinGlyph::Valid, "12-0AAB0100"}, // carry twice, mode 001 is 1
        {"12-0AAB0490", 4, "5", PinGlyph::Valid, "12-0AAB0495"},   // a step of 5
        {"12-0AAB0499", 4, "", PinGlyph::Valid, "12-0AAB0500"},    // the range's end
        {"12-0AAB0500", 4, "", PinGlyph::NoFurtherValue, "untouched"},
        {"12-0AAB0498", 4, "5", PinGlyph::NoFurtherValue, "untouched"},
        {"99-0AAB0011", 1, "", PinGlyph::NoFurtherValue, "untouched"}, // no carry into other segments
        {"41-0AAB0011", 1, "", PinGlyph::Valid, "42-0AAB0011"},
        {"12-09AB0011", 2, "", PinGlyph::Valid, "12-0AAB0011"}, // digit wheel runs on into letters
        {"12-0ZAB0011", 2, "", PinGlyph::Valid, "12-10AB0011"},
        {"12-9ZAB0011", 2, "", PinGlyph::NoFurtherValue, "untouched"},
        {"12-0AAZ0011", 3, "", PinGlyph::Valid, "12-0ABA0011"}, // letters carry
        {"12-0AZZ0011", 3, "", PinGlyph::NoFurtherValue, "untouched"},
        {"12-0AAB001", 4, "", PinGlyph::InvalidPin, "untouched"},  // incomplete
        {"12-0AAB0009", 4, "", PinGlyph::InvalidPin, "untouched"}, // below the range
        {"12-0aAB0011", 4, "", PinGlyph::InvalidPin, "untouched"},
        {"12-0AAB0011", 0, "", PinGlyph::InvalidRequest, "untouched"},
        {"12-0AAB0011", 5, "", PinGlyph::InvalidRequest, "untouched"},
        {"12-0AAB0011", 4, "0", PinGlyph::InvalidRequest, "untouched"},
        {"12-0AAB0011", 4, "1a", PinGlyph::InvalidRequest, "untouched"},
        {"12-0AAB0011", 4, "-1", PinGlyph::InvalidRequest, "untouched"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pin) + " field " + std::to_string(c.field) + " mode " + c.mode);
        // Set to a known word, so that a refused step which wrote to the output would show.
        QString next = "untouched";
        EXPECT_EQ(glyph.IncrementPin(c.pin, next, c.field, 0, c.mode), c.result);
        EXPECT_EQ(s(next), c.next);
    }
}

TEST(PinGlyph, HugeStepsOverflowInsteadOfWrapping)
{
    const PinGlyph glyph = format("Lot=9999");
    QString next;
    // Twenty nines are more than 64 bits can hold, so the step itself is refused as a request.
    // 10000 is a readable step but leads past 9999, while 9998 from 0001 lands exactly on it.
    EXPECT_EQ(glyph.IncrementPin("0001", next, 1, 0, "99999999999999999999"), PinGlyph::InvalidRequest);
    EXPECT_EQ(glyph.IncrementPin("0001", next, 1, 0, "10000"), PinGlyph::NoFurtherValue);
    EXPECT_EQ(glyph.IncrementPin("0001", next, 1, 0, "9998"), PinGlyph::Valid);
    EXPECT_EQ(s(next), "9999");
}

TEST(PinGlyphs, KeepsFormatsByKey)
{
    PinGlyphs glyphs;
    EXPECT_FALSE(glyphs.Exists("Database"));
    EXPECT_THROW(glyphs.Item("Database"), ProgramError);
    glyphs.Remove("Database"); // nothing to remove is no error

    // Add returns a reference to the kept glyph, not to a copy: the format read through it is the
    // one Item finds, as the equal addresses show.
    PinGlyph &added = glyphs.Add("Database", "Database");
    added.DeSerialize("Lot=9999", "~");
    EXPECT_TRUE(glyphs.Exists("Database"));
    EXPECT_EQ(&glyphs.Item("Database"), &added);
    EXPECT_EQ(s(glyphs.Item("Database").Name()), "Database");
    // A key in use is refused, so a format is replaced only by removing it first.
    EXPECT_THROW(glyphs.Add("Database", "Database"), ProgramError);

    glyphs.Remove("Database");
    EXPECT_FALSE(glyphs.Exists("Database"));
    PinGlyph &again = glyphs.Add("Database", "Database");
    // The new glyph under the old key is empty; nothing of the removed format comes back. From
    // here on the test uses this reference and no longer the first one.
    EXPECT_EQ(again.Length(), 0);
    EXPECT_EQ(glyphs.Count(), 1);
}
