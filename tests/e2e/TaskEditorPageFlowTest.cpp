// The create-task page's own work through the main window: the task modes
// and the controls each enables, a stored task loaded for editing, Cancel,
// new children, the cell rules, Apply Value and the attachments.

#include "CtGridView.h"
#include "GridCellInput.h"
#include "MainWindowFlow.h"

#include "app/MainPages.h"
#include "base/sql/ProjectSql.h"
#include "parcels/ParcelPickList.h"
#include "parcels/frmSelectParcels.h"
#include "platform/ui/NumberCaption.h"
#include "platform/ui/Twips.h"
#include "maintenance/frmFieldSelector.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/system/ProgramError.h"
#include "taskedit/page/CtModeControls.h"
#include "taskedit/page/CtPageActions.h"
#include "platform/system/RegionalDate.h"
#include "platform/ui/TypedDateEdit.h"
#include "SamplePins.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QDate>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTreeWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>

#include <functional>

namespace {

class TaskEditorPageFlow : public MainWindowFlow {
protected:
    QComboBox *combo(const char *name) const { return control<QComboBox>(name); }

    // Opens the block folder and selects those parcels of it.
    void selectInBlock(const QStringList &pins)
    {
        open({"~root", "A01", "B0104", "C0104001"});
        const QStringList shown = pinsShown();
        for (int i = 0; i < pins.size(); ++i) {
            const int row = shown.indexOf(pins[i]);
            ASSERT_GE(row, 0) << pins[i].toStdString();
            clickRow(row, i == 0 ? Qt::NoModifier : Qt::ControlModifier);
        }
        ASSERT_EQ(selectedPins().size(), pins.size());
    }

    CtGridView showTaskEditor()
    {
        showTaskEditorTab();
        return CtGridView{control<QTableView>("grdCtParcels")};
    }

    void chooseType(const QString &alias)
    {
        combo("cboCtTaskTypes")->setCurrentIndex(combo("cboCtTaskTypes")->findText(alias));
    }
    void chooseMode(int mode) { combo("cboCtTaskMode")->setCurrentIndex(mode); }

    // The Add New menu's entries as it opens: "text=enabled".
    QStringList addNewEntries() const
    {
        QMenu *menu = control<QPushButton>("cmdCtAddNewChild")->menu();
        emit menu->aboutToShow();
        QStringList entries;
        for (QAction *a : menu->actions())
            entries << a->text() + "=" + (a->isEnabled() ? "on" : "off");
        return entries;
    }

    // The stored split of lot 3 in Edit Task, with its two attachments.
    void editLot3sSplit()
    {
        selectInBlock({Lot3});
        showTaskEditor();
        chooseMode(2);
        ASSERT_EQ(actions()->Attachments().Rows().size(), 2);
    }

    CtPageActions *actions() const
    {
        return control<QTableView>("grdCtParcels")->findChild<CtPageActions *>();
    }
};

} // namespace

TEST_F(TaskEditorPageFlow, EachModeEnablesItsControlsOnlyInAFolderOfTheDeepestLevel)
{
    const QStringList names{"cmdCtCreateTask",  "cboCtTaskMode",  "cboCtTaskTypes",   "cboCtSelectTask",
                            "cmdCtAddParents",  "cmdCtCancel",    "txtCtDate",        "grdCtParcels",
                            "cmdCtAttachments", "txtCtStartFrom", "cmdCtAddNewChild", "cmdCtAddExistingChild",
                            "chkCreatePlan",    "cboCtParcelType"};
    // Enabled controls, and the shown one of the task-type and select-task lists.
    const struct Case {
        int mode;
        QStringList enabled;
        const char *shownList;
        const char *caption;
    } cases[] = {
        {0,
         {"cmdCtCreateTask", "cboCtTaskMode", "cboCtTaskTypes", "cmdCtAddParents", "cmdCtCancel", "txtCtDate",
          "grdCtParcels", "cmdCtAttachments", "txtCtStartFrom", "cmdCtAddNewChild"},
         "cboCtTaskTypes",
         "Create Task"},
        {1,
         {"cmdCtCreateTask", "cboCtTaskMode", "cboCtTaskTypes", "cmdCtAddParents", "cmdCtCancel", "txtCtDate",
          "grdCtParcels", "cmdCtAttachments", "cmdCtAddExistingChild"},
         "cboCtTaskTypes",
         "Create Task"},
        {2,
         {"cmdCtCreateTask", "cboCtTaskMode", "cboCtSelectTask", "cmdCtAddParents", "cmdCtCancel",
          "txtCtDate", "grdCtParcels", "cmdCtAttachments", "txtCtStartFrom", "cmdCtAddNewChild",
          "cmdCtAddExistingChild"},
         "cboCtSelectTask",
         "Save Edits"},
        {3, {"cmdCtCreateTask", "cboCtTaskMode", "cboCtSelectTask"}, "cboCtSelectTask", "Delete Task"},
    };
    selectInBlock({Lot3});
    showTaskEditor();
    for (const Case &c : cases) {
        chooseMode(c.mode);
        ASSERT_EQ(combo("cboCtTaskMode")->currentIndex(), c.mode);
        for (const QString &name : names) {
            QWidget *w = control(name.toUtf8().constData());
            EXPECT_EQ(w->isEnabled() && !w->isHidden(), c.enabled.contains(name))
                << "mode " << c.mode << " " << name.toStdString();
        }
        EXPECT_FALSE(combo(c.shownList)->isHidden()) << c.mode;
        EXPECT_EQ(control<QPushButton>("cmdCtCreateTask")->text(), c.caption);
        EXPECT_EQ(control<QPushButton>("cmdCtCreateTask")->toolTip(), c.caption);
    }

    // Above the deepest level (and at the root) the whole page stays disabled.
    for (const QStringList &keys : {QStringList{"~root", "A01", "B0104"}, QStringList{"~root"}}) {
        open(keys);
        for (int mode : {1, 0}) {
            chooseMode(mode);
            for (const QString &name : names)
                EXPECT_FALSE(control(name.toUtf8().constData())->isEnabled())
                    << keys.last().toStdString() << " " << name.toStdString();
        }
    }
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_F(TaskEditorPageFlow, EditOrDeleteTaskNeedsOneParcelWithTransactions)
{
    selectInBlock({Lot1, Lot2});
    CtGridView ct = showTaskEditor();
    chooseMode(2);
    EXPECT_EQ(combo("cboCtTaskMode")->currentIndex(), 0) << "two parcels selected";
    EXPECT_EQ(ct.roles(), (QStringList{"P", "P"}));
    chooseMode(3);
    EXPECT_EQ(combo("cboCtTaskMode")->currentIndex(), 0);

    // One parcel without transactions: back to Add New Task as well.
    const QString plain =
        scalar("SELECT PIN FROM PARCELS p WHERE PIN LIKE '0104001%' AND LENGTH(PIN) = 13 AND "
               "NOT EXISTS (SELECT 1 FROM Transactions t WHERE t.MasterID = p.ID) ORDER BY PIN")
            .toString();
    ASSERT_FALSE(plain.isEmpty());
    selectInBlock({plain});
    showTaskEditor();
    chooseMode(2);
    EXPECT_EQ(combo("cboCtTaskMode")->currentIndex(), 0);
    EXPECT_EQ(ct.roles(), QStringList{"P"});
    EXPECT_EQ(ct.cell(0, "Parcel Number"), plain);
}

TEST_F(TaskEditorPageFlow, AStoredSplitLoadsByRoleWithItsTimeAndAttachmentsAndCancelDropsTheEdits)
{
    selectInBlock({Lot3});
    CtGridView ct = showTaskEditor();
    chooseMode(2);
    QComboBox *stored = combo("cboCtSelectTask");
    ASSERT_GE(stored->count(), 1);
    EXPECT_TRUE(stored->currentText().endsWith(": Split")) << stored->currentText().toStdString();
    EXPECT_EQ(ct.roles(), (QStringList{"P", "ROLE", "C", "C"}));
    EXPECT_EQ(
        (QStringList{ct.cell(0, "Parcel Number"), ct.cell(2, "Parcel Number"), ct.cell(3, "Parcel Number")}),
        (QStringList{Lot3, "0104001013000", "0104001014000"}));
    const long retire = state.retireTransTypeID, add = state.addTransTypeID;
    EXPECT_EQ(ct.cell(0, "TRANSACTION"), QString::number(retire));
    EXPECT_EQ(ct.cell(2, "TRANSACTION"), QString::number(add));
    EXPECT_EQ(control<TypedDateEdit>("txtCtDate")->date(), QDate(2023, 2, 14));
    EXPECT_EQ(control<QTimeEdit>("txtCtTime")->time(), QTime(9, 12));
    EXPECT_EQ(control<QLabel>("lblCtAttachNum")->text(), "Number of Attachments: (2)");
    ASSERT_NE(actions(), nullptr);
    const auto &docs = actions()->Attachments().Rows();
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(docs[0].name, "Deed BK 402 PG 17");
    EXPECT_EQ(docs[0].path, "/srv/records/deeds/402-017.pdf");
    EXPECT_FALSE(docs[0].id.isEmpty());
    EXPECT_FALSE(actions()->Attachments().Dirty());
    // The editor closed by Escape is a Cancel: the list is not marked changed.
    prompter.planDialog([](QDialog *dialog) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        return int(QDialog::Rejected);
    });
    click("cmdCtAttachments");
    EXPECT_FALSE(actions()->Attachments().Dirty());
    prompter.clear();
    // The link rows the grid does not show are kept for the save.
    QStringList carried;
    for (const CtStoredTask::Carried &c : actions()->CarriedTransactions())
        carried << c.role + ":" + c.pin;
    EXPECT_EQ(carried, (QStringList{"L:0104001013000", "L:0104001014000"}));

    // An edit, then Cancel: the stored task comes back as stored.
    const QString legal = ct.cell(2, "Legal Description");
    ASSERT_TRUE(ct.type(2, "Legal Description", "CHANGED"));
    EXPECT_EQ(ct.cell(2, "DIRTY"), "true");
    click("cmdCtCancel");
    EXPECT_EQ(ct.cell(2, "Legal Description"), legal);
    EXPECT_EQ(ct.cell(2, "DIRTY"), "false");
    EXPECT_EQ(ct.roles(), (QStringList{"P", "ROLE", "C", "C"}));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_F(TaskEditorPageFlow, CancelWithTheAddTypeEmptiesTheGridAndOtherwiseRebuildsItFromTheSelection)
{
    selectInBlock({Lot1});
    CtGridView ct = showTaskEditor();
    chooseType("Add Parcels");
    addNewChildren(2, "Parcel");
    ASSERT_EQ(ct.roles(), (QStringList{"C", "C"})) << prompter.texts().join("\n").toStdString();
    click("cmdCtCancel");
    EXPECT_TRUE(ct.roles().isEmpty());

    chooseType("Split");
    EXPECT_EQ(ct.roles(), (QStringList{"P"}));
    addNewChildren(1, "Parcel");
    ASSERT_EQ(ct.roles(), (QStringList{"P", "ROLE", "C"}));
    click("cmdCtCancel");
    EXPECT_EQ(ct.roles(), (QStringList{"P"})) << "the selection's parent, the initial type";
    EXPECT_EQ(combo("cboCtTaskTypes")->currentText(), "Split");
}

// The page shown while the selection changes is built from it once: the
// selected parcels' fields the parcel grid does not read are read once, not
// once for the page and again for its first mode.
TEST_F(TaskEditorPageFlow, TheShownPageIsBuiltFromANewSelectionOnce)
{
    selectInBlock({Lot1});
    CtGridView ct = showTaskEditor();
    ASSERT_EQ(ct.roles(), (QStringList{"P"}));
    QStringList reads;
    ProjectSql::SetStatementRecorder([&reads](const QString &sql, const QVariantList &) {
        if (sql.startsWith("SELECT * FROM") && sql.contains(" IN ("))
            reads << sql;
    });
    clickRow(pinsShown().indexOf(Lot2), Qt::ControlModifier);
    ProjectSql::SetStatementRecorder(nullptr);
    EXPECT_EQ(ct.roles(), (QStringList{"P", "P"}));
    EXPECT_EQ(reads.size(), 1) << reads.join("\n").toStdString();
}

TEST_F(TaskEditorPageFlow, NewChildrenAreNumberedFromTheStartFromPinAndTakeTheirParentsValues)
{
    selectInBlock({Lot1});
    CtGridView ct = showTaskEditor();
    chooseType("Split");
    control<QCheckBox>("chkNextAvailable")->setChecked(true);
    EXPECT_EQ(control<QLineEdit>("txtCtStartFrom")->text(), Lot1);
    EXPECT_EQ(addNewEntries(), (QStringList{"Parcel=on", "Unit=off"}));
    addNewChildren(3, "Parcel");
    ASSERT_EQ(ct.roles(), (QStringList{"P", "ROLE", "C", "C", "C"}))
        << prompter.texts().join("\n").toStdString();
    const QStringList children = ct.cells("Parcel Number").mid(2);
    QString previous = Lot1;
    for (const QString &pin : children) {
        EXPECT_TRUE(pin.startsWith("0104001") && pin.endsWith("000")) << pin.toStdString();
        EXPECT_GT(pin, previous) << "counted upward in the parcel segment";
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM PARCELS WHERE PIN='" + pin + "'").toInt(), 0)
            << pin.toStdString();
        previous = pin;
    }
    EXPECT_EQ(control<QLineEdit>("txtCtStartFrom")->text(), children.last());
    // A split clones its one parent into its new children.
    for (int r = 2; r < 5; ++r) {
        EXPECT_EQ(ct.cell(r, "TRANSACTION"), QString::number(state.addTransTypeID));
        EXPECT_EQ(ct.cell(r, "Legal Description"), ct.cell(0, "Legal Description"));
        EXPECT_EQ(ct.cell(r, "Subdivision"), ct.cell(0, "Subdivision"));
        EXPECT_EQ(ct.cell(r, "Active"), "Y");
        EXPECT_EQ(ct.cell(r, "Parcel Type"), "3");
        EXPECT_EQ(ct.cell(r, "Research"), "N");
        EXPECT_EQ(ct.cell(r, "Delivered"), "Y");
    }
    // A second addition goes on after the last number and skips the grid's own.
    addNewChildren(2, "Parcel");
    const QStringList all = ct.cells("Parcel Number").mid(2);
    EXPECT_EQ(all.size(), 5);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 5);
    EXPECT_GT(all[3], children.last());
}

TEST_F(TaskEditorPageFlow, ValueListCellsShowTheirTextsAndAPickStoresItsValue)
{
    selectInBlock({Lot1});
    CtGridView ct = showTaskEditor();
    chooseType("Split");
    addNewChildren(1, "Parcel");
    ASSERT_EQ(ct.roles(), (QStringList{"P", "ROLE", "C"})) << prompter.texts().join("\n").toStdString();
    QAbstractItemModel *model = ct.grid->model();
    auto shown = [&](int row, const QString &caption) {
        return model->index(row, ct.column(caption)).data().toString();
    };
    EXPECT_EQ(ct.cell(2, "Parcel Type"), "3");
    EXPECT_EQ(shown(2, "Parcel Type"), "Standard");
    EXPECT_EQ(shown(2, "Map Parcel Type"), "Lot");
    EXPECT_EQ(shown(1, "Parcel Type"), "Parcel Type") << "the header row keeps its caption";
    // The clerk opens a cell's list and clicks an entry.
    auto pick = [&](const QString &caption, int item) -> QStringList {
        const QModelIndex cell = model->index(2, ct.column(caption));
        ct.grid->horizontalHeader()->showSection(cell.column());
        ct.grid->scrollTo(cell);
        ct.grid->setCurrentIndex(cell);
        ct.grid->edit(cell);
        QComboBox *list = nullptr;
        for (QComboBox *open : ct.grid->viewport()->findChildren<QComboBox *>("ddnCtValueList"))
            if (open->isVisible())
                list = open;
        if (!list)
            return {};
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        list->showPopup();
        QAbstractItemView *popup = list->view();
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {},
                          popup->visualRect(popup->model()->index(item, 0)).center());
        return texts;
    };
    EXPECT_EQ(pick("Parcel Type", 2), (QStringList{"Standard", "Common Area", "Condominium Unit"}));
    EXPECT_EQ(ct.cell(2, "Parcel Type"), "2");
    EXPECT_EQ(shown(2, "Parcel Type"), "Condominium Unit");
    EXPECT_EQ(ct.cell(2, "DIRTY"), "true");
    // On this grid the Null entry keeps "<Null>" as its value.
    EXPECT_EQ(pick("Map Parcel Type", 0), (QStringList{"<Null>", "Lot", "Tract", "Common"}));
    EXPECT_EQ(ct.cell(2, "Map Parcel Type"), "<Null>");
    EXPECT_EQ(shown(2, "Map Parcel Type"), "<Null>");
}

TEST_F(TaskEditorPageFlow, EnterMovesTheGridOnAsTabDoes)
{
    selectInBlock({Lot1});
    CtGridView ct = showTaskEditor();
    chooseType("Split");
    addNewChildren(1, "Parcel");
    QAbstractItemModel *model = ct.grid->model();
    const QModelIndex pin = model->index(2, ct.column("Parcel Number"));
    ct.grid->setFocus();
    ct.grid->setCurrentIndex(pin);
    QTest::keyClick(ct.grid, Qt::Key_Tab);
    const QModelIndex next = ct.grid->currentIndex();
    ASSERT_NE(next, pin);
    ct.grid->setCurrentIndex(pin);
    QTest::keyClick(ct.grid, Qt::Key_Return);
    EXPECT_EQ(ct.grid->currentIndex(), next);
    // From an open editor Enter takes the typed value and goes on.
    const QModelIndex legal = model->index(2, ct.column("Legal Description"));
    ct.grid->horizontalHeader()->showSection(legal.column());
    ct.grid->setCurrentIndex(legal);
    QTest::keyClick(ct.grid, Qt::Key_Tab);
    const QModelIndex afterLegal = ct.grid->currentIndex();
    ct.grid->setCurrentIndex(legal);
    ct.grid->edit(legal);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor, ct.grid);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "Lot 9");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ct.grid->currentIndex() == afterLegal; }, HangGuardMs));
    EXPECT_EQ(ct.cell(2, "Legal Description"), "Lot 9");
}

TEST_F(TaskEditorPageFlow, ACondominiumGetsItsHeaderRowAndATypeWithAPivotItsPivotRow)
{
    selectInBlock({Lot1});
    CtGridView ct = showTaskEditor();
    chooseType("Add Condominium");
    EXPECT_EQ(control<QGroupBox>("fraCtSelectChildren")->title(), "Add New Units:");
    EXPECT_EQ(NumberCaption(*control<QSpinBox>("txtCtAddChildren")), "Num of Units");
    control<QCheckBox>("chkNextAvailable")->setChecked(true);
    addNewChildren(2, "Parcel");
    ASSERT_EQ(ct.roles(), (QStringList{"P", "ROLE", "CXH", "C", "C"}))
        << prompter.texts().join("\n").toStdString();
    const QString header = ct.cell(2, "Parcel Number"), first = ct.cell(3, "Parcel Number");
    // The header differs from the first number only in the unit segment, which holds CONDOHEADER.
    EXPECT_EQ(header.left(10), first.left(10));
    EXPECT_EQ(header.mid(10), "000");
    EXPECT_NE(first, header);
    EXPECT_EQ(ct.cell(2, "Parcel Type"), "1");
    // The one parent is cloned into the header row too; its parcel type stays.
    EXPECT_EQ(ct.cell(2, "Legal Description"), ct.cell(0, "Legal Description"));
    EXPECT_EQ(ct.cell(3, "Parcel Type"), "2") << "a unit under a condominium header";
    EXPECT_EQ(ct.cell(4, "Parcel Number").left(10), first.left(10)) << "units count in the unit segment";
    EXPECT_GT(ct.cell(4, "Parcel Number"), first);
    // A second addition makes no second header.
    addNewChildren(1, "Unit");
    EXPECT_EQ(ct.roles().count("CXH"), 1);
    EXPECT_EQ(addNewEntries(), (QStringList{"Parcel=off", "Unit=on"})) << "a common area is in the grid";

    // A type with a pivot: one pivot row, marked in the old-number column.
    selectInBlock({Lot1, Lot2});
    showTaskEditor();
    chooseType("Lot Line Adjustment");
    EXPECT_EQ(control<QGroupBox>("fraCtSelectChildren")->title(), "Add Child Parcels:");
    EXPECT_EQ(NumberCaption(*control<QSpinBox>("txtCtAddChildren")), "Num to Add");
    addNewChildren(1, "Parcel");
    addNewChildren(1, "Parcel");
    EXPECT_EQ(ct.roles(), (QStringList{"P", "P", "ROLE", "XP", "C", "C"}))
        << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(ct.cell(3, "Old Number"), "PIVOT");
    EXPECT_LT(ct.cell(3, "Parcel Number"), ct.cell(4, "Parcel Number"))
        << "the first child counts on past the pivot";
    EXPECT_EQ(ct.cell(3, "TRANSACTION"), QString::number(state.addTransTypeID));
}

TEST_F(TaskEditorPageFlow, AddNewRefusesABadCountAndAnIncompleteStartFromAsksFirst)
{
    selectInBlock({Lot1});
    CtGridView ct = showTaskEditor();
    chooseType("Split");
    control<QLineEdit>("txtCtStartFrom")->setText("0104");
    prompter.planYesNo(false);
    addNewChildren(1, "Parcel");
    EXPECT_EQ(ct.roles(), QStringList{"P"});
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_EQ(prompter.texts().first(),
              "The start from value is incomplete.  Do you want to use the selected folder "
              "from the treeview as the start from value?");
    // The clerk is back in the start-from box, its text selected for typing over.
    auto *startFrom = control<QLineEdit>("txtCtStartFrom");
    EXPECT_EQ(window->focusWidget(), startFrom);
    EXPECT_EQ(startFrom->selectedText(), "0104");
}

TEST_F(TaskEditorPageFlow, TheCursorStaysOffTheHeaderRowAndTheRoleColumnAndTheMarkedRowKeepsItsColours)
{
    // Lot 1 is linked: its row is yellow.
    selectInBlock({Lot1});
    CtGridView ct = showTaskEditor();
    chooseType("Split");
    addNewChildren(1, "Parcel");
    ASSERT_EQ(ct.roles(), (QStringList{"P", "ROLE", "C"}));
    QTableView *grid = ct.grid;
    const int pin = ct.column("Parcel Number"), role = ct.column("ROLE");
    const auto clickCell = [grid](int row, int column) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, column)).center());
    };
    const auto at = [grid] { return qMakePair(grid->currentIndex().row(), grid->currentIndex().column()); };
    // The rows marked (framed, their numbers bold).
    const auto marked = [grid] {
        QSet<int> rows;
        for (const QModelIndex &cell : grid->selectionModel()->selectedIndexes())
            rows << cell.row();
        return QList<int>(rows.begin(), rows.end());
    };
    const auto clickRowNumber = [grid](int row) {
        QHeaderView *numbers = grid->verticalHeader();
        QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {},
                          QPoint(numbers->width() / 2,
                                 numbers->sectionViewportPosition(row) + numbers->sectionSize(row) / 2));
    };
    auto *apply = control<QPushButton>("cmdCtApplyValue");
    auto *remove = control<QPushButton>("cmdCtRemoveParcel");
    clickCell(0, pin);
    ASSERT_EQ(at(), qMakePair(0, pin));
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    // The marked parent is still painted yellow inside the mark (beside
    // the current cell, which the style tints a little).
    const QRect cell = grid->visualRect(grid->model()->index(0, ct.column("Acres")));
    const QImage shown = grid->viewport()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(cell.right() - 3, cell.center().y()).name(), "#ffff00");
    // Clicks on the header row or on a role cell leave the cursor, the
    // marked row and the buttons as they were.
    for (const auto &[row, column] : {qMakePair(1, pin), qMakePair(2, role), qMakePair(0, role)}) {
        clickCell(row, column);
        EXPECT_EQ(at(), qMakePair(0, pin)) << row << "," << column;
        EXPECT_EQ(marked(), QList<int>{0}) << row << "," << column;
        EXPECT_TRUE(apply->isEnabled());
        EXPECT_TRUE(remove->isEnabled());
    }
    // A drag from the parent onto the header row marks nothing else.
    const QPoint onHeader = grid->visualRect(grid->model()->index(1, pin)).center();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(0, pin)).center());
    QMouseEvent drag(QEvent::MouseMove, onHeader, grid->viewport()->mapToGlobal(onHeader), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &drag);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, onHeader);
    EXPECT_EQ(at(), qMakePair(0, pin));
    EXPECT_EQ(marked(), QList<int>{0});
    // The next key goes on from the marked row: down over the header row
    // to the child, and back up.
    clickCell(1, pin);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(at(), qMakePair(2, pin));
    EXPECT_EQ(marked(), QList<int>{2});
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(at(), qMakePair(0, pin));
    EXPECT_EQ(marked(), QList<int>{0});
    // A row's number makes the row current in the cursor's column; the
    // header row's number changes nothing.
    clickRowNumber(2);
    EXPECT_EQ(at(), qMakePair(2, pin));
    EXPECT_EQ(marked(), QList<int>{2});
    clickRowNumber(1);
    EXPECT_EQ(at(), qMakePair(2, pin));
    EXPECT_EQ(marked(), QList<int>{2});
}

TEST_F(TaskEditorPageFlow, ANewChildsNumberIsCheckedAgainstTheGridTheRegisterAndTheFormat)
{
    selectInBlock({Lot1});
    CtGridView ct = showTaskEditor();
    chooseType("Split");
    addNewChildren(2, "Parcel");
    ASSERT_EQ(ct.roles(), (QStringList{"P", "ROLE", "C", "C"}));
    const QString other = ct.cell(3, "Parcel Number");
    const struct Case {
        QString pin;
        QString message;
        QString title;
    } cases[] = {
        {other, "Adding this parcel number would cause a duplicate parcel number.",
         "Duplicate Parcel Number"},
        {Lot1, "Adding this parcel number would cause a duplicate parcel number.", "Duplicate Parcel Number"},
        {Lot2, "This parcel number already exists.", "Duplicate Parcel"},
        {"010400190", "This parcel number is incomplete.", "Incomplete"},
        {"01040010X9000", "This parcel number has invalid characters.", "Invalid"},
    };
    for (const Case &c : cases) {
        prompter.clear();
        const QString before = ct.cell(2, "Parcel Number");
        EXPECT_FALSE(ct.type(2, "Parcel Number", c.pin)) << c.pin.toStdString();
        EXPECT_EQ(ct.cell(2, "Parcel Number"), before);
        ASSERT_EQ(prompter.shown().size(), 1) << c.pin.toStdString();
        EXPECT_EQ(prompter.shown().first().text, c.message);
        EXPECT_EQ(prompter.shown().first().caption, c.title);
    }
    prompter.clear();
    EXPECT_TRUE(ct.type(2, "Parcel Number", "0104001901000"));
    EXPECT_EQ(ct.cell(2, "Parcel Number"), "0104001901000");
    EXPECT_EQ(ct.cell(2, "DIRTY"), "true");
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
    // The child's own number typed again, unchanged, is taken.
    EXPECT_TRUE(ct.type(2, "Parcel Number", "0104001901000"));
    EXPECT_EQ(ct.cell(2, "Parcel Number"), "0104001901000");
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_F(TaskEditorPageFlow, CellsTakeInputByRoleLinkStateAndTaskType)
{
    // Lot 1 is linked, lot 3 retired; the type lets the user choose the parents' transactions.
    selectInBlock({Lot1, Lot3});
    CtGridView ct = showTaskEditor();
    chooseType("Retire Or Un-retire");
    ASSERT_EQ(ct.roles(), (QStringList{"P", "P"}));
    const long boundaryChange = scalar("SELECT ID FROM TransTypes WHERE Name='BOUNDARY CHANGE'").toLongLong();
    ASSERT_TRUE(ct.type(0, "TRANSACTION", QString::number(boundaryChange)));
    ASSERT_EQ(ct.roles(), (QStringList{"PS", "P", "ROLE", "CX"}));
    EXPECT_EQ(ct.cell(0, "DIRTY"), "false") << "a transaction is no attribute change";
    addNewChildren(1, "Parcel");
    ASSERT_EQ(ct.roles(), (QStringList{"PS", "P", "ROLE", "CX", "C"}));

    const QStringList columns{"ROLE",        "TRANSACTION", "Parcel Number", "Legal Description",
                              "Link Status", "DIRTY"};
    const struct Row {
        int row;
        const char *what;
        QList<bool> takes; // by the columns above
    } rows[] = {
        {0, "surviving linked parent", {false, true, false, false, false, false}},
        {1, "retired parent", {false, true, false, true, false, false}},
        {2, "header row", {false, false, false, false, false, false}},
        {3, "existing child (copy of a survivor)", {false, false, false, true, false, false}},
        {4, "new child", {false, false, true, true, false, false}},
    };
    for (const Row &r : rows)
        for (int c = 0; c < columns.size(); ++c)
            EXPECT_EQ(ct.takesInput(r.row, columns[c]), r.takes[c])
                << r.what << " / " << columns[c].toStdString();

    // Rows are painted by link state: linked yellow, retired history grey
    // with yellow text, a new unlinked parcel white.
    auto colours = [&ct](int row) {
        const QModelIndex cell = ct.grid->model()->index(row, ct.column("Parcel Number"));
        return qMakePair(cell.data(Qt::BackgroundRole).value<QColor>().name(),
                         cell.data(Qt::ForegroundRole).value<QColor>().name());
    };
    EXPECT_EQ(colours(0), qMakePair(QString("#ffff00"), QString("#000000")));
    EXPECT_EQ(colours(1), qMakePair(QString("#cccccc"), QString("#ffff00")));
    EXPECT_EQ(colours(4), qMakePair(QString("#ffffff"), QString("#000000")));

    // Under a type that fixes the parents' transaction a parent's cannot change.
    selectInBlock({Lot1});
    showTaskEditor();
    chooseType("Split");
    ASSERT_EQ(ct.roles(), QStringList{"P"});
    EXPECT_FALSE(ct.takesInput(0, "TRANSACTION"));
    EXPECT_FALSE(ct.takesInput(0, "Parcel Number")) << "linked";
    EXPECT_TRUE(ct.takesInput(0, "Legal Description"));
    // With another page in front of the Task Editor no cell starts an edit.
    tabs()->SetCurrTab(tabs()->IndexOfKey("TaskEditorTab") == 0 ? 1 : 0);
    EXPECT_FALSE(ct.takesInput(0, "Legal Description"));
}

TEST_F(TaskEditorPageFlow, ApplyValueFollowsTheEditRulesOfEachTargetAndNeverChangesAPin)
{
    selectInBlock({Lot1, Lot3});
    CtGridView ct = showTaskEditor();
    chooseType("Retire Or Un-retire");
    const long boundaryChange = scalar("SELECT ID FROM TransTypes WHERE Name='BOUNDARY CHANGE'").toLongLong();
    ASSERT_TRUE(ct.type(0, "TRANSACTION", QString::number(boundaryChange)));
    addNewChildren(2, "Parcel");
    ASSERT_EQ(ct.roles(), (QStringList{"PS", "P", "ROLE", "CX", "C", "C"}));
    const QStringList pins = ct.cells("Parcel Number");
    // The inheritance chooser asked once as the rows were made.
    ASSERT_EQ(prompter.texts(), QStringList{"frmParentSelector"});
    prompter.clear();

    // From a child: every child row that takes the text.
    ASSERT_TRUE(ct.type(4, "Legal Description", "LOT A"));
    ct.setCurrent(4, "Legal Description");
    EXPECT_TRUE(control<QPushButton>("cmdCtApplyValue")->isEnabled());
    click("cmdCtApplyValue");
    EXPECT_EQ(ct.cells("Legal Description").mid(3), QStringList(3, "LOT A"));
    EXPECT_NE(ct.cell(0, "Legal Description"), "LOT A");
    EXPECT_NE(ct.cell(1, "Legal Description"), "LOT A");
    EXPECT_EQ(ct.cells("DIRTY").mid(3), QStringList(3, "true"));

    // A PIN is never applied.
    ct.setCurrent(4, "Parcel Number");
    click("cmdCtApplyValue");
    EXPECT_EQ(ct.cells("Parcel Number"), pins);

    // From a surviving parent nothing changes; from a "P" only the "P" rows.
    ct.setCurrent(0, "Legal Description");
    click("cmdCtApplyValue");
    EXPECT_EQ(ct.cells("Legal Description").mid(3), QStringList(3, "LOT A"));
    ASSERT_TRUE(ct.type(1, "Legal Description", "PARENT"));
    ct.setCurrent(1, "Legal Description");
    click("cmdCtApplyValue");
    EXPECT_EQ(ct.cell(1, "Legal Description"), "PARENT");
    EXPECT_NE(ct.cell(0, "Legal Description"), "PARENT");
    EXPECT_EQ(ct.cells("Legal Description").mid(3), QStringList(3, "LOT A"));

    // Remove follows the current row: not on a child copy, and a survivor takes its copy along.
    ct.setCurrent(3, "Legal Description");
    EXPECT_FALSE(control<QPushButton>("cmdCtRemoveParcel")->isEnabled());
    ct.setCurrent(0, "Legal Description");
    EXPECT_TRUE(control<QPushButton>("cmdCtRemoveParcel")->isEnabled());
    click("cmdCtRemoveParcel");
    EXPECT_EQ(ct.roles(), (QStringList{"P", "ROLE", "C", "C"}));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_F(TaskEditorPageFlow, AttachmentsAreAddedEditedAndRemovedAndAMissingFileIsAskedAbout)
{
    editLot3sSplit();
    ASSERT_FALSE(HasFatalFailure());
    const QString file = home.filePath("plat.pdf");

    // Add a row with a file, rename the first, remove the second.
    prompter.planFile(file);
    prompter.planDialog([](QDialog *dialog) {
        dialog->show();
        auto *grid = dialog->findChild<QTableWidget *>("grdAttach");
        EXPECT_EQ(grid->rowCount(), 3) << "two rows and the new-row line";
        grid->item(2, 0)->setText("New plat");
        EXPECT_EQ(grid->rowCount(), 4);
        EXPECT_EQ(grid->item(2, 1)->text(), QDate::currentDate().toString("MM/dd/yyyy"));
        ClickCellButton(grid, 2, 3);
        grid->item(0, 0)->setText("Deed, corrected");
        grid->setCurrentCell(1, 0);
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdRemove"), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        return dialog->result();
    });
    click("cmdCtAttachments");
    const auto &docs = actions()->Attachments().Rows();
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(docs[0].name, "Deed, corrected");
    EXPECT_FALSE(docs[0].id.isEmpty()) << "a stored attachment keeps its id";
    EXPECT_EQ(docs[1].name, "New plat");
    EXPECT_EQ(docs[1].path, QDir::toNativeSeparators(file));
    EXPECT_EQ(docs[1].typeId, scalar("SELECT MIN(ID) FROM AttachmentTypes").toString());
    EXPECT_TRUE(docs[1].id.isEmpty());
    EXPECT_TRUE(actions()->Attachments().Dirty());
    EXPECT_EQ(control<QLabel>("lblCtAttachNum")->text(), "Number of Attachments: (2)");

    // A row without a file is asked about; No keeps the editor open, Cancel keeps the list.
    prompter.clear();
    prompter.planYesNo(false);
    prompter.planDialog([](QDialog *dialog) {
        auto *grid = dialog->findChild<QTableWidget *>("grdAttach");
        grid->item(2, 0)->setText("No file");
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        EXPECT_TRUE(dialog->result() != 1);
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdCancel"), Qt::LeftButton);
        return dialog->result();
    });
    click("cmdCtAttachments");
    EXPECT_EQ(
        prompter.textsOf(ScriptedPrompter::Kind::YesNo),
        QStringList{"One or more attachments do not have a file specified.\r\nDo you wish to save anyway?"});
    EXPECT_EQ(prompter.shown().last().caption, "Missing Attachment File");
    EXPECT_EQ(actions()->Attachments().Rows().size(), 2);

    // A row without a name is refused with a warning.
    prompter.clear();
    prompter.planDialog([](QDialog *dialog) {
        auto *grid = dialog->findChild<QTableWidget *>("grdAttach");
        grid->item(0, 0)->setText("  ");
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        return dialog->result();
    });
    click("cmdCtAttachments");
    EXPECT_EQ(
        prompter.textsOf(ScriptedPrompter::Kind::Message),
        QStringList{"One or more attachments do not have a name.\r\nPlease enter all attachment names."});
    EXPECT_EQ(prompter.shown().last().caption, "Missing Attachment Name");
    EXPECT_EQ(actions()->Attachments().Rows().first().name, "Deed, corrected");
}

// The grid's own inputs: the date input of a Date cell, the button of a File
// cell, the Type list; a row begun from the new-row line by a date or a file
// as well as by a name.
TEST_F(TaskEditorPageFlow, TheAttachmentsGridTakesDatesFilesAndTypesInItsCells)
{
    editLot3sSplit();
    ASSERT_FALSE(HasFatalFailure());
    const QString file = home.filePath("survey.pdf");
    const QString today = QDate::currentDate().toString("MM/dd/yyyy");
    QStringList seen;
    prompter.planFile(file);
    prompter.planYesNo(true);
    prompter.planDialog([&](QDialog *dialog) {
        dialog->show();
        auto *grid = dialog->findChild<QTableWidget *>("grdAttach");
        auto cell = [grid](int r, int c) { return grid->item(r, c) ? grid->item(r, c)->text() : "<none>"; };
        EXPECT_EQ(dialog->findChild<QPushButton *>("cmdBrowse"), nullptr) << "the button is in the File cell";
        EXPECT_NE(dialog->minimumSize(), dialog->maximumSize()) << "a border that can be dragged";
        EXPECT_EQ(dialog->findChild<TypedDateEdit *>("txtDateEditor"), nullptr) << "hidden until used";
        auto *types = qobject_cast<QComboBox *>(grid->cellWidget(0, 2));
        EXPECT_TRUE(types && types->maxVisibleItems() == 8);
        // A stored row's date changed in the date input.
        EXPECT_TRUE(ChooseCellDate(grid, 0, 1, "txtDateEditor", QDate(2026, 3, 2)));
        seen << cell(0, 1);
        // A date chosen first in the new-row line begins a row with it.
        EXPECT_TRUE(ChooseCellDate(grid, 2, 1, "txtDateEditor", QDate(2025, 12, 24)));
        seen << QString::number(grid->rowCount()) << cell(2, 1);
        // A file chosen first in the new-row line begins another.
        ClickCellButton(grid, 3, 3);
        seen << QString::number(grid->rowCount()) << cell(3, 1) << cell(3, 3);
        EXPECT_TRUE(dialog->findChild<QPushButton *>("cmdRemove")->isEnabled());
        if (grid->rowCount() < 5)
            return 0;
        EXPECT_TRUE(TypeInCell(grid, 2, 0, "Plat"));
        EXPECT_TRUE(TypeInCell(grid, 3, 0, "Survey"));
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        return dialog->result();
    });
    click("cmdCtAttachments");
    EXPECT_EQ(seen,
              (QStringList{"03/02/2026", "4", "12/24/2025", "5", today, QDir::toNativeSeparators(file)}));
    const auto &docs = actions()->Attachments().Rows();
    ASSERT_EQ(docs.size(), 4);
    EXPECT_EQ(docs[0].date, "03/02/2026");
    EXPECT_EQ(docs[2].name, "Plat");
    EXPECT_EQ(docs[2].date, "12/24/2025");
    EXPECT_EQ(docs[3].name, "Survey");
    EXPECT_EQ(docs[3].path, QDir::toNativeSeparators(file));
    const QString firstType = scalar("SELECT MIN(ID) FROM AttachmentTypes").toString();
    EXPECT_EQ(docs[2].typeId, firstType);
    EXPECT_EQ(docs[3].typeId, firstType);
    EXPECT_EQ(control<QLabel>("lblCtAttachNum")->text(), "Number of Attachments: (4)");
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::YesNo).size(), 1) << "the dated row has no file";
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
}

// A Date cell being typed shows the whole date, beside its input's calendar
// button, in each locale's form (the widest days of the month and year).
TEST_F(TaskEditorPageFlow, ADateCellBeingTypedShowsTheWholeDate)
{
    editLot3sSplit();
    ASSERT_FALSE(HasFatalFailure());
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    for (const char *locale : {"C", "de_DE", "fr_FR", "en_GB"}) {
        QLocale::setDefault(QLocale(locale));
        for (const QDate &day : {QDate(2026, 1, 13), QDate(2000, 12, 28)}) {
            const QString typed = RegionalDate::Text(day);
            SCOPED_TRACE(std::string(locale) + " " + typed.toStdString());
            int firstShown = -1;
            prompter.planDialog([&](QDialog *dialog) {
                dialog->show();
                auto *grid = dialog->findChild<QTableWidget *>("grdAttach");
                TypedDateEdit *input = OpenCellDate(grid, 0, 1, "txtDateEditor");
                EXPECT_NE(input, nullptr);
                if (input) {
                    input->selectAll();
                    QTest::keyClicks(input, typed);
                    EXPECT_EQ(input->text(), typed);
                    // Typed to its end, the text has not moved to the left:
                    // the first character shows at the line's left edge.
                    // (The line scrolls its text as it paints.)
                    input->setCursorPosition(int(typed.size()));
                    (void)input->grab();
                    firstShown = input->cursorPositionAt(QPoint(0, input->height() / 2));
                    QTest::keyClick(input, Qt::Key_Escape);
                }
                QTest::mouseClick(dialog->findChild<QPushButton *>("cmdCancel"), Qt::LeftButton);
                return dialog->result();
            });
            click("cmdCtAttachments");
            EXPECT_EQ(firstShown, 0);
        }
    }
}

// An error inside the Attachments editor is reported under the editor's
// own name, and the page's attachments stay as they were.
TEST_F(TaskEditorPageFlow, AnErrorInsideTheAttachmentsEditorIsReportedUnderItsName)
{
    editLot3sSplit();
    ASSERT_FALSE(HasFatalFailure());
    prompter.planDialog([](QDialog *) -> int { throw ProgramError(ErrorNumber::TypeMismatch); });
    click("cmdCtAttachments");
    const QStringList reports = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(reports.size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(
        reports[0].contains("An error occurred in the Function, frmEditAttachment.EditAttachments, of"))
        << reports[0].toStdString();
    EXPECT_EQ(actions()->Attachments().Rows().size(), 2);
}

TEST_F(TaskEditorPageFlow, TheTransactionDropDownOffersAParentItsTypesAndWritesOnlyAChoice)
{
    selectInBlock({Lot1});
    CtGridView ct = showTaskEditor();
    chooseType("Retire Or Un-retire");
    addNewChildren(1, "Parcel");
    ASSERT_EQ(ct.roles(), (QStringList{"P", "ROLE", "C"}));
    QAbstractItemModel *model = ct.grid->model();
    const QModelIndex parent = model->index(0, ct.column("TRANSACTION"));
    QAbstractItemDelegate *delegate = ct.grid->itemDelegateForIndex(parent);
    QWidget holder;
    auto open = [&](const QModelIndex &index) {
        auto *list =
            qobject_cast<QComboBox *>(delegate->createEditor(&holder, QStyleOptionViewItem(), index));
        EXPECT_NE(list, nullptr);
        return list;
    };
    QComboBox *list = open(parent);
    QStringList offered;
    for (int i = 0; i < list->count(); ++i)
        offered << list->itemText(i);
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"BOUNDARY CHANGE", "REMAP", "RETIRE", "UNRETIRE"}));

    // Closed without a choice: nothing changes.
    const QString before = ct.cell(0, "TRANSACTION");
    delegate->setModelData(list, model, parent);
    EXPECT_EQ(ct.cell(0, "TRANSACTION"), before);
    EXPECT_EQ(ct.roles(), (QStringList{"P", "ROLE", "C"}));

    // A kept parcel's type makes the parent a survivor with its child copy.
    list->setCurrentIndex(list->findText("REMAP"));
    delegate->setModelData(list, model, parent);
    EXPECT_EQ(ct.roles(), (QStringList{"PS", "ROLE", "C", "CX"}));
    EXPECT_EQ(ct.cell(3, "TRANSACTION"), ct.cell(0, "TRANSACTION"));

    // A new child has no parcel id: nothing to choose.
    EXPECT_EQ(open(model->index(2, ct.column("TRANSACTION")))->count(), 0);

    // Opened in the grid: every type shows at once, and a narrowed
    // column keeps the list 1200 twips wide.
    const int transaction = ct.column("TRANSACTION");
    ct.grid->horizontalHeader()->resizeSection(transaction, Twips::ToPixelsX(600));
    ct.grid->setCurrentIndex(parent);
    ct.grid->edit(parent);
    auto *shown = ct.grid->viewport()->findChild<QComboBox *>("ddnCtAction");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->maxVisibleItems(), shown->count());
    EXPECT_GE(shown->width(), Twips::ToPixelsX(1200));
}

TEST_F(TaskEditorPageFlow, TheHeadingsOpenTheColumnChooserWhoseOkAloneReordersAndShowsColumns)
{
    selectInBlock({Lot1});
    CtGridView ct = showTaskEditor();
    QHeaderView *header = ct.grid->horizontalHeader();
    const int legal = ct.column("Legal Description");
    header->setSectionHidden(legal, false);
    // The sections in display order, each with whether it is hidden.
    auto layout = [header] {
        QList<QPair<int, bool>> sections;
        for (int v = 0; v < header->count(); ++v)
            sections << qMakePair(header->logicalIndex(v), header->isSectionHidden(header->logicalIndex(v)));
        return sections;
    };
    auto caption = [&ct](int c) { return ct.grid->model()->headerData(c, Qt::Horizontal).toString(); };
    const QStringList own{"ROLE", "DIRTY", "TRANSACTION", "FEATUREOID"};
    const QList<QPair<int, bool>> before = layout();
    auto rightClick = [&] {
        const int at = header->sectionViewportPosition(ct.column("Parcel Number"));
        emit header->customContextMenuRequested(QPoint(at + 5, 5));
    };

    // Closed without OK: the grid stays as it was, whatever the list shows.
    prompter.planDialog([](QDialog *dialog) {
        auto *chooser = static_cast<frmFieldSelector *>(dialog);
        QTreeWidget *list = chooser->List();
        list->setCurrentItem(list->topLevelItem(list->topLevelItemCount() - 1));
        chooser->MoveTop();
        list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        return int(QDialog::Rejected);
    });
    rightClick();
    EXPECT_EQ(prompter.shown().last().caption, "Select Columns to View");
    EXPECT_EQ(layout(), before);

    QStringList opened, chosen;
    QString ticked;
    bool topMovesOffered = true;
    prompter.planDialog([&](QDialog *dialog) {
        auto *chooser = static_cast<frmFieldSelector *>(dialog);
        QTreeWidget *list = chooser->List();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            opened << list->topLevelItem(i)->text(0);
        // "Legal Description" to the top through the pop-up menu.
        const int at = int(opened.indexOf("Legal Description"));
        list->setCurrentItem(list->topLevelItem(at));
        chooser->PopupFor(at)->findChild<QAction *>("mnuMoveTop")->trigger();
        topMovesOffered = chooser->PopupFor(0)->findChild<QAction *>("mnuMoveUp")->isEnabled();
        // An unticked column below the second ticked and moved up one place.
        for (int i = 2; i < list->topLevelItemCount() && ticked.isEmpty(); ++i)
            if (list->topLevelItem(i)->checkState(0) == Qt::Unchecked) {
                ticked = list->topLevelItem(i)->text(0);
                list->topLevelItem(i)->setCheckState(0, Qt::Checked);
                list->setCurrentItem(list->topLevelItem(i));
                chooser->MoveUp();
            }
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            chosen << list->topLevelItem(i)->text(0);
        return int(QDialog::Accepted);
    });
    rightClick();

    // The list opened in display order, with field columns only (the fields
    // marked hidden are not offered).
    QStringList shownOrder;
    for (const auto &[c, hidden] : before)
        if (opened.contains(caption(c)))
            shownOrder << caption(c);
    EXPECT_EQ(opened, shownOrder);
    for (const QString &column : own)
        EXPECT_FALSE(opened.contains(column)) << column.toStdString();
    EXPECT_TRUE(opened.contains("Parcel Number"));
    EXPECT_FALSE(topMovesOffered) << "the first item cannot move up";
    ASSERT_FALSE(ticked.isEmpty());
    QStringList expected = opened;
    expected.removeAll("Legal Description");
    expected.prepend("Legal Description");
    const int was = int(expected.indexOf(ticked));
    expected.swapItemsAt(was, was - 1);
    EXPECT_EQ(chosen, expected);
    // OK: the task columns first, then the list's order; the ticked column shown.
    QStringList displayed;
    for (const auto &[c, hidden] : layout())
        displayed << caption(c);
    EXPECT_EQ(displayed.mid(displayed.size() - chosen.size()), chosen);
    EXPECT_FALSE(header->isSectionHidden(ct.column(ticked)));
    EXPECT_FALSE(header->isSectionHidden(legal));

    // The layout is saved when the window closes: later tests see the grid as it was.
    for (int v = 0; v < before.size(); ++v) {
        header->moveSection(header->visualIndex(before[v].first), v);
        header->setSectionHidden(before[v].first, before[v].second);
    }
}

TEST_F(TaskEditorPageFlow, AddExistingTakesTheParcelsPickedAsChildrenAndKeepsTheNewOnes)
{
    // Editing the stored split: its two children, and one new child added.
    selectInBlock({Lot3});
    CtGridView ct = showTaskEditor();
    chooseMode(2);
    addNewChildren(1, "Parcel");
    ASSERT_EQ(ct.roles(), (QStringList{"P", "ROLE", "C", "C", "C"}))
        << prompter.texts().join("\n").toStdString();
    const QString added = ct.cell(4, "Parcel Number");
    const QString lot4 = scalar("SELECT ID FROM PARCELS WHERE PIN='0104001004000'").toString();
    QString title;
    prompter.planDialog([&](QDialog *d) {
        title = d->windowTitle();
        auto *form = static_cast<frmSelectParcels *>(d);
        form->PickList().NodeClick(form->PickList().Node("P" + lot4), false);
        QTest::mouseClick(d->findChild<QPushButton *>("cmdAdd"), Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    click("cmdCtAddExistingChild");
    EXPECT_EQ(title, "Select Child Parcels");
    EXPECT_EQ(ct.roles(), (QStringList{"P", "ROLE", "C", "C", "C", "C"}));
    EXPECT_EQ(ct.cells("Parcel Number").mid(2),
              (QStringList{"0104001013000", "0104001014000", added, "0104001004000"}));
    EXPECT_EQ(ct.cell(5, "TRANSACTION"), QString::number(state.addTransTypeID));
}

TEST_F(TaskEditorPageFlow, DisablingThePageForTheTaskCommitDisablesEveryControlAndShowsTheTaskTypes)
{
    // In Edit Task the select-task list is shown; the commit, once it has
    // emptied the grid, disables the page through the page's service.
    editLot3sSplit();
    ASSERT_FALSE(combo("cboCtSelectTask")->isHidden());
    editorPage()->DisableTaskEditorControls();
    for (const QString &name : CtModeControls::Names())
        EXPECT_FALSE(control(name.toUtf8().constData())->isEnabled()) << name.toStdString();
    for (const char *name : {"lblCtTaskType", "cboCtTaskTypes"})
        EXPECT_FALSE(control(name)->isHidden()) << name;
    for (const char *name : {"lblCtSelectTask", "cboCtSelectTask"})
        EXPECT_TRUE(control(name)->isHidden()) << name;
}

TEST_F(TaskEditorPageFlow, TheArrowKeysWrapFromTheEndOfARowToTheStartOfTheNextAndBack)
{
    editLot3sSplit();
    ASSERT_FALSE(HasFatalFailure());
    auto *grid = control<QTableView>("grdCtParcels");
    QHeaderView *header = grid->horizontalHeader();
    int last = -1;
    for (int visual = header->count() - 1; visual >= 0 && last < 0; --visual)
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            last = header->logicalIndex(visual);
    ASSERT_GE(last, 0);
    grid->setFocus();
    // Where Tab and Shift+Tab take the cursor from the ends of the first child's row.
    const QModelIndex end = grid->model()->index(2, last);
    grid->setCurrentIndex(end);
    QTest::keyClick(grid, Qt::Key_Tab);
    const QModelIndex next = grid->currentIndex();
    ASSERT_EQ(next.row(), 3);
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(grid->currentIndex(), end);

    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->currentIndex(), next) << "Right at the row's end";
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(grid->currentIndex(), end) << "Left at the row's start";
    // Inside a row the arrows move one shown cell as before.
    int before = header->visualIndex(last) - 1;
    while (before >= 0 && header->isSectionHidden(header->logicalIndex(before)))
        --before;
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(2, header->logicalIndex(before)));
}

TEST_F(TaskEditorPageFlow, AFaultInAHandlerIsReportedUnderItsNameAndChangesNothing)
{
    editLot3sSplit();
    ASSERT_FALSE(HasFatalFailure());
    CtGridView ct{control<QTableView>("grdCtParcels")};
    addNewChildren(1, "Parcel");
    ASSERT_EQ(ct.roles().size(), 5);
    const QString pin = ct.cell(4, "Parcel Number");
    QMenu *menu = control<QPushButton>("cmdCtAddNewChild")->menu();
    ASSERT_NE(menu, nullptr);
    const struct Case {
        const char *handler;
        std::function<bool()> act; // true when the page took the action
    } cases[] = {
        {"frmStart.grdCtParcels_BeforeColUpdate",
         [&] { return ct.type(4, "Parcel Number", "0104001098000"); }},
        {"frmStart.cmdCtAddNewChild_DropdownItemClick",
         [&] {
             menu->actions().first()->trigger();
             return ct.roles().size() != 5;
         }},
    };
    for (const Case &c : cases) {
        // The parcel-number format gone from under the page: checking or
        // numbering a PIN fails.
        const std::shared_ptr<PinGlyphs> glyphs = state.pinGlyphs;
        state.pinGlyphs = std::make_shared<PinGlyphs>();
        prompter.clear();
        const bool taken = c.act();
        state.pinGlyphs = glyphs;
        EXPECT_FALSE(taken) << c.handler;
        EXPECT_EQ(ct.roles().size(), 5) << c.handler;
        EXPECT_EQ(ct.cell(4, "Parcel Number"), pin) << c.handler;
        const QStringList reports = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
        ASSERT_EQ(reports.size(), 1) << c.handler << prompter.texts().join("\n").toStdString();
        EXPECT_TRUE(reports.first().contains(c.handler)) << reports.first().toStdString();
    }
}

TEST_F(TaskEditorPageFlow, OkOfTheAttachmentsChecksANameStillInEditAsTyped)
{
    editLot3sSplit();
    ASSERT_FALSE(HasFatalFailure());
    // The first row's name emptied; the clerk types a new one and, still in
    // the cell, presses OK by its key.
    prompter.planDialog([](QDialog *dialog) {
        dialog->show();
        QApplication::setActiveWindow(dialog);
        auto *grid = dialog->findChild<QTableWidget *>("grdAttach");
        grid->item(0, 0)->setText("");
        grid->setCurrentCell(0, 0);
        grid->editItem(grid->item(0, 0));
        QWidget *editor = QApplication::focusWidget();
        EXPECT_NE(editor, grid);
        QTest::keyClicks(editor, "Deed of sale");
        dialog->findChild<QPushButton *>("cmdOK")->click();
        if (dialog->result() != 1)
            dialog->findChild<QPushButton *>("cmdCancel")->click();
        return dialog->result();
    });
    click("cmdCtAttachments");
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::Message).isEmpty())
        << prompter.texts().join("\n").toStdString();
    ASSERT_EQ(actions()->Attachments().Rows().size(), 2);
    EXPECT_EQ(actions()->Attachments().Rows().first().name, "Deed of sale");
}
