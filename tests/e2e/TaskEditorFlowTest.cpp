// The create-task page through the main window: the parcels selected in a
// folder become the parents of a new task, the task type follows their
// number, and a chosen type reshapes the grid.

#include "MainWindowFlow.h"

#include "CtGridView.h"
#include "app/MainPages.h"

#include <QPushButton>

TEST_F(MainWindowFlow, TheTaskEditorTakesTheSelectedParcelsAsParentsAndFollowsTheChosenType)
{
    open({"~root", "A01", "B0104", "C0104001"});
    ASSERT_GT(dgCards->model()->rowCount(), 1);
    const QStringList pins = pinsShown().mid(0, 2);
    // The first row comes selected; Ctrl adds the second.
    clickRow(1, Qt::ControlModifier);
    ASSERT_EQ(selectedPins(), pins);

    showTaskEditorTab();
    CtGridView ct{window->findChild<QTableView *>("grdCtParcels")};
    ASSERT_NE(ct.grid, nullptr);
    ASSERT_EQ(ct.roles(), (QStringList{"P", "P"})) << prompter.texts().join("\n").toStdString();
    QHeaderView *header = ct.grid->horizontalHeader();
    EXPECT_TRUE(header->isSectionHidden(ct.column("DIRTY"))) << "the layout outlives the fill";
    EXPECT_FALSE(header->isSectionHidden(ct.column("Parcel Number")));
    EXPECT_EQ(header->visualIndex(ct.column("TRANSACTION")), 1);
    const int pinColumn = ct.column("Parcel Number");
    ASSERT_GE(pinColumn, 0);
    EXPECT_EQ((QStringList{ct.cell(0, "Parcel Number"), ct.cell(1, "Parcel Number")}), pins);
    // Two parents: the default type for several parents, its parents retired.
    auto *types = window->findChild<QComboBox *>("cboCtTaskTypes");
    EXPECT_EQ(types->currentText(), "Combination");
    EXPECT_EQ(ct.cell(0, "TRANSACTION"), QString::number(state.retireTransTypeID));
    EXPECT_TRUE(ct.hasPicture(0, "ROLE"));
    EXPECT_TRUE(ct.hasPicture(1, "TRANSACTION"));
    EXPECT_EQ(window->findChild<QLineEdit *>("txtCtStartFrom")->text(), pins.last());
    // The sample numbers new children in its Parcel and Unit segments.
    QMenu *addNew = window->findChild<QPushButton *>("cmdCtAddNewChild")->menu();
    ASSERT_NE(addNew, nullptr);
    QStringList regions;
    for (QAction *a : addNew->actions())
        regions << a->text() + "=" + a->data().toString();
    EXPECT_EQ(regions, (QStringList{"Parcel=4", "Unit=5"}));

    // A parent given a transaction that keeps it gets its child copy below
    // the header row.
    types->setCurrentIndex(types->findText("Retire Or Un-retire"));
    const long boundaryChange = scalar("SELECT ID FROM TransTypes WHERE Name='BOUNDARY CHANGE'").toLongLong();
    QAbstractItemModel *model = ct.grid->model();
    ASSERT_TRUE(model->setData(model->index(0, ct.column("TRANSACTION")), QString::number(boundaryChange)));
    ASSERT_EQ(ct.roles(), (QStringList{"PS", "P", "ROLE", "CX"}));
    EXPECT_EQ(ct.cell(2, "TRANSACTION"), "TRANSACTION");
    EXPECT_EQ(ct.cell(3, "Parcel Number"), pins[0]);
    EXPECT_EQ(ct.cell(3, "TRANSACTION"), QString::number(boundaryChange));
    EXPECT_TRUE(ct.hasPicture(3, "ROLE"));
    EXPECT_FALSE(ct.hasPicture(2, "ROLE")) << "the header row shows its text";

    // Back to a type that retires its parents: the copies and the header go.
    types->setCurrentIndex(types->findText("Retire Parcels"));
    EXPECT_EQ(ct.roles(), (QStringList{"P", "P"}));
    // The child copy keeps its parcel's own values: no parent was asked for.
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}
