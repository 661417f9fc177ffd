// The sample's Setup values are read by the program's own components: the
// parcel-number format fits every stored PIN that should fit it, and the
// field definitions, the save button's place and the condominium linking
// model are understood.
#include "SampleProject.h"

#include "platform/linking/CondoLinkingModel.h"
#include "platform/fields/ControlPosition.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/pin/PinGlyph.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <map>

namespace {

class SampleSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sample = SampleProject::Create(SampleBackend::SQLite);
        ASSERT_TRUE(sample->IsValid()) << qPrintable(sample->Error());
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec("SELECT \"VBVariableName\", \"VBVariableValue\" FROM \"Setup\" ORDER BY \"ID\""));
        while (q.next())
            setup[q.value(0).toString().toUpper()] = q.value(1).toString();
    }

    QStringList Pins() const
    {
        QStringList pins;
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec("SELECT \"PIN\" FROM \"PARCELS\""));
        while (q.next())
            pins << q.value(0).toString();
        return pins;
    }

    std::unique_ptr<SampleProject> sample;
    std::map<QString, QString> setup;
};

TEST_F(SampleSetupTest, PinFormatFitsTheStoredPins)
{
    PinGlyph glyph(QStringLiteral("Database"));
    ASSERT_NO_THROW(glyph.DeSerialize(setup["PINGLYPHDATABASE"], QStringLiteral("~")));
    EXPECT_EQ(glyph.Length(), 13);
    EXPECT_EQ(glyph.LiteralCount(), 0);
    ASSERT_EQ(glyph.Fields().Count(), 5);
    EXPECT_EQ(glyph.Fields().Item(1).Name(), "Township");
    EXPECT_EQ(glyph.Fields().Item(3).Name(), "Block");

    // The folder levels, the counted segment and the condominium segment exist.
    EXPECT_EQ(glyph.FieldIndex(setup["INITIALGRANULARITY"].left(1)), 1);
    EXPECT_EQ(glyph.FieldIndex(setup["MAXGRANULARITY"]), 3);
    EXPECT_EQ(glyph.FieldIndex(setup["PARCELGLYPH"]), 4);
    EXPECT_EQ(glyph.FieldIndex(setup["CONDOGLYPH"]), 5);
    const GlyphField &unit = glyph.Fields().Item(5);
    EXPECT_EQ(setup["CONDOHEADER"].size(), unit.Length());
    for (const QString &region : setup["INCREMENTREGIONS"].split(u',')) {
        const int index = region.toInt();
        EXPECT_TRUE(index >= 1 && index <= glyph.Fields().Count()) << qPrintable(region);
        EXPECT_GT(glyph.Fields().Item(index).ValueRanges().Count(), 0) << "an add-child entry needs a range";
    }

    // Complete PINs are valid; the others are what the Unknown folder shows.
    int complete = 0;
    QStringList unknown;
    for (const QString &pin : Pins()) {
        if (pin.size() == glyph.Length()) {
            ++complete;
            EXPECT_EQ(glyph.ValidatePin(pin), PinGlyph::Valid) << qPrintable(pin);
        } else {
            unknown << pin;
            EXPECT_NE(glyph.ValidatePin(pin), PinGlyph::Valid) << qPrintable(pin);
        }
    }
    EXPECT_GT(complete, 250);
    EXPECT_EQ(unknown.size(), 4);

    // The next parcel of a block is the one after its highest number.
    QString next;
    EXPECT_EQ(glyph.IncrementPin("0104001003000", next, 4, 0, QString()), PinGlyph::Valid);
    EXPECT_EQ(next, "0104001004000");
}

TEST_F(SampleSetupTest, FieldDefinitionsCoverTheParcelTable)
{
    FieldDefinitions fields;
    ASSERT_NO_THROW(fields.DeSerialize(setup["PARCELTABLEFIELDS"]));
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(q.exec("SELECT * FROM \"PARCELS\" WHERE 1 = 0"));
    const QSqlRecord record = q.record();
    EXPECT_EQ(fields.Count(), record.count());
    for (int i = 0; i < record.count(); ++i) {
        const auto field = fields.ItemByName(record.fieldName(i));
        ASSERT_TRUE(field) << qPrintable(record.fieldName(i));
        EXPECT_FALSE(field->Caption().isEmpty());
    }
    // The parcel-type columns carry text,code pairs; the type of a new
    // parcel is a standard one.
    const auto type = fields.ItemByName("PARCELTYPE");
    EXPECT_EQ(type->Format().ControlKind(), FieldFormat::ControlValueList);
    EXPECT_EQ(type->Format().ValueList().split(u',').size() % 2, 0);
    EXPECT_EQ(type->DefaultValue(), "3");
    EXPECT_TRUE(fields.ItemByName("ID")->SkipOnInsert());

    for (const QString &column : setup["EXTRATABLECOLUMNS"].split(u'|'))
        EXPECT_TRUE(fields.ItemByName(column)) << qPrintable(column);
}

TEST_F(SampleSetupTest, SaveButtonAndCondominiumModelAreUnderstood)
{
    ControlPosition position;
    ASSERT_NO_THROW(position.DeSerialize(setup["MAINTENANCESAVEBUTTON"]));
    EXPECT_GT(position.Left(), 0);
    EXPECT_GT(position.Width(), 0);

    ASSERT_EQ(setup.count("CONDOLINKINGMODEL"), 1u);
    CondoLinkingModel condo;
    condo.DeSerialize(setup["CONDOLINKINGMODEL"]);
    EXPECT_TRUE(condo.IsValid()) << qPrintable(condo.Error());
}

} // namespace
