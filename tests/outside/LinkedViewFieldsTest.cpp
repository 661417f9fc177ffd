// The check of an edited linked-view cell by the field's kind.
#include "outside/LinkedViewFields.h"

#include <QLocale>
#include <QScopeGuard>

#include <gtest/gtest.h>

using LinkedViewFields::Kind;

TEST(LinkedViewFields, AnEntryOfTheWrongKindGetsTheOldValueBack)
{
    const QVariant old = 42, null;
    struct Case {
        Kind kind;
        bool acceptsNull;
        QVariant entry;
        QVariant expected;
    } cases[] = {
        {Kind::Numeric, true, "12a", old},
        {Kind::Numeric, true, "12.5", "12.5"},
        {Kind::Numeric, true, " ", null},
        {Kind::Numeric, false, "", 0},
        {Kind::Numeric, false, null, old},
        {Kind::Date, true, "no date", old},
        {Kind::Date, true, "2024-02-29", "2024-02-29"},
        {Kind::Date, true, "2023-02-29", old},
        {Kind::Date, true, "", null},
        {Kind::Date, false, "", old},
        {Kind::Other, false, "12a", "12a"},
        {Kind::Other, true, null, null},
    };
    for (const Case &c : cases) {
        const QVariant got = LinkedViewFields::Checked(c.kind, c.acceptsNull, c.entry, old);
        EXPECT_EQ(got.isNull(), c.expected.isNull()) << c.entry.toString().toStdString();
        if (!c.expected.isNull()) {
            EXPECT_EQ(got.toString(), c.expected.toString()) << c.entry.toString().toStdString();
        }
    }
}

// The grid shows numbers in the program's own form (a point before the
// decimals, no thousands separator), and an entry is a number in that form
// alone, whatever the clerk's locale.
TEST(LinkedViewFields, ANumberIsOneInTheProgramsOwnFormInEveryLocale)
{
    const QLocale before;
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    const struct {
        const char *text;
        bool number;
    } cases[] = {
        {"1.234", true},  {" 1234 ", true},   {"-0.5", true}, {"1e3", true},
        {"1,234", false}, {"1.234,5", false}, {"1,5", false}, {"inf", false},
    };
    for (const char *locale : {"C", "en_US", "de_DE", "fr_FR"}) {
        QLocale::setDefault(QLocale(locale));
        for (const auto &c : cases)
            EXPECT_EQ(LinkedViewFields::IsNumber(c.text), c.number) << locale << " " << c.text;
    }
}
