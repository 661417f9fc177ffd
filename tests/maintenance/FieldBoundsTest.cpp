// The bounds of a field's number and date inputs: a shown value outside
// them is refused before the save, naming the field and its bounds, on top
// of what its column can hold; a field without bounds, another kind of
// input, and a Null are not refused by them.

#include "maintenance/ParcelUpdateValues.h"
#include "platform/fields/FieldDefinition.h"
#include "taskedit/grid/CtTypedCell.h"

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
     "Acres must be a date between 01/01/2000 and 12/31/2030."},
    {FieldFormat::ControlDate, FieldDefinition::DateTime, 0, 0, "2000-01-01", "2030-12-31",
     "2030-12-31 23:59:00", ""},
    {FieldFormat::ControlDate, FieldDefinition::DateTime, 0, 0, "2000-01-01", "", "1999-12-31",
     "Acres must be a date between 01/01/2000 and any date."},
    {FieldFormat::ControlDate, FieldDefinition::DateTime, 0, 0, "", "2030-12-31", "1950-06-01", ""},
    {FieldFormat::ControlDate, FieldDefinition::DateTime, 0, 0, "", "", "2099-06-01", ""},
    // Bounds in the field's own form, "MM/dd/yyyy", read so in every locale.
    {FieldFormat::ControlDate, FieldDefinition::DateTime, 0, 0, "01/02/2000", "12/31/2030", "2031-01-01",
     "Acres must be a date between 01/02/2000 and 12/31/2030."},
    {FieldFormat::ControlDate, FieldDefinition::DateTime, 0, 0, "01/02/2000", "12/31/2030", "2000-01-01",
     "Acres must be a date between 01/02/2000 and 12/31/2030."},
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
            // The refusals are written as under C; a date bound is named in
            // the window's form, told apart in the next test.
            const QString refusal = ParcelUpdateValues::Refusal(field, c.shown);
            if (c.controlKind == FieldFormat::ControlDate && QLocale().language() != QLocale::C)
                EXPECT_EQ(refusal.isEmpty(), QString(c.refusal).isEmpty()) << locale << " " << c.shown;
            else
                EXPECT_EQ(refusal, c.refusal) << locale << " " << c.controlKind << " " << c.shown;
        }
    QLocale::setDefault(QLocale::c());
}

// A date field's MinDate and MaxDate written in the field's own form, in ISO
// or in "MM/dd/yyyy", read alike in every locale and held alike by the
// maintenance save and the create-task grid's cell: the days before and
// after are refused by both, naming the bounds as the input reads a date (in
// the field's own form, else in the window's); the bounds themselves pass.
TEST(FieldBounds, DateBoundsInEachFormAreHeldAlikeByTheSaveAndTheCreateTaskCell)
{
    const struct Bounds {
        const char *dateFormat, *minDate, *maxDate;
        // The bounds as named, under C, de_DE and fr_FR.
        const char *named[3];
    } kBounds[] = {
        {"dd.MM.yyyy", "01.01.2000", "31.12.2030", {"01.01.2000 and 31.12.2030"}},
        {"dd.MM.yyyy", "2000-01-01", "2030-12-31", {"01.01.2000 and 31.12.2030"}},
        {"dd.MM.yyyy", "01/01/2000", "12/31/2030", {"01.01.2000 and 31.12.2030"}},
        {"dd/MM/yyyy", "01/01/2000", "31/12/2030", {"01/01/2000 and 31/12/2030"}},
        {"dd/MM/yyyy", "2000-01-01", "12/31/2030", {"01/01/2000 and 31/12/2030"}},
        {"MM/dd/yyyy", "01/01/2000", "12/31/2030", {"01/01/2000 and 12/31/2030"}},
        {"",
         "2000-01-01",
         "2030-12-31 00:00:00",
         {"01/01/2000 and 12/31/2030", "01.01.2000 and 31.12.2030", "01/01/2000 and 31/12/2030"}},
        {"",
         "1/1/2000",
         "12/31/2030",
         {"01/01/2000 and 12/31/2030", "01.01.2000 and 31.12.2030", "01/01/2000 and 31/12/2030"}},
        {"d.M.yy", "1.1.00", "31.12.30", {"1.1.00 and 31.12.30"}},
        {"yyyy/MM/dd", "2000/01/01", "2030/12/31", {"2000/01/01 and 2030/12/31"}},
    };
    const struct Typed {
        QDate day;
        bool taken;
    } kTyped[] = {{QDate(1999, 12, 31), false},
                  {QDate(2000, 1, 1), true},
                  {QDate(2030, 12, 31), true},
                  {QDate(2031, 1, 1), false}};
    const char *const kLocales[] = {"C", "de_DE", "fr_FR"};
    for (int l = 0; l < 3; ++l) {
        const char *locale = kLocales[l];
        QLocale::setDefault(QLocale(locale));
        for (const Bounds &b : kBounds)
            for (const Typed &t : kTyped) {
                const QString refusal = QString("Active Date must be a date between ") +
                                        (b.named[l] ? b.named[l] : b.named[0]) + ".";
                FieldDefinition field;
                field.setColumnName("ACTDATE");
                field.setCaption("Active Date");
                field.setDataKind(FieldDefinition::DateTime);
                field.setAllowsNull(true);
                field.Format().setControlKind(FieldFormat::ControlDate);
                field.Format().setDateFormat(b.dateFormat);
                field.Format().setMinDate(b.minDate);
                field.Format().setMaxDate(b.maxDate);
                // Typed as the field's input shows its dates.
                const QString typed = t.day.toString(*b.dateFormat ? b.dateFormat : "yyyy-MM-dd");
                const CtTypedCell::Reading cell = CtTypedCell::Read(field, typed);
                const std::string trace = std::string(locale) + " " + b.dateFormat + " " + b.minDate +
                                          " to " + b.maxDate + ": " + typed.toStdString();
                EXPECT_EQ(ParcelUpdateValues::Refusal(field, typed), t.taken ? QString() : refusal) << trace;
                EXPECT_EQ(cell.accepted, t.taken) << trace;
                EXPECT_EQ(cell.message, t.taken ? QString() : refusal) << trace;
                if (t.taken) {
                    EXPECT_EQ(cell.cell, t.day.toString("yyyy-MM-dd")) << trace;
                }
            }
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
