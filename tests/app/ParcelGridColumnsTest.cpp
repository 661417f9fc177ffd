// The parcel grid's columns: PIN segments, linked-view and history picture
// columns, and the configured extra parcel columns.
#include "app/ParcelGridColumns.h"
#include "base/state/ProgramState.h"

#include "platform/fields/FieldDefinitions.h"
#include "platform/pin/PinGlyphs.h"
#include "outside/clsLinkedView.h"

#include <gtest/gtest.h>

namespace {

// A linked view with fixed answers. The tests read only its tab index, which ends up in the
// column's field name, and its caption, which becomes the column's heading.
class View : public clsLinkedView {
public:
    View(int tab, const QString &caption) : m_tab(tab), m_caption(caption) {}
    int TabIndex() const override { return m_tab; }
    QString Caption() const override { return m_caption; }
    QString ParentField() const override { return {}; }
    bool HasRelatedRecord(const QString &) override { return false; }
    void RefreshDatasource() override {}
    bool IsReadable() const override { return true; }
    void GetRecordCount(long &count, QString &) override { count = 0; }

private:
    int m_tab;
    QString m_caption;
};

FieldDefinitionPtr field(const QString &column, const QString &caption)
{
    auto f = std::make_shared<FieldDefinition>();
    f->setColumnName(column);
    f->setCaption(caption);
    return f;
}

struct ColumnsFixture : ::testing::Test {
    ProgramState state;
    void SetUp() override
    {
        state.pinGlyphs = std::make_shared<PinGlyphs>();
        // Township takes characters 1 to 2 of the PIN, the dash 3 and Block 4 to 6, so Lot starts
        // at 7. Its own offset and length then narrow what is read from the database to three
        // characters from 8.
        state.pinGlyphs->Add("Database", "Database")
            .DeSerialize("Township=99~-~Block=999~Lot=9999;dboffset=1;dblength=3", "~");
        state.parcelFields = std::make_shared<FieldDefinitions>();
        state.parcelFields->Add(field("LEGAL", "Legal Description"));
        auto type = field("PARCELTYPE", "Parcel Type");
        // The entry for a null value; it comes out of Build with an empty string as its key.
        type->DomainValues().Add("<Null>", "(none)");
        type->DomainValues().Add("3", "Standard");
        state.parcelFields->Add(type);
        state.colParcelType = "PARCELTYPE";
        state.colEsriParcelType = "ESRIPARCELTYPE";
        // Both optional groups start switched off, so a test sees just the three segment columns
        // unless it asks for more.
        state.showHistoryColumn = false;
        state.showLinkedViewColumn = false;
    }
};

} // namespace

TEST_F(ColumnsFixture, PinSegmentsSortByTheirPartOfTheStoredPin)
{
    // The PIN expression goes into the sort tags as it is passed, quotes included, so the caller
    // has to quote it for its database.
    const auto columns = ParcelGridColumns::Build(state, "\"PIN\"");
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns[0].dataField, "Township");
    EXPECT_EQ(columns[0].tag, "SUBSTRING(\"PIN\", 1, 2)");
    EXPECT_EQ(columns[1].tag, "SUBSTRING(\"PIN\", 4, 3)");
    EXPECT_EQ(columns[2].tag, "SUBSTRING(\"PIN\", 8, 3)"); // start 7, offset 1, length 3
    EXPECT_TRUE(columns[2].locked);
    EXPECT_EQ(columns[2].widthTwips, 1000);
}

TEST_F(ColumnsFixture, GroupsFollowInOrderWhenConfigured)
{
    state.showLinkedViewColumn = true;
    state.showHistoryColumn = true;
    // The tab index and not the position in the list names the column: tabs 5 and 8 give
    // LINKEDODBC5 and LINKEDODBC8, with nothing for the plain TabObject between them.
    state.tabObjects.append(std::make_shared<View>(5, "Tax Roll"));
    state.tabObjects.append(std::make_shared<TabObject>()); // the plug-in: no column
    state.tabObjects.append(std::make_shared<View>(8, "Deeds"));
    // Names are separated by bars and looked up among the parcel fields. The first is not defined
    // there and is passed over without stopping the two after it.
    state.extraTableColumns = "NOSUCHCOLUMN|LEGAL|PARCELTYPE";

    const auto columns = ParcelGridColumns::Build(state, "[PIN]");
    QStringList fields;
    for (const auto &c : columns)
        fields << c.dataField;
    EXPECT_EQ(fields, QStringList({"Township", "Block", "Lot", "LINKEDODBC5", "LINKEDODBC8",
                                   "GenealogyHistory", "LEGAL", "PARCELTYPE"}));
    const ParcelGridColumn &view = columns[3];
    EXPECT_EQ(view.caption, "Tax Roll");
    EXPECT_EQ(view.tag, "LV");
    EXPECT_FALSE(view.locked);
    EXPECT_TRUE(view.cellStyles);
    const ParcelGridColumn &history = columns[5];
    EXPECT_EQ(history.caption, "History");
    EXPECT_EQ(history.tag, "GH");
    EXPECT_EQ(history.widthTwips, 800);
    EXPECT_TRUE(history.centred);

    const ParcelGridColumn &legal = columns[6];
    EXPECT_EQ(legal.caption, "Legal Description");
    EXPECT_EQ(legal.widthTwips, 1200);
    EXPECT_TRUE(legal.locked);
    // Segment, linked-view and history columns carry a tag; an extra column has none.
    EXPECT_TRUE(legal.tag.isEmpty());
    EXPECT_FALSE(legal.dropDown);
    EXPECT_TRUE(legal.valueItems.isEmpty());

    const ParcelGridColumn &type = columns[7];
    // This field has domain values, so its column drops down a list of them, in the order they
    // were added.
    EXPECT_TRUE(type.dropDown);
    const QList<QPair<QString, QString>> items = {{"", "(none)"}, {"3", "Standard"}};
    EXPECT_EQ(type.valueItems, items);
}

TEST_F(ColumnsFixture, ABlankExtraListAddsNothing)
{
    // Blanks alone count as no list, which leaves the three segment columns.
    state.extraTableColumns = "   ";
    EXPECT_EQ(ParcelGridColumns::Build(state, "PIN").size(), 3);
}
