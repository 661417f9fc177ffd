// A field's number format as the maintenance inputs show it: the display
// form at rest in the clerk's locale, and the plain form an editor starts
// from, which reads back as the same number.

#include "platform/fields/NumberFormatText.h"

#include <gtest/gtest.h>

namespace {

struct FormattedNumber {
    const char *format;
    double value;
    const char *enUs;
    const char *deDe;
};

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

} // namespace
