/*
 * Tests how the condo linking setting is read from and written to its JSON text. A table of texts
 * goes through DeSerialize, and then a model set by hand goes through Serialize into a second one.
 */
#include "platform/linking/CondoLinkingModel.h"

#include <gtest/gtest.h>

TEST(CondoLinkingModel, ReadsItsSettingAndRefusesWhatItCannotRead)
{
    struct Case {
        const char *text;
        bool valid, link, stack, bulk;
    };
    // Blank text is valid with the flags off and an unknown member is passed over, but a flag of
    // the wrong type refuses the text.
    const Case cases[] = {
        {"", true, false, false, false},
        {"  ", true, false, false, false},
        {"{}", true, false, false, false},
        {R"({"linkCondoUnits":true,"stackCondoUnits":true,"linkUnitsInBulk":true})", true, true, true, true},
        {R"({"linkCondoUnits":true,"somethingNew":1})", true, true, false, false},
        {"Y|N|Y", false, false, false, false},
        {"[true]", false, false, false, false},
        {R"({"linkCondoUnits":"Y"})", false, false, false, false},
    };
    for (const Case &c : cases) {
        CondoLinkingModel m;
        m.DeSerialize(QString::fromUtf8(c.text));
        EXPECT_EQ(m.IsValid(), c.valid) << c.text;
        EXPECT_EQ(m.LinkCondoUnits(), c.link) << c.text;
        EXPECT_EQ(m.StackCondoUnits(), c.stack) << c.text;
        EXPECT_EQ(m.LinkUnitsInBulk(), c.bulk) << c.text;
        EXPECT_EQ(m.Error().isEmpty(), c.valid) << c.text;
    }
}

TEST(CondoLinkingModel, WritesWhatItReads)
{
    CondoLinkingModel m;
    m.setLinkCondoUnits(true);
    m.setLinkUnitsInBulk(true);
    // The flags of the second model can come only from the text.
    CondoLinkingModel back;
    back.DeSerialize(m.Serialize());
    EXPECT_TRUE(back.IsValid());
    EXPECT_TRUE(back.LinkCondoUnits());
    EXPECT_FALSE(back.StackCondoUnits());
    EXPECT_TRUE(back.LinkUnitsInBulk());
}
