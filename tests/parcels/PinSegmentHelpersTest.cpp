/*
 * Checks the helpers that turn a PIN format into a SQL column list and a stored PIN into its
 * displayed form. PinGlyph parses a text such as "Map=99~Lot=999" into segments, which
 * GlyphFieldList writes as one SUBSTRING each, with names passed through a caller's quoting
 * function. Both helpers are tested first with explicit arguments, then through a ProgramState
 * that supplies the column, dialect, format and field definitions.
 */
#include "parcels/PinSegmentHelpers.h"

#include "platform/db/DatabaseType.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/system/ProgramError.h"
#include "platform/pin/PinGlyph.h"
#include "ScriptedPrompter.h"
#include "platform/db/SqlDialect.h"
#include "base/state/ProgramState.h"
#include "StdText.h"

#include <gtest/gtest.h>

using namespace modUtilities;

namespace {

// Brackets make it visible in the expected text which names went through the quoting callback.
QString bracket(const QString &name)
{
    return "[" + name + "]";
}

} // namespace

TEST(GlyphFieldList, OneSubstringPerSegmentInStoredOrEnteredPositions)
{
    PinGlyph glyph;
    // As entered, Map takes positions 1-2, the dash 3, Block 4-6 and Lot 7-10. Block's dboffset of
    // -1 moves its start from 4 to 3 when the flag is false; Lot has no offset, so it starts at 7
    // either way.
    glyph.DeSerialize("Map=99~-~Block=999;dboffset=-1;dblength=3~Lot=9999", "~");
    EXPECT_EQ(s(GlyphFieldList(&glyph.Fields(), false, "PIN", bracket)),
              "SUBSTRING([PIN], 1, 2) AS [Map],SUBSTRING([PIN], 3, 3) AS [Block],"
              "SUBSTRING([PIN], 7, 4) AS [Lot]");
    EXPECT_EQ(s(GlyphFieldList(&glyph.Fields(), true, "PIN", bracket)),
              "SUBSTRING([PIN], 1, 2) AS [Map],SUBSTRING([PIN], 4, 3) AS [Block],"
              "SUBSTRING([PIN], 7, 4) AS [Lot]");
}

TEST(GlyphFieldList, QuotesEveryNameAndIsEmptyWithoutSegments)
{
    PinGlyph glyph;
    glyph.DeSerialize("Lot \"A\"=99", "~");
    // Embedded quotes are doubled, so Lot "A" becomes "Lot ""A""" and stays a single identifier.
    const auto quote = [](const QString &name) { return '"' + QString(name).replace("\"", "\"\"") + '"'; };
    // The %1 in the column name must come out unchanged, not be taken for a QString placeholder.
    EXPECT_EQ(s(GlyphFieldList(&glyph.Fields(), false, "Parcel %1 No", quote)),
              "SUBSTRING(\"Parcel %1 No\", 1, 2) AS \"Lot \"\"A\"\"\"");
    EXPECT_EQ(s(GlyphFieldList(nullptr, false, "PIN", bracket)), "");
}

TEST(FormatPinForDisplay, ShortensTheMaskForShortPins)
{
    struct Case {
        const char *pin, *mask;
        // The length of a full PIN; 1234 against 5 is one short, so the mask 99-999 yields 12-34.
        int length;
        const char *shown;
    };
    const Case cases[] = {
        {"12345", "99-999", 5, "12-345"},
        {"1234", "99-999", 5, "12-34"},
        {"12", "99-999", 5, "12-"}, // the mask keeps the literal before the cut
        {"", "99-999", 5, ""},
        {"1234", "999 999", 6, "123 4"},
        {"123", "999 999", 6, "123"},       // blanks at the cut are trimmed
        {"123456", "99-999", 5, "12-3456"}, // a longer PIN loses nothing
        {"12345", "99-999;_", 5, "12-345"}, // the blank character is no part of the shape
        {"ab123", ">AA\\-999", 5, "AB-123"},
        {"AB123", "<AA!-999", 5, "ab-123"},
        {"12345", "@@/@@@", 5, "12/345"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(s(FormatPinForDisplay(c.pin, c.mask, c.length)), c.shown) << c.pin << " " << c.mask;
}

TEST(GlyphFieldList, QuotesForTheProjectsDatabaseAndReportsAMissingDialect)
{
    PinGlyph glyph;
    glyph.DeSerialize("Map=99~Lot=999", "~");
    ScriptedPrompter prompter;
    ProgramState state;
    // The state gets only the prompter's address; the prompter is declared first and so is
    // destroyed after it.
    state.prompter = &prompter;
    state.colPin = "PIN";
    state.databaseType = DatabaseType::PostgreSQL;

    // Without a dialect the call reports through the prompter and returns an empty list instead of
    // throwing.
    EXPECT_EQ(s(BuildGlyphFieldList(state, &glyph.Fields(), false)), "");
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.shown().first().text.contains("modUtilities.BuildGlyphFieldList"));

    state.sqlDialect = std::make_unique<SqlDialect>();
    EXPECT_EQ(s(BuildGlyphFieldList(state, &glyph.Fields(), false)),
              "SUBSTRING(\"PIN\", 1, 2) AS \"Map\",SUBSTRING(\"PIN\", 3, 3) AS \"Lot\"");
    // Still one message: the second call, with its dialect set, reported nothing.
    EXPECT_EQ(prompter.shown().size(), 1);
}

TEST(FormatPinForDisplay, UsesTheMaskOfAMaskedPinColumnOnly)
{
    FieldDefinition pin;
    pin.Format().setEditMask("99-999");
    // An edit mask alone changes nothing until the control kind is masked text.
    EXPECT_EQ(s(FormatPinForDisplay(&pin, "12345", 5)), "12345");
    pin.Format().setControlKind(FieldFormat::ControlMaskedText);
    EXPECT_EQ(s(FormatPinForDisplay(&pin, "12345", 5)), "12-345");
    EXPECT_EQ(s(FormatPinForDisplay(&pin, "1234", 5)), "12-34");
    EXPECT_EQ(s(FormatPinForDisplay(nullptr, "12345", 5)), "12345");
}

TEST(FormatPinForDisplay, ReadsTheOpenProjectsPinColumnAndFormat)
{
    ProgramState state;
    state.colPin = "PIN";
    // With neither PIN formats nor field definitions loaded, this overload throws.
    EXPECT_THROW(FormatPinForDisplay(state, "12345"), ProgramError);

    state.pinGlyphs = std::make_shared<PinGlyphs>();
    // Map and Lot together give 2 + 3 = 5 characters, the full length that the other overloads
    // take as an argument.
    state.pinGlyphs->Add("Database", "Database").DeSerialize("Map=99~Lot=999", "~");
    state.parcelFields = std::make_shared<FieldDefinitions>();
    auto pin = std::make_shared<FieldDefinition>();
    pin->setColumnName("PIN");
    pin->Format().setControlKind(FieldFormat::ControlMaskedText);
    pin->Format().setEditMask("99-999");
    state.parcelFields->Add(pin);
    EXPECT_EQ(s(FormatPinForDisplay(state, "12345")), "12-345");
    EXPECT_EQ(s(FormatPinForDisplay(state, "123")), "12-3");
    state.colPin = "OTHERPIN"; // a PIN column without a definition has no mask
    EXPECT_EQ(s(FormatPinForDisplay(state, "12345")), "12345");
}
