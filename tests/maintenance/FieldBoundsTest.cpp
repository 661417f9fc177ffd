// The bounds of a field's number and date inputs: a shown value outside
// them is refused before the save, naming the field and its bounds, on top
// of what its column can hold; a field without bounds, another kind of
// input, and a Null are not refused by them.

#include "maintenance/ParcelUpdateValues.h"
#include "platform/fields/FieldDefinition.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

struct BoundsCase {
    int controlKind;
    int dataKind;
    double minValue, maxValue;
    const char *minDate, *maxDate;
    const char *shown;
    const char *refusal;
};

const BoundsCase kBoundsCases[] = {
    // Numbers, on a numeric column and on a text column shown as a number.
    {FieldFormat::ControlNumber, FieldDefinition::Numeric, 0, 10, "", "", "12.5",
     "Acres must be between 0 and 10."},
    {FieldFormat::ControlNumber, FieldDefinition::Numeric, 0, 10, "", "", "-0.5",
     "Acres must be between 0 and 10."},
    {FieldFormat::ControlNumber, FieldDefinition::Numeric, 0, 10, "", "", "10", ""},
    {FieldFormat::ControlNumber, FieldDefinition::Numeric, 0, 10, "", "", "0", ""},
    {FieldFormat::ControlNumber, FieldDefinition::Text, -2.5, 2.5, "", "", "3",
     "Acres must be between -2.5 and 2.5."},
    {FieldFormat::ControlNumber, FieldDefinition::Numeric, 0, 10, "", "", "<Null>", ""},
    // The lowest not below the highest: no bounds.
    {FieldFormat::ControlNumber, FieldDefinition::Numeric, 0, 0, "", "", "-12.5", ""},
    {FieldFormat::ControlNumber, FieldDefinition::Numeric, 5, 5, "", "", "12.5", ""},
    // A text input on the same column has no bounds.
    {FieldFormat::ControlText, FieldDefinition::Numeric, 0, 10, "", "", "12.5", ""},
    // Dates, either bound may be missing.
    {FieldFormat::ControlDate, FieldDefinition::DateTime, 0, 0, "2000-01-01", "2030-12-31", "2031-01-01",
     "Acres must be a date between 2000-01-01 and 2030-12-31."},
    {FieldFormat::ControlDate, FieldDefinition::DateTime, 0, 0, "2000-01-01", "2030-12-31",
     "2030-12-31 23:59:00", ""},
    {FieldFormat::ControlDate, FieldDefinition::DateTime, 0, 0, "2000-01-01", "", "1999-12-31",
     "Acres must be a date between 2000-01-01 and any date."},
    {FieldFormat::ControlDate, FieldDefinition::DateTime, 0, 0, "", "2030-12-31", "1950-06-01", ""},
    {FieldFormat::ControlDate, FieldDefinition::DateTime, 0, 0, "", "", "2099-06-01", ""},
    // Bounds in the field's own form, "MM/dd/yyyy", read so in every locale.
    {FieldFormat::ControlDate, FieldDefinition::DateTime, 0, 0, "01/02/2000", "12/31/2030", "2031-01-01",
     "Acres must be a date between 2000-01-02 and 2030-12-31."},
    {FieldFormat::ControlDate, FieldDefinition::DateTime, 0, 0, "01/02/2000", "12/31/2030", "2000-01-01",
     "Acres must be a date between 2000-01-02 and 2030-12-31."},
    {FieldFormat::ControlDate, FieldDefinition::DateTime, 0, 0, "01/02/2000", "12/31/2030", "2030-12-31", ""},
    // Bounds below zero.
    {FieldFormat::ControlNumber, FieldDefinition::Numeric, -100, -10, "", "", "5",
     "Acres must be between -100 and -10."},
    {FieldFormat::ControlNumber, FieldDefinition::Numeric, -100, -10, "", "", "-10", ""},
};

TEST(FieldBounds, AValueOutsideTheInputsBoundsIsRefusedNamingThem)
{
    for (const char *locale : {"C", "fr_FR", "de_DE"})
        for (const BoundsCase &c : kBoundsCases) {
            QLocale::setDefault(QLocale(locale));
            FieldDefinition field;
            field.setColumnName("TOTACRES");
            field.setCaption("Acres");
            field.setDataKind(c.dataKind);
            field.setAllowsNull(true);
            field.Format().setControlKind(c.controlKind);
            field.Format().setMinValue(c.minValue);
            field.Format().setMaxValue(c.maxValue);
            field.Format().setMinDate(c.minDate);
            field.Format().setMaxDate(c.maxDate);
            EXPECT_EQ(ParcelUpdateValues::Refusal(field, c.shown), c.refusal)
                << locale << " " << c.controlKind << " " << c.shown;
        }
    QLocale::setDefault(QLocale::c());
}

TEST(FieldBounds, ANumberTypedWithMoreDecimalsThanItsFormatShowsIsRefusedAsTheCreateTaskGridRefusesIt)
{
    FieldDefinition field;
    field.setColumnName("TOTACRES");
    field.setCaption("Acres");
    field.setDataKind(FieldDefinition::Numeric);
    field.setAllowsNull(true);
    field.Format().setControlKind(FieldFormat::ControlNumber);
    field.Format().setNumberFormat("#,##0.00");
    EXPECT_EQ(ParcelUpdateValues::Refusal(field, "1.005"), "Acres takes at most 2 decimal places.");
    EXPECT_EQ(ParcelUpdateValues::Refusal(field, "1.5"), "");
}

} // namespace
