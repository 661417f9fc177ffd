// Which PostgreSQL collations let a folder's prefix be a PIN range: only
// those that order texts by their characters' codes.

#include "base/text/PinPrefixMatch.h"

#include <gtest/gtest.h>

TEST(PinPrefixMatchTest, OnlyCollationsByCodeOrderTakeTheRange)
{
    struct Case {
        const char *provider, *locale;
        bool byCode;
    };
    const Case cases[] = {
        {"c", "C", true},       {"c", "POSIX", true},   {"c", "C.UTF-8", true}, {"c", "C.utf8", true},
        {"c", "c.UTF-8", true}, {"b", "C.UTF-8", true}, {"b", "C", true},       {"c", "en_US.UTF-8", false},
        {"c", "Ca_ES", false},  {"c", "CA", false},     {"c", "", false},       {"i", "und", false},
        {"i", "C", false},      {"d", "C", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PinPrefixMatch::OrdersByCode(c.provider, c.locale), c.byCode)
            << c.provider << " " << c.locale;
}
