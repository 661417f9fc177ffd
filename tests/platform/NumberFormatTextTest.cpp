// A field's number format as the maintenance inputs show it: the display
// form at rest in the clerk's locale, and the plain form an editor starts
// from, which reads back as the same number.

#include "platform/fields/DecimalText.h"
#include "platform/fields/FieldFormat.h"
#include "platform/fields/InputBounds.h"
#include "platform/fields/NumberFormatText.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// One number in one format, with the text expected in the American and in the German locale.
struct FormattedNumber {
    const char *format;
    double value;
    const char *enUs;
    const char *deDe;
};

// Halves round away from zero (2.25 to 2.3), rounding can add a group (999.6 to 1,000), and what
// rounds to zero loses its minus. A # decimal that is not needed vanishes, with its point if none
// is left. Under an empty format the point stays a point in German too.
const FormattedNumber formattedNumbers[] = {
    {"#,##0.00", 1234.5, "1,234.50", "1.234,50"},
    {"$#,##0.00", 1234567.891, "$1,234,567.89", "$1.234.567,89"},
    {"#,##0.00", -1234.5, "-1,234.50", "-1.234,50"},
    {"0.00", -0.001, "0.00", "0,00"},
    {"#######.###", 12.5, "12.5", "12,5"},
    {"#######.###", 0.5, "0.5", "0,5"},
    {"#######.###", 3, "3", "3"},
    {"000", 7, "007", "007"},
    {"0.0 \"ac\"", 2.25, "2.3 ac", "2,3 ac"},
    {"#,##0", 999.6, "1,000", "1.000"},
    {"", 1234.5, "1234.5", "1234.5"},
    {"#,##0.00;(#,##0.00);;<Null>", 5, "5.00", "5,00"},
};

TEST(NumberFormatText, ShowsTheNumberInItsFormatInTheClerksLocale)
{
    const QLocale enUs(QLocale::English, QLocale::UnitedStates);
    const QLocale deDe(QLocale::German, QLocale::Germany);
    for (const FormattedNumber &c : formattedNumbers) {
        EXPECT_EQ(NumberFormatText::Display(c.format, c.value, enUs), c.enUs) << c.format << " " << c.value;
        EXPECT_EQ(NumberFormatText::Display(c.format, c.value, deDe), c.deDe) << c.format << " " << c.value;
    }
}

TEST(NumberFormatText, EditTextPadsToTheFixedDecimalsAndRoundsNothingAway)
{
    // The editor's text has no currency sign and no grouping. 1234.5 is padded to the two fixed
    // decimals, but 1234.567 keeps its third, as cutting it would change the number; a # pads
    // nothing, and text that is no number comes back as it is.
    const struct {
        const char *format, *cell, *edit;
    } cases[] = {
        {"$#,##0.00", "1234.5", "1234.50"},
        {"$#,##0.00", "1234.567", "1234.567"},
        {"#.##", "3", "3"},
        {"0.000", "2", "2.000"},
        {"", "2.5", "2.5"},
        {"0.00", "abc", "abc"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberFormatText::EditText(c.format, c.cell), c.edit) << c.format << " " << c.cell;
}

TEST(NumberFormatText, GroupsAndRoundsTheStoredDigitsAsText)
{
    // These numbers go in as text, since a double cannot hold them all: 9007199254740993 is 2^53 +
    // 1 and would turn into ...992. In -9999999999999999.995 the half rounds up and carries
    // through each digit to the next power of ten.
    const struct {
        const char *format, *plain, *shown;
    } cases[] = {
        {"#,##0", "9007199254740993", "9,007,199,254,740,993"},
        {"#,##0.00", "1234567890123456.78", "1,234,567,890,123,456.78"},
        {"#,##0.00", "-9999999999999999.995", "-10,000,000,000,000,000.00"},
        {"#,##0.00", "2.345", "2.35"},
        {"#,##0.00", "-2.345", "-2.35"},
        {"0.00", "-0.004", "0.00"},
        {"0.##", "0.1", "0.1"},
        {"#,##0", "123456789012345678901234567890", "123,456,789,012,345,678,901,234,567,890"},
        {"", "1234567890123456789.5", "1234567890123456789.5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberFormatText::Display(c.format, QString(c.plain), QLocale::c()), c.shown)
            << c.format << " " << c.plain;
}

TEST(DecimalText, AFloatShowsTheWholeNumberItHoldsElseItsFewestDigits)
{
    // The float nearest 123456792 has 1.2345679e8 as its shortest text, which written out would be
    // 123456790; the whole number held is shown instead. The largest float does keep its shortest
    // digits, filled up with zeros.
    const struct {
        float value;
        const char *plain;
    } floats[] = {
        {-2147483648.0f, "-2147483648"},
        {123456792.0f, "123456792"},
        {16777216.0f, "16777216"},
        {0.1f, "0.1"},
        {3.4028235e38f, "340282350000000000000000000000000000000"},
        {1e-7f, "0.0000001"},
    };
    for (const auto &c : floats)
        EXPECT_EQ(DecimalText::FromFloat(c.value), c.plain) << c.plain;
    QString plain;
    // A float's shortest text as PostgreSQL gives it stands for the float.
    ASSERT_TRUE(DecimalText::ReadFloat("-2.1474836e+09", plain));
    // Written out, the text would be -2147483600; it is read as a float first, and that float
    // holds -2147483648.
    EXPECT_EQ(plain, "-2147483648");
    ASSERT_TRUE(DecimalText::ReadFloat("1.2345679e+08", plain));
    EXPECT_EQ(plain, "123456792");
    EXPECT_FALSE(DecimalText::ReadFloat("abc", plain));
    // Doubles keep their fewest digits, in plain decimals.
    EXPECT_EQ(DecimalText::FromDouble(1e-05), "0.00001");
    EXPECT_EQ(DecimalText::FromDouble(1e15), "1000000000000000");
    // 301 digits and the minus sign.
    EXPECT_EQ(DecimalText::FromDouble(-1.5e300).size(), 302);
    // The literal is already rounded to the nearest double, ...992, before the call sees it.
    EXPECT_EQ(DecimalText::FromDouble(9007199254740993.0), "9007199254740992");
    EXPECT_EQ(DecimalText::FromDouble(0.30000000000000004), "0.30000000000000004");
    EXPECT_EQ(DecimalText::FromDouble(0), "0");
    // Negative zero is shown without its sign.
    EXPECT_EQ(DecimalText::FromDouble(-0.0), "0");
    // A long number in a message is cut short.
    const QString excerpt = DecimalText::Excerpt("0." + QString(10000, '7'));
    // The count in brackets is that of the whole text: "0." and 10000 sevens.
    EXPECT_EQ(excerpt, "0.777777777777777777" + QString(QChar(0x2026)) + " (10002 characters)");
    EXPECT_EQ(DecimalText::Excerpt("12.5"), "12.5");
}

TEST(InputBounds, BoundsAreReadInTheFieldsOwnFormWhateverTheLocale)
{
    // French dates put the day first, so a bound read by the default locale would take 01/02/2000
    // for the first of February.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(InputBounds::DateBound("12/31/2030"), QDate(2030, 12, 31));
    EXPECT_EQ(InputBounds::DateBound("01/02/2000"), QDate(2000, 1, 2));
    EXPECT_EQ(InputBounds::DateBound("1/2/2000"), QDate(2000, 1, 2));
    EXPECT_EQ(InputBounds::DateBound("2000-01-02"), QDate(2000, 1, 2));
    EXPECT_EQ(InputBounds::DateBound("2000-01-02 00:00:00"), QDate(2000, 1, 2));
    // Month first, this would be month 31, and the day-first reading is not tried instead.
    EXPECT_FALSE(InputBounds::DateBound("31/12/2030").isValid());
    EXPECT_FALSE(InputBounds::DateBound("").isValid());
    // The default locale belongs to the whole process; it is set to C so that the French one does
    // not reach later tests.
    QLocale::setDefault(QLocale::c());

    FieldFormat format;
    format.setMinValue(-100);
    format.setMaxValue(-10);
    EXPECT_EQ(InputBounds::NumberRefusal("Lot", format, "5"), "Lot must be between -100 and -10.");
    EXPECT_EQ(InputBounds::NumberRefusal("Lot", format, "-10"), "");
    // Both bounds at 0 mean no bounds: -123456789.5 passes below. Then only the format's two
    // decimals limit the input, and 1.005 has three.
    format.setMinValue(0);
    format.setMaxValue(0);
    format.setNumberFormat("#,##0.00");
    EXPECT_EQ(InputBounds::NumberRefusal("Lot", format, "1.005"), "Lot takes at most 2 decimal places.");
    EXPECT_EQ(InputBounds::NumberRefusal("Lot", format, "-123456789.5"), "");
}

} // namespace
