// The condominium dialog: which rows it lists, how it names them, and what
// it gives back after OK and Cancel.

#include "QtPrinters.h"
#include "BareProgramState.h"

#include "taskedit/dialogs/frmCondo.h"
#include "base/grid/ParcelRows.h"
#include "base/state/ProgramState.h"
#include "base/state/TableNames.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Runs the dialog's static entry point against a small in-memory grid and checks its return code
// and the two values it writes through its parameters. Each test plans the dialog's answer with
// the prompter before the call, because the dialog is modal and the plan runs while it is up. The
// codes are 1 for a parcel chosen, 2 for a dialog left without a choice and 0 when there was
// nothing to list.
class CondoDialog : public ::testing::Test, protected BareProgramState {
protected:
    CondoDialog() { TableNames::SetDefaultNames(state); }

    // Rows of id, PIN, parcel type and SUBNAME.
    static ParcelRows rows(const QList<QVariantList> &values)
    {
        QVector<QVector<QVariant>> out;
        for (const QVariantList &v : values)
            out << QVector<QVariant>(v.begin(), v.end());
        return ParcelRows({"ID", "PIN", "PARCELTYPE", "SUBNAME"}, out, {});
    }

    // Answers the dialog by clicking the named button on the entry at index,
    // after recording the entries.
    void answer(const char *button, int index = 0)
    {
        prompter.planDialog([this, button, index](QDialog *d) {
            // The prompter hands over a plain QDialog; the cast holds because the planned dialog
            // here is the condominium one.
            auto *dialog = static_cast<frmCondo *>(d);
            for (int i = 0; i < dialog->cboCondoCommonArea()->count(); ++i)
                entries << dialog->cboCondoCommonArea()->itemText(i);
            // The index must be set before the click, since OK takes the entry that is current at
            // that moment.
            dialog->cboCondoCommonArea()->setCurrentIndex(index);
            dialog->findChild<QPushButton *>(button)->click();
            return dialog->result();
        });
    }

    QStringList entries;
    // Start values the dialog would not produce itself, so a test can tell "left alone" from
    // "cleared".
    long parentId = 99;
    QString parentPin = "unchanged";
};

} // namespace

TEST_F(CondoDialog, ListsTheCommonAreasInRowOrderAndNumbersTheUnnamedOnes)
{
    answer("cmdOK", 2);
    // Type "1x" counts as 1, while types 2 and 3 are left out. A null and an empty SUBNAME both
    // count as unnamed.
    const ParcelRows grid = rows({{1, "01-001", 1, QVariant()},
                                  {2, "01-002", 2, "UNIT"},
                                  {3, "01-003", 1, "TOWER A"},
                                  {4, "01-004", 3, QVariant()},
                                  {5, "01-005", "1x", ""},
                                  {6, "01-006", 1, QVariant()}});
    EXPECT_EQ(frmCondo::SelectCondoCommonParcel(state, nullptr, grid, parentId, parentPin), 1);
    // The number counts unnamed entries, not rows: TOWER A takes none, so 01-005 gets 2.
    EXPECT_EQ(entries, (QStringList{"01-001 (CONDO COMMON AREA1)", "01-003 (TOWER A)",
                                    "01-005 (CONDO COMMON AREA2)", "01-006 (CONDO COMMON AREA3)"}));
    // Entry 2 is the grid's fifth row, so the id has to come from the entry and not from its index
    // used as a row number.
    EXPECT_EQ(parentId, 5);
    EXPECT_EQ(parentPin, "01-005");
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].caption, "Parent Condo Common Parcel");
}

TEST_F(CondoDialog, CancelGivesNoParentAndNothingToChooseShowsNothing)
{
    answer("cmdCancel", 0);
    const ParcelRows grid = rows({{3, "01-002-003", 1, "TOWER A"}});
    EXPECT_EQ(frmCondo::SelectCondoCommonParcel(state, nullptr, grid, parentId, parentPin), 2);
    EXPECT_EQ(parentId, -1);
    EXPECT_EQ(parentPin, "");

    // Cancel has overwritten both values, so they are set again to show that the next two calls
    // leave them untouched.
    parentId = 99;
    parentPin = "unchanged";
    prompter.clear();
    EXPECT_EQ(frmCondo::SelectCondoCommonParcel(state, nullptr, rows({{2, "01-002", 2, "UNIT"}}), parentId,
                                                parentPin),
              0);
    EXPECT_EQ(frmCondo::SelectCondoCommonParcel(state, nullptr, rows({}), parentId, parentPin), 0);
    EXPECT_EQ(parentId, 99);
    EXPECT_EQ(parentPin, "unchanged");
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(CondoDialog, ClosingTheDialogByItsFrameIsNoChoice)
{
    prompter.planDialog([](QDialog *d) {
        d->close();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(frmCondo::SelectCondoCommonParcel(state, nullptr, rows({{3, "01-002-003", 1, "TOWER A"}}),
                                                parentId, parentPin),
              2);
    EXPECT_EQ(parentId, -1);
}
