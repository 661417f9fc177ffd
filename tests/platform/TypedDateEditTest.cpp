// The program's date input typed into as a clerk types, and its reading of
// a date's text.

#include "platform/ui/TypedDateEdit.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// The date an input shows once the text is typed into it, the input first
// holding a date or blank.
QDate typedInto(const QString &typed, bool blank)
{
    TypedDateEdit input;
    if (blank) {
        input.AllowBlank(QDate(1776, 7, 4), QDate(9999, 12, 31));
        input.SetBlank();
    } else {
        input.setDate(QDate(2023, 6, 6));
    }
    input.show();
    // The clerk tabs into the input, which takes the typing from its month.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&input));
    input.setFocus(Qt::TabFocusReason);
    QTest::keyClicks(&input, typed);
    return input.ShownDate();
}

} // namespace

TEST(TypedDateEdit, ADateTypedWithOrWithoutSlashesAndLeadingZerosIsTheDateShown)
{
    const struct Case {
        const char *typed;
        QDate date;
    } cases[] = {
        {"07/08/2022", QDate(2022, 7, 8)},   {"7/8/2022", QDate(2022, 7, 8)},
        {"07082022", QDate(2022, 7, 8)},     {"3/5/2024", QDate(2024, 3, 5)},
        {"12/31/2022", QDate(2022, 12, 31)}, {"10/1/2021", QDate(2021, 10, 1)},
        {"1/2/2023", QDate(2023, 1, 2)},     {"11/30/1999", QDate(1999, 11, 30)},
    };
    for (const Case &c : cases)
        for (const bool blank : {false, true})
            EXPECT_EQ(typedInto(c.typed, blank), c.date) << c.typed << (blank ? " into a blank input" : "");
}

TEST(TypedDateEdit, ABlankInputShowsNothingAndGivesNoDate)
{
    TypedDateEdit input;
    EXPECT_EQ(input.displayFormat(), "MM/dd/yyyy");
    input.setDate(QDate(2024, 1, 22));
    input.SetBlank();
    EXPECT_FALSE(input.IsBlank()) << "an input that does not allow a blank keeps its date";
    input.AllowBlank(QDate(1776, 7, 4), QDate(9999, 12, 31));
    input.SetBlank();
    EXPECT_TRUE(input.IsBlank());
    EXPECT_EQ(input.ShownDate(), QDate());
    EXPECT_EQ(input.text().trimmed(), "");
    input.setDate(QDate(1776, 7, 4));
    EXPECT_FALSE(input.IsBlank());
}

TEST(TypedDateEdit, ATextIsReadWithItsMonthAndDayOfOneDigitOrTwo)
{
    const struct Case {
        const char *text;
        const char *form;
        QDate date;
    } cases[] = {
        {"07/08/2022", "MM/dd/yyyy", QDate(2022, 7, 8)},
        {" 7/8/2022 ", "MM/dd/yyyy", QDate(2022, 7, 8)},
        {"12/31/2022", "MM/dd/yyyy", QDate(2022, 12, 31)},
        {"8.7.2022", "dd.MM.yyyy", QDate(2022, 7, 8)},
        {"13/1/2022", "MM/dd/yyyy", QDate()},
        {"2022-07-08", "MM/dd/yyyy", QDate()},
        {"Jul 8 2022", "MMM d yyyy", QDate(2022, 7, 8)},
        {"", "MM/dd/yyyy", QDate()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TypedDateEdit::Read(c.text, c.form), c.date) << c.text << " " << c.form;
}
