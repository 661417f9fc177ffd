// The check of an edited linked-view cell by the field's kind.
#include "outside/LinkedViewFields.h"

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
