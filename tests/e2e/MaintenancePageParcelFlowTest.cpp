// The parcel the maintenance page shows is the one its save writes, in both
// views: the parcel grid's cursor moved without a change of selection
// (Ctrl+Down, Ctrl+Up, a right click on a row already selected) leaves the
// page, and every page that follows the grid, on the parcel shown. The
// page's parcel is a copy of the register: another command's write of it
// is shown at once, the clerk's own edits stay, and a clash of the two is
// refused with what changed. After Find the status bar counts what the grid
// shows.

#include "ClerksKeys.h"
#include "MainWindowFlow.h"

#include "base/state/RegisterCopy.h"
#include "base/state/RegisterWrites.h"
#include "maintenance/MaintenanceGridModel.h"
#include "platform/grid/FilterHeader.h"

#include <QApplication>
#include <QScopeGuard>

namespace {

const QString kLot4 = "0104001004000";
const QString kLot5 = "0104001005000";
const QString kLot6 = "0104001006000";

enum class View { Grid, Controls };
enum class Move { CtrlDown, CtrlUp, RightClickOnSelectedRow };

const char *nameOf(View view)
{
    return view == View::Grid ? "grid view" : "controls view";
}

class MaintenancePageParcelFlow : public MainWindowFixture<::testing::TestWithParam<SampleProject::Backend>> {
protected:
    void SetUp() override
    {
        createSample(GetParam());
        if (IsSkipped() || HasFatalFailure())
            return;
        openWindow();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(harness.WaitForLog(1));
        window->abrMain().Tool("btnIntegration")->setChecked(false);
        harness->ClearLog();
        prompter.clear();
    }

    void answerNextMenu(const QString &item) override
    {
        window->SetPopupMenu([item](QMenu &menu, const QPoint &) -> QAction * {
            QAction *chosen = nullptr;
            for (QAction *a : menu.findChildren<QAction *>())
                if (a->objectName() == item)
                    chosen = a;
            if (chosen)
                chosen->trigger();
            return chosen;
        });
    }

    int rowOf(const QString &pin) const
    {
        for (int r = 0; r < dgCards->model()->rowCount(); ++r)
            if (pinAt(r) == pin)
                return r;
        ADD_FAILURE() << "no row for " << pin.toStdString();
        return -1;
    }

    // The view brought to the front, as a clerk switches (the tab's pop-up).
    void show(View view)
    {
        const QString key = view == View::Grid ? "MaintenanceGridTab" : "MaintenanceControlsTab";
        if (tabs()->IndexOfKey(key) < 0 || !tabs()->TabVisible(tabs()->IndexOfKey(key))) {
            const QString other = view == View::Grid ? "MaintenanceControlsTab" : "MaintenanceGridTab";
            showPage(other);
            window->SetLastMouseButton(2);
            answerNextMenu("mnuToggleView");
            window->tabPlugIns_MouseUp(
                tabs()->tabBar()->mapTo(tabs(), tabs()->tabBar()->tabRect(tabs()->CurrTab()).center()));
        } else {
            showPage(key);
        }
        ASSERT_EQ(tabs()->TabKey(tabs()->CurrTab()), key);
    }

    const MaintenanceGridModel &gridModel() const
    {
        return *static_cast<const MaintenanceGridModel *>(control<QTableView>("grdMaintenance")->model());
    }
    int gridRow(const QString &field) const
    {
        for (int r = 0; r < gridModel().Columns().size(); ++r)
            if (gridModel().Columns()[r].dataField == field)
                return r;
        return -1;
    }
    QLineEdit *controlOf(const QString &field) const
    {
        for (QLineEdit *edit : window->findChildren<QLineEdit *>())
            if (edit->property("DataField").toString() == field)
                return edit;
        return nullptr;
    }

    // What the view shows of a text field.
    QString shown(View view, const QString &field) const
    {
        if (view == View::Grid)
            return gridModel().CellValue(gridRow(field)).toString();
        QLineEdit *edit = controlOf(field);
        return edit ? edit->text() : QString();
    }

    // The clerk types into the view's editor of a text field.
    void type(View view, const QString &field, const QString &text)
    {
        if (view == View::Grid) {
            typeInMaintenance(field, text);
            return;
        }
        QLineEdit *edit = controlOf(field);
        ASSERT_NE(edit, nullptr) << field.toStdString();
        edit->setFocus();
        QTest::mouseDClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    QPushButton *saveButton(View view) const
    {
        return control<QPushButton>(view == View::Grid ? "cmdMaintSave0" : "cmdMaintSave1");
    }
    void save(View view) { QTest::mouseClick(saveButton(view), Qt::LeftButton); }

    // The grid's cursor moved off the page's parcel, the selection left as
    // it is. Gives the PIN the cursor is on.
    QString moveCursor(Move move)
    {
        switch (move) {
        case Move::CtrlDown:
            QTest::keyClick(dgCards, Qt::Key_Down, Qt::ControlModifier);
            return kLot6;
        case Move::CtrlUp:
            QTest::keyClick(dgCards, Qt::Key_Up, Qt::ControlModifier);
            return kLot4;
        case Move::RightClickOnSelectedRow: {
            // The card menu shows, and is closed without a choice.
            bool menuShown = false;
            window->SetPopupMenu([&menuShown](QMenu &, const QPoint &) -> QAction * {
                menuShown = true;
                return nullptr;
            });
            const QRect row = dgCards->visualRect(dgCards->model()->index(rowOf(kLot6), 0));
            QTest::mousePress(dgCards->viewport(), Qt::RightButton, {}, row.center());
            QTest::mouseRelease(dgCards->viewport(), Qt::RightButton, {}, row.center());
            EXPECT_TRUE(menuShown);
            return kLot6;
        }
        }
        return QString();
    }

    // The block open, Lot 5 the current parcel; for the right click Lot 6
    // is selected too.
    void showLot5(Move move)
    {
        selectInBlock(move == Move::RightClickOnSelectedRow ? QStringList{kLot6} : QStringList{kLot5});
        if (move == Move::RightClickOnSelectedRow)
            clickRow(rowOf(kLot5), Qt::ControlModifier);
        ASSERT_EQ(window->Services().parcels->CurrentParcelId(), sample->ParcelId(kLot5));
    }

    QString value(const QString &pin, const QString &column) const
    {
        return scalar("SELECT \"" + column + "\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + pin +
                      "'")
            .toString();
    }
    // Another command's write of the parcel, announced as every writer does.
    void writtenByAnotherCommand(const QString &pin, const QString &column, const QString &text)
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec("UPDATE " + quotedTable("PARCELS") + " SET \"" + column + "\"='" + text +
                           "' WHERE \"PIN\"='" + pin + "'"))
            << q.lastError().text().toStdString();
        state.registerWrites->AnnounceParcels({sample->ParcelId(pin)}, "Retire");
    }
};

TEST_P(MaintenancePageParcelFlow, TheSaveWritesTheParcelThePageShowsAfterTheCursorMovedWithoutASelection)
{
    for (View view : {View::Grid, View::Controls})
        for (Move move : {Move::CtrlDown, Move::CtrlUp, Move::RightClickOnSelectedRow})
            for (bool typedFirst : {true, false}) {
                SCOPED_TRACE(std::string(nameOf(view)) + ", move " + std::to_string(int(move)) +
                             (typedFirst ? ", typed before the move" : ", typed after the move"));
                show(view);
                ASSERT_FALSE(HasFatalFailure());
                showLot5(move);
                ASSERT_FALSE(HasFatalFailure());
                const QString typed = QString("typed %1 %2 %3").arg(int(view)).arg(int(move)).arg(typedFirst);
                if (typedFirst)
                    type(view, "OLD", typed);
                const QString cursor = moveCursor(move);
                const QString cursorOld = value(cursor, "OLD");
                EXPECT_EQ(shown(view, "LEGAL"), "LOT 5 BLOCK 1 ASPEN HEIGHTS");
                if (!typedFirst)
                    type(view, "OLD", typed);
                save(view);
                EXPECT_EQ(value(kLot5, "OLD"), typed);
                EXPECT_EQ(value(cursor, "OLD"), cursorOld) << cursor.toStdString();
                EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
                EXPECT_EQ(shown(view, "OLD"), typed);
                EXPECT_EQ(shown(view, "LEGAL"), "LOT 5 BLOCK 1 ASPEN HEIGHTS");
                prompter.clear();
            }
}

// The grid view's cell through Refresh while another clerk writes the
// parcel, adds a parcel to its block or deletes another: the clerk's field
// stays current and selected, and the next click or key moves on from it as
// it would have without the re-read.
TEST_P(MaintenancePageParcelFlow, TheGridViewsCellOutlastsARefreshAndAnotherClerksWrites)
{
    namespace kk = clerks_keys;
    const QString clerkB = QStringLiteral("maintenance-grid-clerk-B");
    openOtherClerk(clerkB);
    ASSERT_FALSE(HasFatalFailure());
    const auto closeClerkB = qScopeGuard([&] { QSqlDatabase::removeDatabase(clerkB); });
    const auto byClerkB = [&](const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(clerkB));
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ' ' << q.lastError().text().toStdString();
    };
    show(View::Grid);
    ASSERT_FALSE(HasFatalFailure());
    selectInBlock({kLot5});
    QTableView *grid = control<QTableView>("grdMaintenance");
    kk::ClerksKeys keys(grid, [&](int row) { return gridModel().Columns().value(row).dataField; });
    // Five fields shown one below the other that the clerk may edit.
    QStringList f;
    for (int row = 0; row < grid->model()->rowCount() && f.size() < 5; ++row) {
        const bool editable = grid->model()->flags(grid->model()->index(row, 0)) & Qt::ItemIsEditable;
        if (!editable || grid->isRowHidden(row) || grid->verticalHeader()->visualIndex(row) != row)
            f.clear();
        else
            f << keys.Shown().at(row);
    }
    ASSERT_EQ(f.size(), 5) << keys.Shown().join(',').toStdString();
    const QString table = quotedTable("PARCELS");
    const QString writes =
        "UPDATE " + table + " SET \"LEGAL\" = 'LOT 5 REDRAWN' WHERE \"PIN\" = '" + kLot5 + "'";
    const QString adds = "INSERT INTO " + table +
                         " (\"PIN\", \"ACTIVE\", \"PARCELTYPE\", \"LEGAL\") VALUES ('" +
                         QString("0104001150000") + "', 'Y', 3, 'LOT 150')";
    const QString deletes = "DELETE FROM " + table + " WHERE \"PIN\" = '" + kLot6 + "'";
    struct Case {
        const char *name;
        QList<kk::ClerkStep> before;
        QString clerkB;
        QList<kk::ClerkStep> after;
        QString selected;
    };
    const QList<Case> cases = {
        {"a click, the parcel written", {kk::ClickOn(f[1])}, writes, {}, f[1]},
        {"a click and Down, a parcel added, Down",
         {kk::ClickOn(f[0]), kk::Press(Qt::Key_Down)},
         adds,
         {kk::Press(Qt::Key_Down)},
         f[2]},
        {"a Shift-click, another parcel deleted, Shift+Up",
         {kk::ClickOn(f[0]), kk::ClickOn(f[3], Qt::ShiftModifier)},
         deletes,
         {kk::Press(Qt::Key_Up, Qt::ShiftModifier)},
         f[2]},
        {"a Ctrl-click, nothing changed, Up",
         {kk::ClickOn(f[1]), kk::ClickOn(f[3], Qt::ControlModifier)},
         QString(),
         {kk::Press(Qt::Key_Up)},
         f[2]},
        {"Ctrl+A, the parcel written, a click",
         {kk::ClickOn(f[2]), kk::Press(Qt::Key_A, Qt::ControlModifier)},
         writes,
         {kk::ClickOn(f[4])},
         f[4]},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        grid->selectionModel()->clear();
        grid->setFocus();
        keys.Take(c.before);
        ASSERT_FALSE(HasFatalFailure());
        const QString before = keys.Current();
        if (!c.clerkB.isEmpty())
            byClerkB(c.clerkB);
        window->abrMain().Tool("btnRefresh")->trigger();
        ASSERT_EQ(shown(View::Grid, "PIN"), kLot5) << "the page stays on its parcel";
        EXPECT_EQ(keys.Current(), before) << "through Refresh";
        EXPECT_EQ(keys.Selected(), QStringList{before}) << "through Refresh";
        keys.Take(c.after);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(keys.Selected(), QStringList{c.selected});
        EXPECT_EQ(keys.Current(), c.selected);
    }
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// A re-read of the grid after the cursor alone moved (the Refresh tool, or
// any command that re-reads the grid after its write, as a map reply does)
// is no move either: the page stays on the parcel it shows, with the clerk's
// edit, and the save writes that parcel.
TEST_P(MaintenancePageParcelFlow, ARefreshAfterTheCursorMovedKeepsThePageOnItsParcel)
{
    for (View view : {View::Grid, View::Controls})
        for (Move move : {Move::CtrlDown, Move::CtrlUp, Move::RightClickOnSelectedRow}) {
            SCOPED_TRACE(std::string(nameOf(view)) + ", move " + std::to_string(int(move)));
            show(view);
            ASSERT_FALSE(HasFatalFailure());
            showLot5(move);
            ASSERT_FALSE(HasFatalFailure());
            const QString typed = QString("refreshed %1 %2").arg(int(view)).arg(int(move));
            type(view, "OLD", typed);
            const QString cursor = moveCursor(move);
            const QString cursorOld = value(cursor, "OLD");
            window->abrMain().Tool("btnRefresh")->trigger();
            EXPECT_EQ(shown(view, "LEGAL"), "LOT 5 BLOCK 1 ASPEN HEIGHTS");
            EXPECT_EQ(shown(view, "OLD"), typed);
            save(view);
            EXPECT_EQ(value(kLot5, "OLD"), typed);
            EXPECT_EQ(value(cursor, "OLD"), cursorOld) << cursor.toStdString();
            EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
            prompter.clear();
        }
}

// Every page that follows the grid stays on the parcel the pages show when
// the cursor alone moves: brought to the front again, the maintenance page
// shows it still, and so do the linked views and the Edit Task list, which
// ask for the same parcel.
TEST_P(MaintenancePageParcelFlow, ThePagesStayOnTheirParcelWhenTheCursorAloneMoves)
{
    for (Move move : {Move::CtrlDown, Move::CtrlUp, Move::RightClickOnSelectedRow}) {
        SCOPED_TRACE("move " + std::to_string(int(move)));
        show(View::Controls);
        showLot5(move);
        ASSERT_FALSE(HasFatalFailure());
        moveCursor(move);
        EXPECT_EQ(window->Services().parcels->CurrentParcelId(), sample->ParcelId(kLot5));
        showPage("GenealogyTab");
        show(View::Controls);
        EXPECT_EQ(shown(View::Controls, "LEGAL"), "LOT 5 BLOCK 1 ASPEN HEIGHTS");
        // A change of selection moves them all.
        clickRow(rowOf(kLot6));
        EXPECT_EQ(window->Services().parcels->CurrentParcelId(), sample->ParcelId(kLot6));
        EXPECT_EQ(shown(View::Controls, "LEGAL"), "LOT 6 BLOCK 1 ASPEN HEIGHTS");
    }
}

// The save tells every other holder of the parcel that it wrote it.
TEST_P(MaintenancePageParcelFlow, TheSaveAnnouncesTheParcelItWrote)
{
    selectInBlock({kLot5});
    int holder = 0;
    RegisterCopy other(*state.registerWrites, &holder);
    other.HoldParcels({sample->ParcelId(kLot5)});
    show(View::Controls);
    type(View::Controls, "OLD", "announced");
    save(View::Controls);
    EXPECT_EQ(value(kLot5, "OLD"), "announced");
    EXPECT_EQ(other.ChangedBy(), QStringList{"Save"});
}

// The other view's save, and another command's announced write, reach the
// page: their values show, the clerk's own edits stay and are saved.
TEST_P(MaintenancePageParcelFlow, AnotherWriteOfTheShownParcelShowsAndTheClerksEditsStay)
{
    selectInBlock({kLot5});
    // The controls view's edit waits while the grid view saves the parcel.
    show(View::Controls);
    type(View::Controls, "DOCUMENT", "kept doc");
    show(View::Grid);
    type(View::Grid, "OLD", "grid old");
    save(View::Grid);
    EXPECT_EQ(value(kLot5, "OLD"), "grid old");
    show(View::Controls);
    EXPECT_EQ(shown(View::Controls, "OLD"), "grid old");
    EXPECT_EQ(shown(View::Controls, "DOCUMENT"), "kept doc");
    EXPECT_TRUE(saveButton(View::Controls)->isEnabled());
    save(View::Controls);
    EXPECT_EQ(value(kLot5, "OLD"), "grid old");
    EXPECT_EQ(value(kLot5, "DOCUMENT"), "kept doc");
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();

    for (View view : {View::Grid, View::Controls}) {
        SCOPED_TRACE(nameOf(view));
        show(view);
        type(view, "DOCUMENT", QString("doc %1").arg(int(view)));
        // Another command writes a field the clerk did not edit: the page
        // shows it at once and keeps the edit.
        writtenByAnotherCommand(kLot5, "OLD", QString("theirs %1").arg(int(view)));
        EXPECT_EQ(shown(view, "OLD"), QString("theirs %1").arg(int(view)));
        EXPECT_EQ(shown(view, "DOCUMENT"), QString("doc %1").arg(int(view)));
        EXPECT_TRUE(saveButton(view)->isEnabled());
        // A refresh of the grid (the Refresh tool, a map reply) keeps it too.
        window->abrMain().Tool("btnRefresh")->trigger();
        EXPECT_EQ(shown(view, "DOCUMENT"), QString("doc %1").arg(int(view)));
        EXPECT_TRUE(saveButton(view)->isEnabled());
        save(view);
        EXPECT_EQ(value(kLot5, "OLD"), QString("theirs %1").arg(int(view)));
        EXPECT_EQ(value(kLot5, "DOCUMENT"), QString("doc %1").arg(int(view)));
        EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
        EXPECT_FALSE(saveButton(view)->isEnabled());
    }
}

// A refresh, or another command's write, while the clerk types in a cell of
// the grid view: the cell's editor stays open with what is typed in it.
TEST_P(MaintenancePageParcelFlow, AnEditorLeftOpenKeepsWhatIsTypedInIt)
{
    selectInBlock({kLot5});
    show(View::Grid);
    auto *grid = control<QTableView>("grdMaintenance");
    const QModelIndex cell = grid->model()->index(gridRow("DOCUMENT"), 0);
    grid->setFocus();
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    QPointer<QLineEdit> editor;
    for (QLineEdit *w : grid->viewport()->findChildren<QLineEdit *>())
        if (w->isVisible())
            editor = w;
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "half typed");
    window->abrMain().Tool("btnRefresh")->trigger();
    writtenByAnotherCommand(kLot5, "OLD", "theirs");
    ASSERT_FALSE(editor.isNull()) << "the editor was closed";
    EXPECT_EQ(editor->text(), "half typed");
    EXPECT_EQ(shown(View::Grid, "OLD"), "theirs");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&editor] { return editor.isNull() || !editor->isVisible(); }, HangGuardMs));
    save(View::Grid);
    EXPECT_EQ(value(kLot5, "DOCUMENT"), "half typed");
    EXPECT_EQ(value(kLot5, "OLD"), "theirs");
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// The clerk types into a cell of the grid view by keys, the cell taken
// (Enter) or its editor still open, and the same parcel is read again: the
// Refresh tool, another command's write, a click on the parcel's row in the
// parcel grid, or another clerk's save of another field and then Refresh.
// What the clerk typed stays typed and is what the save writes; the other
// clerk's value shows where the clerk typed nothing.
TEST_P(MaintenancePageParcelFlow, WhatIsTypedInTheGridViewOutlastsAReadOfTheSameParcel)
{
    const QString clerkB = QStringLiteral("maintenance-typed-clerk-B");
    openOtherClerk(clerkB);
    ASSERT_FALSE(HasFatalFailure());
    const auto closeClerkB = qScopeGuard([&] { QSqlDatabase::removeDatabase(clerkB); });
    enum class Read { Refresh, AnotherCommand, RowClicked, AnotherClerkThenRefresh };
    auto *grid = control<QTableView>("grdMaintenance");
    for (const bool leftOpen : {false, true})
        for (const Read read :
             {Read::Refresh, Read::AnotherCommand, Read::RowClicked, Read::AnotherClerkThenRefresh}) {
            SCOPED_TRACE(
                QString("editor %1, read %2").arg(leftOpen ? "open" : "closed").arg(int(read)).toStdString());
            selectInBlock({kLot5});
            show(View::Grid);
            ASSERT_FALSE(HasFatalFailure());
            const QString typed = QString("typed %1 %2").arg(int(leftOpen)).arg(int(read));
            const QString theirs = QString("theirs %1 %2").arg(int(leftOpen)).arg(int(read));
            // The clerk's keys on the cell: the first opens its editor.
            grid->setFocus();
            grid->setCurrentIndex(grid->model()->index(gridRow("DOCUMENT"), 0));
            QTest::keyClick(grid, Qt::Key_X);
            QWidget *editor = QApplication::focusWidget();
            ASSERT_NE(editor, nullptr);
            ASSERT_TRUE(grid->viewport()->isAncestorOf(editor));
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(editor, Qt::Key_Delete);
            QTest::keyClicks(editor, typed);
            const QPointer<QWidget> open = editor;
            if (!leftOpen) {
                QTest::keyClick(editor, Qt::Key_Return);
                ASSERT_TRUE(QTest::qWaitFor([&open] { return !open || !open->isVisible(); }, HangGuardMs));
            }
            switch (read) {
            case Read::Refresh:
                window->abrMain().Tool("btnRefresh")->trigger();
                break;
            case Read::AnotherCommand:
                writtenByAnotherCommand(kLot5, "OLD", theirs);
                break;
            case Read::RowClicked:
                clickRow(rowOf(kLot5));
                break;
            case Read::AnotherClerkThenRefresh: {
                QSqlQuery q(QSqlDatabase::database(clerkB));
                ASSERT_TRUE(q.exec("UPDATE " + quotedTable("PARCELS") + " SET \"OLD\"='" + theirs +
                                   "' WHERE \"PIN\"='" + kLot5 + "'"))
                    << q.lastError().text().toStdString();
                window->abrMain().Tool("btnRefresh")->trigger();
                break;
            }
            }
            if (leftOpen && read != Read::RowClicked) {
                ASSERT_FALSE(open.isNull()) << "the editor was closed";
                EXPECT_TRUE(open->isVisible());
                QTest::keyClick(open, Qt::Key_Return);
                ASSERT_TRUE(QTest::qWaitFor([&open] { return !open || !open->isVisible(); }, HangGuardMs));
                EXPECT_EQ(shown(View::Grid, "DOCUMENT"), typed);
            } else {
                EXPECT_EQ(shown(View::Grid, "DOCUMENT"), typed);
            }
            if (read == Read::AnotherCommand || read == Read::AnotherClerkThenRefresh) {
                EXPECT_EQ(shown(View::Grid, "OLD"), theirs);
            }
            EXPECT_TRUE(saveButton(View::Grid)->isEnabled());
            save(View::Grid);
            EXPECT_EQ(value(kLot5, "DOCUMENT"), typed);
            if (read == Read::AnotherCommand || read == Read::AnotherClerkThenRefresh) {
                EXPECT_EQ(value(kLot5, "OLD"), theirs);
            }
            EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
            prompter.clear();
        }
}

// Another command writes the very field the clerk is editing: the typed
// value stays on the page, the save is refused with what changed and who
// changed it, and a second save writes it.
TEST_P(MaintenancePageParcelFlow, AClashWithAnotherWriteIsRefusedWithWhatChanged)
{
    selectInBlock({kLot5});
    for (View view : {View::Grid, View::Controls}) {
        SCOPED_TRACE(nameOf(view));
        show(view);
        const QString mine = QString("mine %1").arg(int(view));
        const QString theirs = QString("theirs %1").arg(int(view));
        type(view, "OLD", mine);
        writtenByAnotherCommand(kLot5, "OLD", theirs);
        EXPECT_EQ(shown(view, "OLD"), mine);
        save(view);
        EXPECT_EQ(value(kLot5, "OLD"), theirs);
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown()[0].caption, "Parcel Changed");
        EXPECT_EQ(prompter.shown()[0].text,
                  "\"Retire\" has changed this parcel since it was shown here. Nothing was saved.\r\n"
                  "Old Number is now \"" +
                      theirs + "\".\r\nYour changes are still on the page; save again to write them.");
        EXPECT_EQ(shown(view, "OLD"), mine);
        prompter.clear();
        save(view);
        EXPECT_EQ(value(kLot5, "OLD"), mine);
        EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    }
}

// The parcel is linked meanwhile: its number can no longer be edited, so
// the number typed goes, and the clerk is told; the other edits stay.
TEST_P(MaintenancePageParcelFlow, AnEditOfAFieldThatCanNoLongerBeEditedGoesAndTheClerkIsTold)
{
    selectInBlock({kLot5});
    for (View view : {View::Grid, View::Controls}) {
        SCOPED_TRACE(nameOf(view));
        ASSERT_TRUE(
            scalar("SELECT \"STATUS\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + kLot5 + "'")
                .isNull());
        show(view);
        type(view, "PIN", "0104001099000");
        type(view, "DOCUMENT", QString("doc %1").arg(int(view)));
        writtenByAnotherCommand(kLot5, "STATUS", "L");
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown()[0].caption, "Parcel Changed");
        EXPECT_EQ(prompter.shown()[0].text,
                  "\"Retire\" has changed this parcel since it was shown here. These fields can no longer be "
                  "edited, and what was typed in them was not kept:\r\nParcel Number: \"0104001099000\"");
        EXPECT_EQ(shown(view, "PIN"), kLot5);
        EXPECT_EQ(shown(view, "DOCUMENT"), QString("doc %1").arg(int(view)));
        prompter.clear();
        save(view);
        EXPECT_EQ(value(kLot5, "DOCUMENT"), QString("doc %1").arg(int(view)));
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='0104001099000'")
                      .toInt(),
                  0);
        EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec("UPDATE " + quotedTable("PARCELS") + " SET \"STATUS\"=NULL WHERE \"PIN\"='" +
                           kLot5 + "'"));
        window->abrMain().Tool("btnRefresh")->trigger();
    }
}

// The shown parcel is deleted by another command while the clerk has
// edits on the page: the page empties, and the clerk is told which parcel
// went and what was typed, which could not be saved.
TEST_P(MaintenancePageParcelFlow, EditsOfAParcelDeletedMeanwhileAreToldNotDroppedInSilence)
{
    // Shown when deleted, or behind the page's other view and shown again
    // on the parcel the grid holds then.
    const QStringList lots{kLot5, kLot6, kLot4, "0104001007000"};
    int next = 0;
    for (bool hidden : {false, true})
        for (View view : {View::Grid, View::Controls}) {
            SCOPED_TRACE(std::string(nameOf(view)) + (hidden ? ", hidden" : ", shown"));
            const QString lot = lots[next++];
            selectInBlock({lot});
            show(view);
            const QString typed = QString("doc %1").arg(next);
            type(view, "DOCUMENT", typed);
            prompter.clear();
            if (hidden)
                show(view == View::Grid ? View::Controls : View::Grid);
            const qint64 id = sample->ParcelId(lot);
            QSqlQuery q(sample->Database());
            ASSERT_TRUE(q.exec("DELETE FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + lot + "'"));
            state.registerWrites->AnnounceParcels({id}, "Delete Unknown");
            if (hidden) {
                EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
                window->abrMain().Tool("btnRefresh")->trigger();
                selectInBlock({"0104001002000"});
                show(view);
            }
            ASSERT_EQ(prompter.shown().size(), 1) << prompter.texts().join("\n").toStdString();
            const QString text = prompter.shown()[0].text;
            EXPECT_EQ(prompter.shown()[0].caption, "Parcel Deleted");
            EXPECT_TRUE(text.startsWith("\"Delete Unknown\" has deleted the parcel " + lot))
                << text.toStdString();
            EXPECT_TRUE(text.contains("could not be saved")) << text.toStdString();
            EXPECT_TRUE(text.contains(": \"" + typed + "\"")) << text.toStdString();
            EXPECT_NE(shown(view, "DOCUMENT"), typed);
            prompter.clear();
        }
}

// A search starts with the filter texts emptied, as a folder does: the
// status bar counts the rows the grid shows.
TEST_P(MaintenancePageParcelFlow, FindEmptiesTheFilterTextsAndCountsWhatTheGridShows)
{
    selectInBlock({kLot5});
    window->abrMain().Tool("btnFilterBar")->trigger();
    auto *header = window->findChild<FilterHeader *>("dgCardsHeader");
    ASSERT_NE(header, nullptr);
    QLineEdit *lot = header->Editor(3);
    ASSERT_NE(lot, nullptr);
    QTest::mouseClick(lot, Qt::LeftButton);
    QTest::keyClicks(lot, "005");
    const int filtered = dgCards->model()->rowCount();
    ASSERT_GE(filtered, 1);
    const int found =
        scalar("SELECT COUNT(*) FROM " + quotedTable("PARCELS") + " WHERE \"PIN\" LIKE '0104%'").toInt();
    ASSERT_GT(found, filtered);
    prompter.planDialog([](QDialog *dialog) {
        auto *search = qobject_cast<frmSQLSelect *>(dialog);
        search->txtSQL(0)->setText("0104%");
        search->cmdOK_Click();
        return int(QDialog::Accepted);
    });
    window->abrMain().Tool("btnFind")->trigger();
    EXPECT_EQ(dgCards->model()->rowCount(), found);
    EXPECT_EQ(window->sbrMain().PanelText(1), "Select Records, " + QString::number(found));
    EXPECT_EQ(header->FilterText(3), QString());
    EXPECT_EQ(lot->text(), QString());
    ASSERT_EQ(dgCards->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(dgCards->selectionModel()->selectedRows().first().row(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, MaintenancePageParcelFlow,
                         ::testing::Values(SampleProject::Backend::SQLite,
                                           SampleProject::Backend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleProject::Backend::SQLite ? std::string("SQLite")
                                                                                 : std::string("PostgreSQL");
                         });

} // namespace
