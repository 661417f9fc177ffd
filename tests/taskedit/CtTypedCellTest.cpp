// The create-task grid's number and date cells: what a typed text becomes,
// or why it is refused.

#include "platform/db/AdoType.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/fields/FieldFormat.h"
#include "taskedit/grid/CtTypedCell.h"

#include <gtest/gtest.h>

namespace {

// A field of the parcel table of this kind, shown in this control.
FieldDefinition typedField(const QString &column, const QString &caption, int kind, int control,
                           bool allowsNull)
{
    // The definition is built by hand, so a case needs no database. The caption matters beyond
    // display, since refusal messages are expected to open with it.
    FieldDefinition f;
    f.setColumnName(column);
    f.setCaption(caption);
    f.setDataKind(kind);
    f.setAllowsNull(allowsNull);
    f.Format().setControlKind(control);
    return f;
}

// Leaving min and max both at 0 means no bounds at all: 1250.5 and the most negative BigInt are
// accepted with the defaults. A case about limits has to pass a pair that is not 0 and 0, as in 0
// to 999, where 999 is taken and 1000 refused.
FieldDefinition numberField(const QString &format, double min = 0, double max = 0, bool allowsNull = true)
{
    FieldDefinition f =
        typedField("TOTACRES", "Acres", FieldDefinition::Numeric, FieldFormat::ControlNumber, allowsNull);
    f.Format().setNumberFormat(format);
    f.Format().setMinValue(min);
    f.Format().setMaxValue(max);
    return f;
}

// An empty earliest or latest date sets no limit on that side. Cases that do set limits write them
// as month/day/year text, the same form as their format.
FieldDefinition dateField(const QString &format, const QString &earliest = {}, const QString &latest = {})
{
    FieldDefinition f =
        typedField("ACTDATE", "Active Date", FieldDefinition::DateTime, FieldFormat::ControlDate, true);
    f.Format().setDateFormat(format);
    f.Format().setMinDate(earliest);
    f.Format().setMaxDate(latest);
    return f;
}

} // namespace

// Each case pairs a field and a typed text with the exact cell text expected. The format's decimal
// places are a limit and not a rounding rule: with four places 1.23456 is refused, and with none
// 2.5 is refused, while 1e3 is accepted and stored as the plain 1000. Blank text becomes the null
// marker only where the field allows nulls.
TEST(CtTypedCell, ANumberIsTakenOnlyWhenItIsReadExactlyWithinItsBounds)
{
    struct Case {
        FieldDefinition field;
        const char *typed;
        const char *cell; // nullptr: refused
    };
    // Up to four decimals and no bounds, which leaves the form of the typed text as the reason for
    // a refusal.
    const FieldDefinition acres = numberField("########.####");
    const Case cases[] = {
        // One form only, the cell's own: a thousands separator would read
        // "1,234" as 1234 where a clerk of decimal commas meant 1.234.
        {acres, "1,250.5", nullptr},
        {acres, "1,234", nullptr},
        {acres, "1250.5", "1250.5"},
        {acres, " 12 ", "12"},
        {acres, "2,5", nullptr},
        {acres, "12 acres", nullptr},
        {acres, "1.23456", nullptr},
        {acres, "1e3", "1000"},
        {acres, "", "<Null>"},
        {numberField("###", 0, 999), "999", "999"},
        {numberField("###", 0, 999), "1000", nullptr},
        {numberField("###", 1, 999), "0", nullptr},
        {numberField("###", 0, 999), "2.5", nullptr},
        {numberField("", 0, 0, false), "", nullptr},
        // Round numbers and small ones whose shortest form is in exponent
        // form are plain decimals, in a format that limits decimals or not.
        {numberField("#,##0.00"), "100000", "100000"},
        {numberField("#,##0.00"), "200000", "200000"},
        {numberField("#,##0.00"), "1000000", "1000000"},
        {numberField("#,##0.00"), "150000", "150000"},
        {numberField("0"), "12000000", "12000000"},
        {numberField("0"), "1000000.5", nullptr},
        {numberField("0.0########"), "0.00001", "0.00001"},
        {numberField("0.0########"), "0.0000000001", nullptr},
        {numberField(""), "100000", "100000"},
        {numberField(""), "1e-7", "0.0000001"},
        // Bounds below zero hold as the maintenance pages hold them.
        {numberField("###", -100, -10), "5", nullptr},
        {numberField("###", -100, -10), "-50", "-50"},
        {numberField("###", -100, -10), "-101", nullptr},
    };
    // The trace names the typed text, because the assertions in the loop are shared by all cases
    // and would not tell which one failed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const CtTypedCell::Reading r = CtTypedCell::Read(c.field, c.typed);
        EXPECT_EQ(r.accepted, c.cell != nullptr);
        if (c.cell) {
            EXPECT_EQ(r.cell.toStdString(), c.cell);
        } else {
            // A refusal has to carry a reason for the user. Only its presence is checked here; the
            // wording's start is checked in the column-limit test.
            EXPECT_FALSE(r.message.isEmpty());
        }
    }
}

// A cell holds every digit typed, as the column's type takes it: a
// whole-number column its exact range, a column of reals what the type
// keeps, a decimal column its digits (only what a double keeps where the
// database holds decimals as doubles); anything else is refused by name.
TEST(CtTypedCell, ACellKeepsEveryDigitTypedOrIsRefusedByTheColumnsOwnLimits)
{
    // The empty number format and the absent bounds take those two checks out of play, so that
    // acceptance depends on the column's type, precision, scale and the decimals-as-reals flag
    // alone.
    const auto column = [](int adoType, int precision = 0, int scale = 0, bool asReals = false) {
        FieldDefinition f = numberField("");
        f.setAdoType(adoType);
        f.setPrecision(precision);
        f.setScale(scale);
        f.setDecimalsAsReals(asReals);
        return f;
    };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so its acceptance shows that whole
    // numbers do not pass through a double. The accepted and refused lists meet at both ends of
    // the 64-bit range: ...807 is taken and ...808 refused, -...808 is taken and -...809 refused.
    const FieldDefinition bigint = column(AdoType::BigInt, 19);
    // Precision 18 with scale 2 leaves 16 digits before the point. 9999999999999999.99 is the
    // largest that fits, a 17-digit whole number is refused, and 0.125 is refused for its third
    // decimal instead of being rounded.
    const FieldDefinition money = column(AdoType::Numeric, 18, 2);
    // Same declared size as the column above, but 1234567890123456.78 is now refused because a
    // double cannot keep its 18 digits. 12345678.25 has an exact binary form and passes.
    const FieldDefinition moneyAsReals = column(AdoType::Numeric, 18, 2, true);
    const FieldDefinition fine = column(AdoType::Numeric, 30, 25);
    const FieldDefinition twenty = column(AdoType::Numeric, 20, 0);
    // The precision of 15 does not act as a digit limit here: 2000000000000000 has 16 digits and
    // 0.30000000000000004 has 17 significant ones, yet both survive a double unchanged. What
    // counts is whether the value comes back as typed.
    const FieldDefinition dbl = column(AdoType::Double, 15);
    // A single holds every whole number up to 2^24 = 16777216. The eight digits of 12345678
    // therefore pass despite the precision of 7, and 16777217 is refused. The 39-digit value is
    // the largest single, and 3.5e38 lies beyond it.
    const FieldDefinition single = column(AdoType::Single, 7);
    const std::pair<const FieldDefinition *, const char *> taken[] = {
        {&bigint, "9223372036854775807"},
        {&bigint, "-9223372036854775808"},
        {&bigint, "9007199254740993"},
        {&bigint, "9200000000000000000"},
        {&money, "1234567890123456.78"},
        {&money, "9999999999999999.99"},
        {&moneyAsReals, "12345678.25"},
        {&fine, "0.1234567890123456789"},
        {&fine, "1.234567890123456789012345"},
        {&twenty, "12345678901234567890"},
        {&dbl, "2000000000000000"},
        {&dbl, "0.30000000000000004"},
        {&dbl, "0.00001"},
        {&single, "12345678"},
        {&single, "340282350000000000000000000000000000000"},
    };
    // The cell must equal the typed text character for character, so these entries are written in
    // plain decimal form without padding. Text that would be rewritten, such as an exponent,
    // cannot go in this list.
    for (const auto &[field, typed] : taken) {
        SCOPED_TRACE(typed);
        const CtTypedCell::Reading r = CtTypedCell::Read(*field, typed);
        EXPECT_TRUE(r.accepted) << r.message.toStdString();
        EXPECT_EQ(r.cell.toStdString(), typed);
    }
    // Kept out of the list above because the cell differs from the typed text: the exponent is
    // written out as a 1 followed by 300 zeros.
    EXPECT_EQ(CtTypedCell::Read(dbl, "1e300").cell, "1" + QString(300, '0'));

    // Each entry is just past what its column can keep, or has a digit that would be lost. For
    // doubles those are two separate reasons: 9007199254740993 would change silently, and 1e309
    // exceeds the largest double.
    const std::pair<const FieldDefinition *, const char *> refused[] = {
        {&bigint, "9223372036854775808"},
        {&bigint, "-9223372036854775809"},
        {&money, "12345678901234567"},
        {&money, "0.125"},
        {&moneyAsReals, "1234567890123456.78"},
        {&twenty, "123456789012345678901"},
        {&dbl, "9007199254740993"},
        {&dbl, "1e309"},
        {&single, "16777217"},
        {&single, "3.5e38"},
    };
    // The message has to begin with the field's caption, which tells the user which column refused
    // the value.
    for (const auto &[field, typed] : refused) {
        SCOPED_TRACE(typed);
        const CtTypedCell::Reading r = CtTypedCell::Read(*field, typed);
        EXPECT_FALSE(r.accepted);
        EXPECT_TRUE(r.message.startsWith("Acres ")) << r.message.toStdString();
    }
}

// Accepted dates are stored as year-month-day whatever the field's format. The format decides the
// order of day and month, so 7/8/2022 in a day-first field is 7 August, and 13/05/2025 in a
// month-first field is refused and not swapped round. The last allowed date is itself accepted.
TEST(CtTypedCell, ADateIsTakenInItsFormatOrAsYearMonthDayWithinItsDates)
{
    struct Case {
        FieldDefinition field;
        const char *typed;
        const char *cell;
    };
    const FieldDefinition active = dateField("MM/dd/yyyy");
    const FieldDefinition bounded = dateField("MM/dd/yyyy", "01/01/2000", "12/31/2030");
    const FieldDefinition dayFirst = dateField("dd/MM/yyyy");
    const Case cases[] = {
        {dayFirst, "7/8/2022", "2022-08-07"},  {dayFirst, "07/08/2022", "2022-08-07"},
        {active, "1/5/2025", "2025-01-05"},    {active, "01/05/2025", "2025-01-05"},
        {active, "2025-01-05", "2025-01-05"},  {active, "13/05/2025", nullptr},
        {active, "yesterday", nullptr},        {active, "<Null>", "<Null>"},
        {bounded, "06/30/2031", nullptr},      {bounded, "12/31/1999", nullptr},
        {bounded, "12/31/2030", "2030-12-31"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const CtTypedCell::Reading r = CtTypedCell::Read(c.field, c.typed);
        EXPECT_EQ(r.accepted, c.cell != nullptr);
        if (c.cell) {
            EXPECT_EQ(r.cell.toStdString(), c.cell);
        }
    }
}

TEST(CtTypedCell, AnEditorStartsFromTheCellInTheFieldsEditFormAndItReadsBackTheSame)
{
    struct Case {
        FieldDefinition field;
        const char *cell;
        const char *shown;
    };
    // A text field has no number or date form to apply, so even its trailing space has to reach
    // the editor.
    const FieldDefinition remarks =
        typedField("REMARKS", "Remarks", FieldDefinition::Text, FieldFormat::ControlText, true);
    const Case cases[] = {
        {numberField("#,##0.00"), "2.5", "2.50"},
        {numberField("0.00"), "12", "12.00"},
        {numberField("0.0#"), "1.234", "1.234"}, // more decimals than shown: none rounded away
        {numberField("####"), "7.25", "7.25"},
        {numberField(""), "1250.50", "1250.5"},
        {numberField("0.00"), "<Null>", ""},
        {numberField("#,##0.00"), "1000000", "1000000.00"},
        {numberField("0.0########"), "0.00001", "0.00001"},
        {numberField(""), "100000", "100000"},
        {numberField("0.00"), "12 acres", "12 acres"},
        {dateField("MM/dd/yyyy"), "2025-01-05", "01/05/2025"},
        {dateField("MM/dd/yyyy"), "2020-01-02 10:30:00", "01/02/2020"},
        {dateField(""), "2025-01-05", "01/05/2025"},         // as every grid shows a date
        {dateField("MM/dd/yy"), "2025-01-05", "01/05/25"},   // a two-digit year reads in this century
        {dateField("MM/dd/yy"), "1925-01-05", "01/05/1925"}, // "01/05/25" would read as 2025
        {dateField("MM/dd/yyyy"), "<Null>", ""},
        {dateField("MM/dd/yyyy"), "someday", "someday"},
        {remarks, "as typed ", "as typed "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cell);
        const QString shown = CtTypedCell::EditText(c.field, c.cell);
        EXPECT_EQ(shown.toStdString(), c.shown);
        // Handed back as it starts, it gives the cell the value it held.
        const CtTypedCell::Reading before = CtTypedCell::Read(c.field, c.cell);
        // Cells that cannot be read, such as "12 acres" in a number field, have no value to
        // compare. For them only the shown text is checked, which is the cell's text unchanged.
        if (before.accepted) {
            EXPECT_EQ(CtTypedCell::Read(c.field, shown).cell, before.cell);
        }
    }
}
