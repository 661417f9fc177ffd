/*
 * Pins how NumberText turns text into numbers, from lenient to strict. Val and ValText take a
 * leading number and give 0 where there is none. ToLong needs the entire text to be a number and
 * throws a ProgramError whose number tells the cause. ReadPlainNumber and ReadBoundNumber report a
 * bad text by returning false and otherwise fill their second argument.
 */
#include "platform/system/ProgramError.h"
#include "base/text/NumberText.h"
#include <limits>

#include <gtest/gtest.h>

TEST(NumberText, ValTakesTheLeadingNumber)
{
    // Blanks are skipped even between digits, so " 12 34" is 1234. An exponent without digits is
    // left off: "1e" is 1.
    const std::pair<const char *, double> cases[] = {
        {"4.1abc", 4.1}, {"4.2", 4.2}, {" 12 34", 1234}, {"abc", 0},     {"", 0},  {"-3.5e2x", -350},
        {".5", 0.5},     {"1e", 1},    {"+7", 7},        {"4.05", 4.05}, {"-", 0}, {"1.2.3", 1.2},
    };
    for (const auto &[text, value] : cases)
        EXPECT_DOUBLE_EQ(NumberText::Val(text), value) << text;
}

// The same number as plain decimal text, every digit kept.
TEST(NumberText, ValTextWritesTheLeadingNumberInPlainDecimals)
{
    // The trailing zero of "12.50" stays, while a plus sign and a bare closing point go. Exponents
    // are written out: "1e-5" becomes "0.00001".
    const std::pair<const char *, const char *> cases[] = {
        {"12.50 acres", "12.50"},
        {"1234567890123456789 (county)", "1234567890123456789"},
        {" 12 34", "1234"},
        {"-.5", "-0.5"},
        {"+7.", "7"},
        {"-3.5e2x", "-350"},
        {"1e-5", "0.00001"},
        {"abc", "0"},
        {"", "0"},
        {"-", "0"},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(NumberText::ValText(text), value) << text;
}

TEST(NumberText, WholeNumbersAreRoundedHalfToEvenAndChecked)
{
    // A tie goes to the even neighbour: 2.5 gives 2, but 3.5 gives 4.
    const std::pair<const char *, long> cases[] = {
        {"2", 2}, {" 2 ", 2}, {"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"1e3", 1000}, {"2147483647", 2147483647},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(NumberText::ToLong(text), value) << text;

    // Error 13 is for text that is not a number as a whole, so "12abc" fails here although Val
    // accepts such text. Error 6 is for a number past the 32-bit limit.
    const std::pair<const char *, long> failures[] = {
        {"abc", 13}, {"", 13}, {"12abc", 13}, {"2147483648", 6}};
    for (const auto &[text, number] : failures) {
        // EXPECT_THROW would check only the type; catching the error lets its number be compared
        // too.
        try {
            NumberText::ToLong(text);
            ADD_FAILURE() << text;
        } catch (const ProgramError &e) {
            EXPECT_EQ(e.Number(), number) << text;
        }
    }
    EXPECT_EQ(NumberText::RoundToInteger(32767.4), 32767);
    // 32767.5 is a tie whose even neighbour is 32768, one past the 16-bit maximum.
    EXPECT_THROW(NumberText::RoundToInteger(32767.5), ProgramError);
    EXPECT_THROW(NumberText::RoundToInteger(-32769), ProgramError);
    EXPECT_FALSE(NumberText::IsNumeric(""));
    EXPECT_FALSE(NumberText::IsNumeric("nan"));
    EXPECT_TRUE(NumberText::IsNumeric(" -0.5 "));
}

// The program's one form of a number, read with every digit: plain decimals
// back, a 64-bit whole number bound as one and any other number as its
// plain decimals, never through a double.
TEST(NumberText, ANumberIsReadWithEveryDigitAndBoundExactly)
{
    struct Case {
        const char *text;
        const char *plain; // nullptr: no number
        QVariant bound;
    };
    // The first and third cases sit on either side of the largest 64-bit value, where binding
    // changes from number to text. 9007199254740993 is 2^53 + 1, which a double cannot hold.
    const Case cases[] = {
        {"9223372036854775807", "9223372036854775807", QVariant(qlonglong(9223372036854775807LL))},
        {"-9223372036854775808", "-9223372036854775808", QVariant(std::numeric_limits<qlonglong>::min())},
        {"9223372036854775808", "9223372036854775808", QVariant(QString("9223372036854775808"))},
        {"9007199254740993", "9007199254740993", QVariant(qlonglong(9007199254740993LL))},
        {" +0012.50 ", "12.5", QVariant(QString("12.5"))},
        {"1234567890123456.78", "1234567890123456.78", QVariant(QString("1234567890123456.78"))},
        {"0.1234567890123456789", "0.1234567890123456789", QVariant(QString("0.1234567890123456789"))},
        {"2e15", "2000000000000000", QVariant(qlonglong(2000000000000000LL))},
        {"1E-5", "0.00001", QVariant(QString("0.00001"))},
        {"-0.0", "0", QVariant(qlonglong(0))},
        {".5", "0.5", QVariant(QString("0.5"))},
        {"1,250", nullptr, {}},
        {"1.2.3", nullptr, {}},
        {"inf", nullptr, {}},
        {"nan", nullptr, {}},
        {"1e", nullptr, {}},
        {"", nullptr, {}},
        {"-", nullptr, {}},
        {"\u0661\u0662", nullptr, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QString plain;
        QVariant bound;
        // Both readers must agree on which texts are numbers.
        ASSERT_EQ(NumberText::ReadPlainNumber(QString::fromUtf8(c.text), plain), c.plain != nullptr);
        ASSERT_EQ(NumberText::ReadBoundNumber(QString::fromUtf8(c.text), bound), c.plain != nullptr);
        if (!c.plain)
            continue;
        EXPECT_EQ(plain, c.plain);
        // QVariant compares different numeric types by value, so the type is checked separately.
        EXPECT_EQ(bound.typeId(), c.bound.typeId());
        EXPECT_EQ(bound, c.bound);
    }
}
