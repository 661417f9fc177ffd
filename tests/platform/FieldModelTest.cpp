/*
 * Exercises a set of field definitions kept as JSON text, and the control position that can be
 * loaded from text by itself. The tests fill a set through DeSerialize or Add, then look fields up
 * by a position counted from one or by exact column name. Bad text raises std::runtime_error and a
 * position outside the set raises std::out_of_range. Sets hand out shared pointers, so a change
 * made through a looked-up field reaches the set that holds it, but must not reach a clone.
 */
#include "platform/fields/ControlPosition.h"
#include "platform/fields/FieldDefinitions.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

FieldDefinitionPtr field(const QString &column)
{
    auto f = std::make_shared<FieldDefinition>();
    f->setColumnName(column);
    f->setCaption(column);
    return f;
}

} // namespace

// LEGAL gives nothing but its column name, so what it reads back is the defaults: empty caption,
// editable, shown in maintenance, neither hidden nor required.
TEST(FieldModel, StoredFieldsTakeDefaultsForMissingMembersAndIgnoreUnknownOnes)
{
    FieldDefinitions set;
    set.DeSerialize(R"([{"columnName":"PIN","caption":"Parcel Number","futureSetting":[1,2],
                        "format":{"controlKind":1,"valueList":"a,b","layout":{"label":{"caption":"PIN:"}}}},
                       {"columnName":"LEGAL"}])");
    ASSERT_EQ(set.Count(), 2);
    const auto pin = set.Item(1);
    EXPECT_EQ(pin->Caption(), "Parcel Number");
    EXPECT_EQ(pin->Format().ControlKind(), FieldFormat::ControlValueList);
    EXPECT_EQ(pin->Format().ValueList(), "a,b");
    EXPECT_EQ(pin->Format().Layout().LabelLayout().Caption(), "PIN:");
    const auto legal = set.ItemByName("LEGAL");
    ASSERT_TRUE(legal);
    EXPECT_EQ(legal->Caption(), "");
    EXPECT_TRUE(legal->Editable());
    EXPECT_FALSE(legal->Hidden());
    EXPECT_FALSE(legal->Required());
    EXPECT_EQ(legal->Format().ControlKind(), FieldFormat::ControlText);
    EXPECT_TRUE(legal->Format().ShowInMaintenance());
}

TEST(FieldModel, AStoredSetSurvivesTheRoundTrip)
{
    FieldDefinitions set;
    // Hidden, required and editable are set against their defaults, so a member lost in writing or
    // reading comes back different.
    auto f = field("TOTACRES");
    f->setDefaultValue("0");
    f->setInheritanceMode(2);
    f->setHidden(true);
    f->setIsMapAttribute(true);
    f->setAllowsNull(true);
    f->setRequired(true);
    f->setSkipOnInsert(true);
    f->setEditable(false);
    f->Format().setControlKind(FieldFormat::ControlNumber);
    f->Format().setMaxValue(500.5);
    f->Format().setMinDate("2000-01-01");
    f->Format().Layout().ControlPosition().setTabIndex(3);
    set.Add(f);
    FieldDefinitions back;
    back.DeSerialize(set.Serialize());
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Item(1)->toJson(), f->toJson());
    EXPECT_EQ(back.Item(1)->Format(), f->Format());
}

// Several texts begin with a usable PIN and fail later, so a load that filled the set as it parsed
// would lose KEEP or add PIN beside it.
TEST(FieldModel, MalformedTextsAreRefusedAndLeaveTheSetAsItWas)
{
    const char *texts[] = {
        "",                                              // nothing
        "{\"columnName\":\"PIN\"}",                      // not a list
        "[{\"columnName\":\"PIN\"},",                    // cut short
        "[{\"caption\":\"no column\"}]",                 // no column name
        "[{\"columnName\":\"PIN\",\"editable\":\"Y\"}]", // wrong type
        "[{\"columnName\":\"PIN\",\"format\":{\"controlKind\":1.5}}]",
        "[{\"columnName\":\"PIN\",\"format\":{\"layout\":{\"control\":{\"left\":\"x\"}}}}]",
        "[42]",
    };
    for (const char *text : texts) {
        FieldDefinitions set;
        set.Add(field("KEEP"));
        EXPECT_THROW(set.DeSerialize(QString::fromUtf8(text)), std::runtime_error) << text;
        // Stops here on a wrong count, since Item(1) throws on an empty set.
        ASSERT_EQ(set.Count(), 1) << text;
        EXPECT_EQ(set.Item(1)->ColumnName(), "KEEP");
    }
}

TEST(FieldModel, SetOperationsKeepPositionsAndCopiesIndependent)
{
    FieldDefinitions set;
    for (const char *c : {"A", "B", "C"})
        set.Add(field(c));
    EXPECT_EQ(set.ItemByName("b"), nullptr) << "names match exactly";
    auto b = field("B");
    b->setCaption("new B");
    // Replace matches by column name and keeps the place: B stays second of three.
    set.Replace(b);
    EXPECT_EQ(set.Item(2)->Caption(), "new B");
    EXPECT_EQ(set.Count(), 3);
    EXPECT_THROW(set.Item(0), std::out_of_range);
    EXPECT_THROW(set.Item(4), std::out_of_range);

    FieldDefinitions copy = set.Clone();
    copy.Remove("A");
    copy.Remove("missing");
    // With A gone, the copy's first field is B, the set's second. If the clone shared its
    // pointers, "changed" would show up in the set too.
    copy.Item(1)->setCaption("changed");
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(set.Count(), 3);
    EXPECT_EQ(set.Item(2)->Caption(), "new B");
}

TEST(FieldModel, ControlPositionKeepsWhatTheTextLeavesOut)
{
    ControlPosition p;
    p.setHeight(540);
    p.setLeft(9120);
    p.setTop(3000);
    p.setWidth(540);
    p.DeSerialize(R"({"left":100,"top":200})");
    EXPECT_EQ(p.Left(), 100);
    EXPECT_EQ(p.Top(), 200);
    EXPECT_EQ(p.Width(), 540);
    EXPECT_EQ(p.Height(), 540);
    EXPECT_THROW(p.DeSerialize("9120,3000"), std::runtime_error);
    EXPECT_THROW(p.DeSerialize(R"({"left":"wide"})"), std::runtime_error);
    // The refused texts leave the left edge at the 100 read before.
    EXPECT_EQ(p.Left(), 100);
}
