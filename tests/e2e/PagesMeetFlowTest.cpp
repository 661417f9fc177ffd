// Pages that hold register rows meet other pages' writes and a second
// clerk's, through the main window on SQLite and PostgreSQL: the keys that
// move the parcel grid's cursor before a maintenance save; a second clerk
// between either maintenance view's read and its save; a map reply that
// links the parcel shown with edits; a split committed of the parcel the
// maintenance page holds edits of; Save Edits of the task the genealogy page
// shows; a second clerk's write of the task held in Edit Task; Mark As
// Completed of a transaction of an opened to-do task's parent; a task
// deleted, or a lot retired or linked by a second clerk, while lots wait in
// the link queue. Each case checks what the register holds and what the
// clerk was told.

#include "CtGridView.h"
#include "MainWindowFlow.h"

#include "genealogy/GenealogyTree.h"
#include "platform/ui/TypedDateEdit.h"
#include "taskstore/TaskViewerModel.h"
#include "todotasks/clsToDoTasks.h"

#include <QLabel>
#include <QTableWidget>

#include <functional>

namespace pages_meet {

using Backend = SampleProject::Backend;

const QString kLot5 = "0104001005000";
const QString kLot6 = "0104001006000";
// The open split of 0111002004000 (task 25): its children's link rows are open.
const QString kSplitParent = "0111002004000";
const QString kChild10 = "0111002010000";
const QString kChild11 = "0111002011000";

enum class View { Grid, Controls };

class PagesMeetFlow : public MainWindowFixture<::testing::TestWithParam<Backend>> {
protected:
    void TearDown() override
    {
        closeWindow();
        QSqlDatabase::removeDatabase(kClerkB);
    }

    // A fresh sample (changed first by `beforeOpen`), the window on it and
    // clerk B's connection.
    void start(const std::function<void()> &beforeOpen = {})
    {
        createSample(GetParam());
        if (IsSkipped() || HasFatalFailure())
            return;
        openOtherClerk(kClerkB);
        ASSERT_FALSE(HasFatalFailure());
        if (beforeOpen)
            beforeOpen();
        openWindow();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(harness.WaitForLog(1));
        window->abrMain().Tool("btnIntegration")->setChecked(false);
        window->SetPopupMenu([this](QMenu &menu, const QPoint &) -> QAction * {
            for (QAction *a : menu.findChildren<QAction *>())
                if (!choose.isEmpty() && a->objectName() == choose && a->isEnabled() && a->isVisible())
                    return a;
            return nullptr;
        });
        harness->ClearLog();
        prompter.clear();
    }
    void answerNextMenu(const QString &item) override { choose = item; }

    void exec(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.prepare(sql)) << sql.toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString() << q.lastError().text().toStdString();
    }
    // Clerk B's statement, on B's own connection.
    void clerkB(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(kClerkB));
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ' ' << q.lastError().text().toStdString();
    }
    QString value(const QString &pin, const QString &column) const
    {
        return scalar("SELECT \"" + column + "\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + pin +
                      "'")
            .toString();
    }
    QString id(const QString &pin) const { return QString::number(sample->ParcelId(pin)); }
    QStringList told() const { return prompter.textsOf(ScriptedPrompter::Kind::Message); }
    QStringList errors() const { return prompter.textsOf(ScriptedPrompter::Kind::ErrorReport); }
    QString everything() const { return prompter.texts().join("\n---\n"); }

    int rowOf(const QString &pin) const
    {
        for (int r = 0; r < dgCards->model()->rowCount(); ++r)
            if (pinAt(r) == pin)
                return r;
        ADD_FAILURE() << "no row for " << pin.toStdString();
        return -1;
    }
    // Opens the parcel's block and clicks its row.
    void selectInFolder(const QString &pin)
    {
        const QStringList keys{"~root", "A" + pin.left(2), "B" + pin.left(4), "C" + pin.left(7)};
        for (const QString &key : keys.mid(0, 3))
            if (QTreeWidgetItem *n = node(key))
                n->setExpanded(true);
        QTreeWidgetItem *block = node(keys.last());
        ASSERT_NE(block, nullptr);
        trvCard->scrollToItem(block);
        QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(block).center());
        clickRow(rowOf(pin));
    }
    // The page of that key brought to the front by a click on its tab.
    void clickPage(const QString &key)
    {
        const int index = tabs()->IndexOfKey(key);
        ASSERT_GE(index, 0) << key.toStdString();
        QTest::mouseClick(tabs()->tabBar(), Qt::LeftButton, {}, tabs()->tabBar()->tabRect(index).center());
        ASSERT_EQ(tabs()->TabKey(tabs()->CurrTab()), key);
    }

    // ---- the maintenance page
    void show(View view)
    {
        if (view == View::Grid) {
            showMaintenanceGrid();
            return;
        }
        if (tabs()->IndexOfKey("MaintenanceControlsTab") < 0 ||
            !tabs()->TabVisible(tabs()->IndexOfKey("MaintenanceControlsTab"))) {
            showPage("MaintenanceGridTab");
            window->SetLastMouseButton(2);
            window->SetPopupMenu([](QMenu &menu, const QPoint &) -> QAction * {
                for (QAction *a : menu.findChildren<QAction *>())
                    if (a->objectName() == "mnuToggleView") {
                        a->trigger();
                        return a;
                    }
                return nullptr;
            });
            window->tabPlugIns_MouseUp(
                tabs()->tabBar()->mapTo(tabs(), tabs()->tabBar()->tabRect(tabs()->CurrTab()).center()));
            window->SetPopupMenu([this](QMenu &menu, const QPoint &) -> QAction * {
                for (QAction *a : menu.findChildren<QAction *>())
                    if (!choose.isEmpty() && a->objectName() == choose && a->isEnabled() && a->isVisible())
                        return a;
                return nullptr;
            });
        } else {
            showPage("MaintenanceControlsTab");
        }
        ASSERT_EQ(tabs()->TabKey(tabs()->CurrTab()), "MaintenanceControlsTab");
    }
    const MaintenanceGridModel &gridModel() const
    {
        return *static_cast<const MaintenanceGridModel *>(control<QTableView>("grdMaintenance")->model());
    }
    QLineEdit *controlOf(const QString &field) const
    {
        for (QLineEdit *edit : window->findChildren<QLineEdit *>())
            if (edit->property("DataField").toString() == field)
                return edit;
        return nullptr;
    }
    QString shown(View view, const QString &field) const
    {
        if (view == View::Grid) {
            for (int r = 0; r < gridModel().Columns().size(); ++r)
                if (gridModel().Columns()[r].dataField == field)
                    return gridModel().CellValue(r).toString();
            return QString();
        }
        QLineEdit *edit = controlOf(field);
        return edit ? edit->text() : QString();
    }
    void type(View view, const QString &field, const QString &text)
    {
        if (view == View::Grid) {
            typeInMaintenance(field, text);
            return;
        }
        QLineEdit *edit = controlOf(field);
        ASSERT_NE(edit, nullptr) << field.toStdString();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    QPushButton *saveButton(View view) const
    {
        return control<QPushButton>(view == View::Grid ? "cmdMaintSave0" : "cmdMaintSave1");
    }
    void save(View view) { QTest::mouseClick(saveButton(view), Qt::LeftButton); }
    // The PIN of the parcel whose legal description the view shows.
    QString shownPin(View view) const
    {
        return scalar("SELECT \"PIN\" FROM " + quotedTable("PARCELS") + " WHERE \"LEGAL\"='" +
                      shown(view, "LEGAL") + "'")
            .toString();
    }
    QStringList selectedPins() const
    {
        QStringList pins;
        for (const QModelIndex &index : dgCards->selectionModel()->selectedRows())
            pins << pinAt(index.row());
        return pins;
    }

    // ---- the create-task page
    CtGridView ct() const { return CtGridView{control<QTableView>("grdCtParcels")}; }
    void editTaskOf(const QString &parent)
    {
        selectInFolder(parent);
        ASSERT_FALSE(HasFatalFailure());
        clickPage("TaskEditorTab");
        control<QComboBox>("cboCtTaskMode")->setCurrentIndex(2);
        ASSERT_EQ(control<QPushButton>("cmdCtCreateTask")->text(), "Save Edits");
        ASSERT_EQ(ct().roles(), (QStringList{"P", "ROLE", "C", "C"})) << everything().toStdString();
    }
    int rowWithPin(const QString &pin) const { return int(ct().cells("Parcel Number").indexOf(pin)); }

    // ---- the genealogy page: task 25's node of kSplitParent
    QTreeWidget *genealogy() const { return control<QTreeWidget>("trvGenealogy"); }
    QTreeWidgetItem *task25Node()
    {
        clickPage("GenealogyTab");
        QTreeWidget *tree = genealogy();
        if (tree->topLevelItemCount() == 0)
            return nullptr;
        QTreeWidgetItem *root = tree->topLevelItem(0), *tasks = nullptr;
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0).startsWith("Tasks"))
                tasks = root->child(i);
        if (!tasks)
            return nullptr;
        tasks->setExpanded(true);
        for (int i = 0; i < tasks->childCount(); ++i)
            if (GenealogyTree::Tag(tasks->child(i)) == "TK#25")
                return tasks->child(i);
        return nullptr;
    }
    void clickNode(QTreeWidgetItem *item)
    {
        ASSERT_NE(item, nullptr);
        genealogy()->scrollToItem(item);
        QTest::mouseClick(genealogy()->viewport(), Qt::LeftButton, {},
                          genealogy()->visualItemRect(item).center());
    }
    QString task25Opened() const
    {
        return scalar("SELECT \"TimeOpen\" FROM " + quotedTable("Tasks") + " WHERE \"ID\"=25")
            .toDateTime()
            .toString("yyyy-MM-dd");
    }

    QString choose;
    const QString kClerkB = "pages-meet-clerk-B";
};

// ---- the parcel grid's keys, then a save

struct GridKey {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// Each key moves the grid's cursor (and, without Ctrl, the selection) from
// Lot 5; a right click on an unselected row, its menu closed with Escape,
// selects that row. The page shows the parcel the grid marks, and the save
// writes that parcel and only it; nobody is told anything.
TEST_P(PagesMeetFlow, AfterEveryGridKeyTheSaveWritesTheParcelThePageShows)
{
    start();
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    const QList<GridKey> keys{
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier},
        {"PageUp", Qt::Key_PageUp, Qt::NoModifier},
        {"PageDown", Qt::Key_PageDown, Qt::NoModifier},
        {"Home", Qt::Key_Home, Qt::NoModifier},
        {"End", Qt::Key_End, Qt::NoModifier},
        {"right click on an unselected row, Escape", Qt::Key_unknown, Qt::NoModifier},
    };
    int n = 0;
    for (View view : {View::Grid, View::Controls})
        for (const GridKey &key : keys) {
            SCOPED_TRACE(std::string(view == View::Grid ? "grid view, " : "controls view, ") + key.name);
            selectInBlock({kLot5});
            show(view);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_EQ(shownPin(view), kLot5);
            dgCards->setFocus();
            if (key.key != Qt::Key_unknown) {
                QTest::keyClick(dgCards, key.key, key.modifiers);
            } else {
                choose.clear();
                const QRect row = dgCards->visualRect(dgCards->model()->index(rowOf(kLot6), 0));
                QTest::mousePress(dgCards->viewport(), Qt::RightButton, {}, row.center());
                QTest::mouseRelease(dgCards->viewport(), Qt::RightButton, {}, row.center());
            }
            show(view);
            const QString pin = shownPin(view);
            ASSERT_FALSE(pin.isEmpty()) << shown(view, "LEGAL").toStdString();
            const QStringList selected = selectedPins();
            if (selected.size() == 1) {
                EXPECT_EQ(pin, selected.first()) << "the page shows another parcel than the grid marks";
            }
            if (key.key == Qt::Key_unknown) {
                EXPECT_EQ(pin, kLot6);
            }
            const QString typed = QString("key %1").arg(++n);
            type(view, "OLD", typed);
            save(view);
            EXPECT_EQ(value(pin, "OLD"), typed);
            EXPECT_EQ(
                scalar("SELECT COUNT(*) FROM " + quotedTable("PARCELS") + " WHERE \"OLD\"='" + typed + "'")
                    .toInt(),
                1);
            EXPECT_TRUE(prompter.shown().isEmpty()) << everything().toStdString();
            prompter.clear();
        }
}

// ---- a second clerk between a maintenance view's read and its save

// B saves the field A is editing: A's save is refused with what B wrote and
// a second save writes A's value. B saves another field: both stand and
// nobody is told. In both views.
TEST_P(PagesMeetFlow, ASecondClerksSaveBetweenReadAndSaveInEitherView)
{
    start();
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    for (View view : {View::Grid, View::Controls}) {
        SCOPED_TRACE(view == View::Grid ? "grid view" : "controls view");
        selectInBlock({kLot5});
        show(view);
        ASSERT_FALSE(HasFatalFailure());
        const QString mine = QString("A %1").arg(int(view)), theirs = QString("B %1").arg(int(view));
        type(view, "OLD", mine);
        clerkB("UPDATE " + quotedTable("PARCELS") + " SET \"OLD\"='" + theirs + "' WHERE \"PIN\"='" + kLot5 +
               "'");
        save(view);
        EXPECT_EQ(value(kLot5, "OLD"), theirs);
        EXPECT_EQ(told(),
                  QStringList{"Another user has changed this parcel since it was shown here. Nothing was "
                              "saved.\r\nOld Number is now \"" +
                              theirs +
                              "\".\r\nYour changes are still on the page; save again to write them."})
            << everything().toStdString();
        EXPECT_EQ(shown(view, "OLD"), mine);
        prompter.clear();
        save(view);
        EXPECT_EQ(value(kLot5, "OLD"), mine);
        EXPECT_TRUE(prompter.shown().isEmpty()) << everything().toStdString();

        // B writes another field while A types: both stand.
        const QString doc = QString("doc A %1").arg(int(view)),
                      remark = QString("remark B %1").arg(int(view));
        type(view, "DOCUMENT", doc);
        clerkB("UPDATE " + quotedTable("PARCELS") + " SET \"REMARKS\"='" + remark + "' WHERE \"PIN\"='" +
               kLot5 + "'");
        save(view);
        EXPECT_EQ(value(kLot5, "DOCUMENT"), doc);
        EXPECT_EQ(value(kLot5, "REMARKS"), remark);
        EXPECT_EQ(value(kLot5, "OLD"), mine);
        EXPECT_TRUE(prompter.shown().isEmpty()) << everything().toStdString();
        EXPECT_EQ(shown(view, "REMARKS"), remark) << "the page shows what is stored after the save";
        prompter.clear();
    }
}

// ---- a map reply for the parcel shown with edits

// Link of Lot 5 while the page shows it with its number and document
// typed: the reply links it, the number can no longer be edited, so the
// typed number goes and the clerk is told; the document is saved and the
// link stands.
TEST_P(PagesMeetFlow, AMapReplyLinksTheParcelShownWithEdits)
{
    start();
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    const QStringList pins{kLot5, kLot6};
    for (View view : {View::Grid, View::Controls}) {
        const QString pin = pins.at(int(view));
        SCOPED_TRACE(view == View::Grid ? "grid view" : "controls view");
        selectInBlock({pin});
        show(view);
        ASSERT_FALSE(HasFatalFailure());
        type(view, "PIN", "0104001099000");
        type(view, "DOCUMENT", "doc typed");
        window->abrMain().Tool("btnLink")->trigger();
        ASSERT_TRUE(ListenerHarness::WaitFor([&] {
            return value(pin, "STATUS") == "L" && !told().isEmpty();
        })) << harness.Heard().join("\n").toStdString()
            << everything().toStdString();
        // A pause that only gives a fault the chance to tell the clerk twice.
        QTest::qWait(100);
        show(view);
        EXPECT_TRUE(errors().isEmpty()) << everything().toStdString();
        ASSERT_EQ(told().size(), 1) << everything().toStdString();
        EXPECT_TRUE(
            told().first().contains("These fields can no longer be edited, and what was typed in them "
                                    "was not kept:\r\nParcel Number: \"0104001099000\""))
            << told().first().toStdString();
        EXPECT_EQ(shown(view, "PIN"), pin);
        EXPECT_EQ(shown(view, "DOCUMENT"), "doc typed");
        prompter.clear();
        save(view);
        EXPECT_EQ(value(pin, "DOCUMENT"), "doc typed");
        EXPECT_EQ(value(pin, "STATUS"), "L");
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='0104001099000'")
                      .toInt(),
                  0);
        EXPECT_TRUE(prompter.shown().isEmpty()) << everything().toStdString();
        prompter.clear();
    }
}

// ---- a split committed of the parcel the maintenance page holds edits of

// The clerk types an old number for Lot 5 on the maintenance page, then
// commits a split of Lot 5 on the create-task page. The commit selects the
// new lots; back on Lot 5 the page shows it retired, and no save brings
// Lot 5 back to life.
TEST_P(PagesMeetFlow, ASplitCommittedOfTheParcelTheMaintenancePageHoldsEditsOf)
{
    start();
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    selectInBlock({kLot5});
    show(View::Controls);
    ASSERT_FALSE(HasFatalFailure());
    type(View::Controls, "OLD", "typed before the split");
    const QString oldBefore = value(kLot5, "OLD");
    startSplitOf(kLot5);
    ASSERT_FALSE(HasFatalFailure());
    addNewChildren(2);
    ASSERT_FALSE(HasFatalFailure());
    for (int r = 0; r < ct().grid->model()->rowCount(); ++r)
        if (ct().cell(r, "ROLE") == "C") {
            ASSERT_TRUE(ct().type(r, "Legal Description", "PART OF LOT 5 BLOCK 1"));
        }
    click("cmdCtCreateTask");
    ASSERT_TRUE(errors().isEmpty()) << everything().toStdString();
    ASSERT_EQ(value(kLot5, "ACTIVE"), "N") << everything().toStdString();
    prompter.clear();
    show(View::Controls);
    // The page follows the selection the commit made (a new lot).
    const QString followed = shownPin(View::Controls);
    EXPECT_NE(followed, kLot5);
    save(View::Controls);
    EXPECT_EQ(value(kLot5, "ACTIVE"), "N");
    EXPECT_EQ(value(kLot5, "OLD"), oldBefore) << "the typed number went with the page's parcel";
    EXPECT_TRUE(prompter.shown().isEmpty()) << everything().toStdString();
    // Lot 5 shown again: retired; a save of a field keeps it retired.
    clickRow(rowOf(kLot5));
    show(View::Controls);
    EXPECT_EQ(shownPin(View::Controls), kLot5);
    type(View::Controls, "OLD", "typed after the split");
    save(View::Controls);
    EXPECT_EQ(value(kLot5, "ACTIVE"), "N");
    EXPECT_TRUE(errors().isEmpty()) << everything().toStdString();
}

// ---- Save Edits of the task the genealogy page shows

// The genealogy page shows task 25 with a date typed in its summary; the
// create-task page saves an edit of task 25 meanwhile and selects the
// task's parcels, which the genealogy page follows. The typed date is not
// written over the task; shown again, the summary reads the task as it
// stands, and the date typed again is saved beside the edit.
TEST_P(PagesMeetFlow, SaveEditsOfTheTaskTheGenealogyPageShows)
{
    start();
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    selectInFolder(kSplitParent);
    ASSERT_FALSE(HasFatalFailure());
    clickNode(task25Node());
    ASSERT_FALSE(HasFatalFailure());
    auto *date = control<TypedDateEdit>("dtGnTaskDate");
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, "3/5/2024");
    ASSERT_TRUE(control<QPushButton>("cmdGnSaveTask")->isEnabled());
    const QString opened = task25Opened();

    clickPage("TaskEditorTab");
    control<QComboBox>("cboCtTaskMode")->setCurrentIndex(2);
    ASSERT_EQ(control<QPushButton>("cmdCtCreateTask")->text(), "Save Edits");
    const int child = rowWithPin(kChild10);
    ASSERT_GE(child, 0) << ct().cells("Parcel Number").join(",").toStdString();
    ASSERT_TRUE(ct().type(child, "Legal Description", "LOT 10, SAVED IN EDIT TASK"));
    click("cmdCtCreateTask");
    ASSERT_TRUE(prompter.shown().isEmpty()) << everything().toStdString();
    ASSERT_EQ(value(kChild10, "LEGAL"), "LOT 10, SAVED IN EDIT TASK");
    EXPECT_EQ(task25Opened(), opened);

    // The genealogy page follows the selection Save Edits made: the summary
    // is no longer shown, nothing of it was written.
    clickPage("GenealogyTab");
    EXPECT_FALSE(control<QPushButton>("cmdGnSaveTask")->isVisible());
    EXPECT_EQ(task25Opened(), opened);
    EXPECT_TRUE(prompter.shown().isEmpty()) << everything().toStdString();

    selectInFolder(kSplitParent);
    clickNode(task25Node());
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(date->text(), QDate::fromString(opened, "yyyy-MM-dd").toString("MM/dd/yyyy"));
    EXPECT_FALSE(control<QPushButton>("cmdGnSaveTask")->isEnabled());
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, "3/5/2024");
    click("cmdGnSaveTask");
    EXPECT_TRUE(prompter.shown().isEmpty()) << everything().toStdString();
    EXPECT_EQ(task25Opened(), "2024-03-05");
    EXPECT_EQ(value(kChild10, "LEGAL"), "LOT 10, SAVED IN EDIT TASK");
}

// ---- Mark As Completed on a transaction of an opened to-do task's parent

// A to-do split of Lot 11 of task 25 is open with a typed date and an
// attachment; the task viewer marks task 25's link row of Lot 11
// completed meanwhile. The commit writes the to-do task with its date and
// attachment and leaves that link row closed.
TEST_P(PagesMeetFlow, MarkAsCompletedOfAnOpenedToDoTasksParent)
{
    start([this] {
        exec("INSERT INTO " + quotedTable("ToDoTasks") +
             " (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", \"MR_STATUS\", \"MR_RECORDEDDATE\") VALUES "
             "('REQ-9002', 'SPLIT', '" +
             kChild11 + "', 0, '2026-12-01 08:00:00')");
        harness->Map().Link(sample->ParcelId(kChild11));
    });
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    clickPage("ToDoTab");
    choose = "mnuToDoOpen";
    rightClickToDoRow("REQ-9002");
    ASSERT_EQ(tabs()->TabKey(tabs()->CurrTab()), "TaskEditorTab") << everything().toStdString();
    addNewChildren(2);
    ASSERT_FALSE(HasFatalFailure());
    prompter.planYesNo(true);
    prompter.planDialog([](QDialog *dialog) {
        dialog->show();
        auto *grid = dialog->findChild<QTableWidget *>("grdAttach");
        grid->item(grid->rowCount() - 1, 0)->setText("Deed of lot 11");
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        return dialog->result();
    });
    click("cmdCtAttachments");
    auto *date = control<TypedDateEdit>("txtCtDate");
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, "11/30/2026");
    QTest::keyClick(date, Qt::Key_Return);
    ASSERT_EQ(date->date(), QDate(2026, 11, 30));
    const QStringList roles = ct().roles();

    // The task viewer: task 25's link row of Lot 11, Mark As Completed.
    showPendingTasks();
    ASSERT_FALSE(HasFatalFailure());
    QTableView *view = control<QTableView>("grdTasks");
    const auto *model = static_cast<const TaskViewerModel *>(view->model());
    int row = -1;
    for (int r = 0; r < model->rowCount() && row < 0; ++r)
        if (model->Field(r, TaskViewerQuery::TaskID).toLongLong() == 25 &&
            model->Field(r, TaskViewerQuery::Role).toString() == "L" &&
            model->Field(r, TaskViewerQuery::PIN).toString().remove('-') == kChild11)
            row = r;
    ASSERT_GE(row, 0) << "no link row of Lot 11 in the task viewer";
    choose = "mnuCompleted";
    view->scrollTo(model->index(row, 1));
    const QRect cell = view->visualRect(model->index(row, 1));
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, cell.center());
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, cell.center());
    const QString linkRow = "SELECT \"TimeClose\" FROM " + quotedTable("Transactions") +
                            " WHERE \"TaskID\"=25 AND \"Role\"='L' AND \"PIN\"='" + kChild11 + "'";
    ASSERT_FALSE(scalar(linkRow).isNull()) << everything().toStdString();
    ASSERT_TRUE(errors().isEmpty()) << everything().toStdString();

    showTaskEditorTab();
    EXPECT_EQ(ct().roles(), roles);
    EXPECT_EQ(date->date(), QDate(2026, 11, 30));
    EXPECT_EQ(control<QLabel>("lblCtAttachNum")->text(), "Number of Attachments: (1)");
    const long before = scalar("SELECT MAX(\"ID\") FROM " + quotedTable("Tasks")).toLongLong();
    prompter.clear();
    click("cmdCtCreateTask");
    EXPECT_TRUE(errors().isEmpty()) << everything().toStdString();
    const QString task = scalar("SELECT MAX(\"ID\") FROM " + quotedTable("Tasks")).toString();
    ASSERT_GT(task.toLong(), before) << everything().toStdString();
    EXPECT_EQ(
        scalar("SELECT \"Name\" FROM " + quotedTable("Attachments") + " WHERE \"TaskID\"=" + task).toString(),
        "Deed of lot 11");
    EXPECT_EQ(scalar("SELECT \"TimeOpen\" FROM " + quotedTable("Tasks") + " WHERE \"ID\"=" + task).toDate(),
              QDate(2026, 11, 30));
    EXPECT_FALSE(scalar(linkRow).isNull()) << "the commit opened task 25's link row again";
    EXPECT_EQ(value(kChild11, "ACTIVE"), "N");
    EXPECT_FALSE(state.toDoTasks->TaskIsOpen());
    EXPECT_TRUE(told().isEmpty()) << everything().toStdString();
}

// ---- a task deleted while its children wait in the link queue

// Link of task 25's two children, the map holding its answer for the
// first; the create-task page deletes task 25 meanwhile. The children are
// still there, active and unlinked: both are linked as the map answers,
// and nothing fails.
TEST_P(PagesMeetFlow, ATaskDeletedWhileItsChildrenWaitInTheLinkQueue)
{
    start();
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    harness->Map() = ListenerMap();
    harness->Answers().Script("LINK", ListenerAnswers::Scripted::Held);
    selectInFolder(kChild10);
    ASSERT_FALSE(HasFatalFailure());
    clickRow(rowOf(kChild11), Qt::ControlModifier);
    harness->ClearLog();
    window->abrMain().Tool("btnLink")->trigger();
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return harness->HeldAnswers() == 1; }))
        << harness.Heard().join("\n").toStdString() << everything().toStdString();
    harness->Answers().ClearScripts();

    // Delete Task of task 25 on the create-task page.
    selectInFolder(kSplitParent);
    ASSERT_FALSE(HasFatalFailure());
    clickPage("TaskEditorTab");
    control<QComboBox>("cboCtTaskMode")->setCurrentIndex(3);
    prompter.planYesNo(true);
    click("cmdCtCreateTask");
    ASSERT_EQ(scalar("SELECT COUNT(*) FROM " + quotedTable("Tasks") + " WHERE \"ID\"=25").toInt(), 0)
        << everything().toStdString();
    ASSERT_TRUE(errors().isEmpty()) << everything().toStdString();

    prompter.clear();
    harness->CatchUp();
    ASSERT_TRUE(ListenerHarness::WaitFor([&] {
        return value(kChild10, "STATUS") == "L" && value(kChild11, "STATUS") == "L";
    })) << harness.Heard().join("\n").toStdString()
        << everything().toStdString();
    QTest::qWait(300);
    EXPECT_EQ(value(kChild10, "ACTIVE"), "Y");
    EXPECT_EQ(value(kChild11, "ACTIVE"), "Y");
    EXPECT_TRUE(harness->Map().IsLinked(sample->ParcelId(kChild10)));
    EXPECT_TRUE(harness->Map().IsLinked(sample->ParcelId(kChild11)));
    EXPECT_TRUE(prompter.shown().isEmpty()) << everything().toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + quotedTable("Tasks") + " WHERE \"ID\"=25").toInt(), 0);
}

// ---- a second clerk between a read and a write of this clerk's

// B retires, or deletes, the parcel A's maintenance view shows with an edit:
// A's save keeps B's retirement (or writes nothing to a parcel gone and
// says so); nothing comes back to life.
TEST_P(PagesMeetFlow, ASecondClerkRetiresOrDeletesTheParcelShownWithEdits)
{
    start();
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    for (View view : {View::Grid, View::Controls}) {
        SCOPED_TRACE(view == View::Grid ? "grid view" : "controls view");
        const QString pin = view == View::Grid ? kLot5 : kLot6;
        selectInBlock({pin});
        show(view);
        ASSERT_FALSE(HasFatalFailure());
        // The edit left on the grid view's parcel B deleted is told, with
        // what was typed, as the page leaves it.
        const QStringList told = prompter.textsOf(ScriptedPrompter::Kind::Message);
        if (view == View::Controls) {
            ASSERT_EQ(told.size(), 1) << everything().toStdString();
            EXPECT_TRUE(told.first().contains(kLot5) && told.first().contains("\"A after delete\""))
                << told.first().toStdString();
        } else {
            EXPECT_TRUE(told.isEmpty()) << everything().toStdString();
        }
        prompter.clear();
        type(view, "OLD", "A after retire");
        clerkB("UPDATE " + quotedTable("PARCELS") + " SET \"ACTIVE\"='N' WHERE \"PIN\"='" + pin + "'");
        save(view);
        EXPECT_EQ(value(pin, "ACTIVE"), "N");
        EXPECT_TRUE(errors().isEmpty()) << everything().toStdString();
        // Different fields: A's old number stands beside B's retirement.
        EXPECT_EQ(value(pin, "OLD"), "A after retire");
        EXPECT_TRUE(prompter.shown().isEmpty()) << everything().toStdString();
        prompter.clear();

        // B deletes it.
        const QString parcelId = id(pin);
        type(view, "OLD", "A after delete");
        clerkB("DELETE FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + pin + "'");
        save(view);
        EXPECT_EQ(
            scalar("SELECT COUNT(*) FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + pin + "'").toInt(),
            0);
        ASSERT_EQ(errors().size(), 1) << everything().toStdString();
        EXPECT_TRUE(errors().first().contains(
            "The parcel " + parcelId + " is no longer in the " + sample->Table("PARCELS") +
            " table; it has been deleted in the meantime. Nothing was saved."))
            << errors().first().toStdString();
        prompter.clear();
    }
}

// B writes task 25 while A holds it in Edit Task with a child's legal
// description edited: B's write stands after A's Save Edits, and A's edit
// is written or refused with what changed.
TEST_P(PagesMeetFlow, ASecondClerksWriteOfTheTaskHeldInEditTask)
{
    struct Case {
        const char *name;
        QString statement;
        QString check;
    };
    const QString trans = "SELECT CASE WHEN \"TimeClose\" IS NULL THEN 'open' ELSE 'closed' END FROM ";
    for (int which = 0; which < 5; ++which) {
        closeWindow();
        QSqlDatabase::removeDatabase(kClerkB);
        start();
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        const QList<Case> cases{
            {"closes the link row of lot 11",
             "UPDATE " + quotedTable("Transactions") +
                 " SET \"TimeClose\"='2026-12-02 10:00:00' WHERE \"TaskID\"=25 AND \"Role\"='L' AND "
                 "\"PIN\"='" +
                 kChild11 + "'",
             trans + quotedTable("Transactions") + " WHERE \"TaskID\"=25 AND \"Role\"='L' AND \"PIN\"='" +
                 kChild11 + "'"},
            {"adds an attachment",
             "INSERT INTO " + quotedTable("Attachments") +
                 " (\"TaskID\", \"Name\", \"DateAttached\", \"Image\", \"TypeID\") VALUES (25, 'Plat of B', "
                 "'2026-12-02 10:00:00', '/srv/b.pdf', 3)",
             "SELECT COUNT(*) FROM " + quotedTable("Attachments") + " WHERE \"TaskID\"=25"},
            {"changes the task's date",
             "UPDATE " + quotedTable("Tasks") + " SET \"TimeOpen\"='2024-07-01 09:00:00' WHERE \"ID\"=25",
             "SELECT \"TimeOpen\" FROM " + quotedTable("Tasks") + " WHERE \"ID\"=25"},
            {"writes the remarks of lot 11",
             "UPDATE " + quotedTable("PARCELS") + " SET \"REMARKS\"='B REMARK' WHERE \"PIN\"='" + kChild11 +
                 "'",
             "SELECT \"REMARKS\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + kChild11 + "'"},
            {"writes the legal description A edits",
             "UPDATE " + quotedTable("PARCELS") + " SET \"LEGAL\"='B LEGAL' WHERE \"PIN\"='" + kChild10 + "'",
             "SELECT \"LEGAL\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + kChild10 + "'"},
        };
        const Case &c = cases.at(which);
        SCOPED_TRACE(c.name);
        editTaskOf(kSplitParent);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(ct().type(rowWithPin(kChild10), "Legal Description", "A LEGAL"));
        clerkB(c.statement);
        const QString afterB = scalar(c.check).toString();
        click("cmdCtCreateTask");
        EXPECT_TRUE(errors().isEmpty()) << everything().toStdString();
        if (which == 4) {
            // The very field A edited: refused with what B wrote; pressed
            // again, A's value is written over it.
            EXPECT_EQ(value(kChild10, "LEGAL"), "B LEGAL");
            ASSERT_EQ(told().size(), 1) << everything().toStdString();
            EXPECT_TRUE(told().first().contains("Legal Description of " + kChild10 + " is now \"B LEGAL\"."))
                << told().first().toStdString();
            prompter.clear();
            click("cmdCtCreateTask");
            EXPECT_TRUE(prompter.shown().isEmpty()) << everything().toStdString();
            EXPECT_EQ(value(kChild10, "LEGAL"), "A LEGAL");
            continue;
        }
        EXPECT_EQ(scalar(c.check).toString(), afterB)
            << "Save Edits wrote back over B's write: " << everything().toStdString();
        EXPECT_EQ(value(kChild10, "LEGAL"), "A LEGAL");
        EXPECT_TRUE(prompter.shown().isEmpty()) << everything().toStdString();
    }
}

// B retires, or links, lot 6 while it waits behind lot 5 in the link queue:
// lot 6 is not sent, and the clerk is told which lot.
TEST_P(PagesMeetFlow, ASecondClerksWriteOfALotWaitingInTheLinkQueue)
{
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "linked by B" : "retired by B");
        closeWindow();
        QSqlDatabase::removeDatabase(kClerkB);
        start();
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        harness->Answers().Script("LINK", ListenerAnswers::Scripted::Held);
        selectInBlock({kLot5, kLot6});
        harness->ClearLog();
        window->abrMain().Tool("btnLink")->trigger();
        ASSERT_TRUE(ListenerHarness::WaitFor([&] { return harness->HeldAnswers() == 1; }))
            << harness.Heard().join("\n").toStdString() << everything().toStdString();
        harness->Answers().ClearScripts();
        clerkB("UPDATE " + quotedTable("PARCELS") + (linked ? " SET \"STATUS\"='L'" : " SET \"ACTIVE\"='N'") +
               " WHERE \"PIN\"='" + kLot6 + "'");
        harness->CatchUp();
        ASSERT_TRUE(ListenerHarness::WaitFor([&] {
            return value(kLot5, "STATUS") == "L" && !told().filter(kLot6).isEmpty();
        })) << harness.Heard().join("\n").toStdString()
            << everything().toStdString();
        // A pause that only gives a faulty queue the chance to send lot 6.
        QTest::qWait(300);
        for (const QString &sent : harness.Heard())
            EXPECT_FALSE(sent.startsWith("LINK|" + id(kLot6))) << sent.toStdString();
        EXPECT_EQ(value(kLot6, "ACTIVE"), linked ? "Y" : "N");
        EXPECT_EQ(told().filter(kLot6).size(), 1) << everything().toStdString();
        EXPECT_TRUE(errors().isEmpty()) << everything().toStdString();
    }
}

// ---- Refresh, or a map reply that refreshes the grid, while the
// create-task page holds a task in Edit Task

// With and without an edit on the page: the loaded task and the edit stay;
// Save Edits writes the edit and nothing the clerk did not touch.
TEST_P(PagesMeetFlow, RefreshOrAMapReplyWhileATaskIsHeldInEditTask)
{
    for (const bool mapReply : {false, true})
        for (const bool edited : {true, false}) {
            SCOPED_TRACE(std::string(mapReply ? "a map reply, " : "Refresh, ") +
                         (edited ? "edited" : "unedited"));
            closeWindow();
            QSqlDatabase::removeDatabase(kClerkB);
            start();
            if (IsSkipped())
                return;
            ASSERT_FALSE(HasFatalFailure());
            if (mapReply) {
                // Lot 5's link waits for the map's answer.
                harness->Answers().Script("LINK", ListenerAnswers::Scripted::Held);
                selectInBlock({kLot5});
                window->abrMain().Tool("btnLink")->trigger();
                ASSERT_TRUE(ListenerHarness::WaitFor([&] { return harness->HeldAnswers() == 1; }));
                harness->Answers().ClearScripts();
            }
            editTaskOf(kSplitParent);
            ASSERT_FALSE(HasFatalFailure());
            const auto before = maskedRows({"Tasks", "Transactions", "Attachments"});
            const int child = rowWithPin(kChild11);
            ASSERT_GE(child, 0);
            if (edited) {
                ASSERT_TRUE(ct().type(child, "Legal Description", "LOT 11, EDITED"));
            }
            const QString legal11 = value(kChild11, "LEGAL");
            if (mapReply) {
                harness->CatchUp();
                ASSERT_TRUE(ListenerHarness::WaitFor([&] { return value(kLot5, "STATUS") == "L"; }));
                QTest::qWait(200);
            } else {
                window->abrMain().Tool("btnRefresh")->trigger();
            }
            EXPECT_EQ(control<QPushButton>("cmdCtCreateTask")->text(), "Save Edits");
            EXPECT_EQ(ct().roles(), (QStringList{"P", "ROLE", "C", "C"}));
            EXPECT_EQ(ct().cell(rowWithPin(kChild11), "Legal Description"),
                      edited ? "LOT 11, EDITED" : legal11);
            const QString legal10 = value(kChild10, "LEGAL");
            prompter.clear();
            click("cmdCtCreateTask");
            EXPECT_TRUE(prompter.shown().isEmpty()) << everything().toStdString();
            EXPECT_EQ(value(kChild11, "LEGAL"), edited ? "LOT 11, EDITED" : legal11);
            EXPECT_EQ(value(kChild10, "LEGAL"), legal10);
            EXPECT_TRUE(maskedRows({"Tasks", "Transactions", "Attachments"}) == before);
        }
}

// ---- Refresh, or a map reply that refreshes the grid, while the clerk
// composes a task in Add New

// A split of Lot 5 composed (children added, a cell typed, an attachment
// given, the date typed), then Refresh and Lot 5's late link answer: the
// page keeps all of it, and Create writes the task as composed. Another
// parcel clicked still builds the page again from the selection.
TEST_P(PagesMeetFlow, RefreshAndAMapReplyWhileATaskIsComposed)
{
    start();
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    harness->Answers().Script("LINK", ListenerAnswers::Scripted::Held);
    selectInBlock({kLot5});
    window->abrMain().Tool("btnLink")->trigger();
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return harness->HeldAnswers() == 1; }));
    harness->Answers().ClearScripts();
    startSplitOf(kLot5);
    ASSERT_FALSE(HasFatalFailure());
    addNewChildren(2);
    ASSERT_FALSE(HasFatalFailure());
    for (int r = 0; r < ct().grid->model()->rowCount(); ++r)
        if (ct().cell(r, "ROLE") == "C") {
            ASSERT_TRUE(ct().type(r, "Legal Description", "COMPOSED PART OF LOT 5"));
        }
    prompter.planYesNo(true);
    prompter.planDialog([](QDialog *dialog) {
        dialog->show();
        auto *grid = dialog->findChild<QTableWidget *>("grdAttach");
        grid->item(grid->rowCount() - 1, 0)->setText("Deed of lot 5");
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        return dialog->result();
    });
    click("cmdCtAttachments");
    auto *date = control<TypedDateEdit>("txtCtDate");
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, "11/30/2026");
    QTest::keyClick(date, Qt::Key_Return);
    ASSERT_EQ(date->date(), QDate(2026, 11, 30));
    const QStringList roles = ct().roles();
    const QStringList legals = ct().cells("Legal Description");
    ASSERT_EQ(roles.count("C"), 2);

    window->abrMain().Tool("btnRefresh")->trigger();
    harness->CatchUp();
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return value(kLot5, "STATUS") == "L"; }));
    QTest::qWait(200);
    EXPECT_EQ(ct().roles(), roles);
    EXPECT_EQ(ct().cells("Legal Description"), legals);
    EXPECT_EQ(date->date(), QDate(2026, 11, 30));
    EXPECT_EQ(control<QLabel>("lblCtAttachNum")->text(), "Number of Attachments: (1)");

    const long before = scalar("SELECT MAX(\"ID\") FROM " + quotedTable("Tasks")).toLongLong();
    prompter.clear();
    click("cmdCtCreateTask");
    EXPECT_TRUE(errors().isEmpty()) << everything().toStdString();
    const QString task = scalar("SELECT MAX(\"ID\") FROM " + quotedTable("Tasks")).toString();
    ASSERT_GT(task.toLong(), before) << everything().toStdString();
    EXPECT_EQ(value(kLot5, "ACTIVE"), "N");
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM " + quotedTable("PARCELS") + " WHERE \"LEGAL\"='COMPOSED PART OF LOT 5'")
            .toInt(),
        2);
    EXPECT_EQ(
        scalar("SELECT \"Name\" FROM " + quotedTable("Attachments") + " WHERE \"TaskID\"=" + task).toString(),
        "Deed of lot 5");
    EXPECT_EQ(scalar("SELECT \"TimeOpen\" FROM " + quotedTable("Tasks") + " WHERE \"ID\"=" + task).toDate(),
              QDate(2026, 11, 30));

    // Composed again on Lot 6, then Lot 5 clicked: the page is built again
    // from the new selection.
    startSplitOf(kLot6);
    ASSERT_FALSE(HasFatalFailure());
    addNewChildren(2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(ct().roles().count("C"), 2);
    clickRow(rowOf(kLot5));
    ASSERT_EQ(selectedPins(), QStringList{kLot5});
    EXPECT_FALSE(ct().cells("Parcel Number").contains(kLot6));
    EXPECT_EQ(ct().roles().count("C"), 0);
}

// What still rebuilds the create-task page from the selection while it
// held a task in Edit Task: its own Save Edits or Delete Task, another
// parcel clicked, and Refresh after that; the genealogy page shown beside it
// still reads the register again at Refresh.
TEST_P(PagesMeetFlow, TheHeldTaskGoesWithItsOwnCommitOrAnotherSelection)
{
    enum class Step { SaveEdits, DeleteTask, AnotherParcel, AnotherParcelThenRefresh };
    for (const Step step :
         {Step::SaveEdits, Step::DeleteTask, Step::AnotherParcel, Step::AnotherParcelThenRefresh}) {
        SCOPED_TRACE(int(step));
        closeWindow();
        QSqlDatabase::removeDatabase(kClerkB);
        start();
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        editTaskOf(kSplitParent);
        ASSERT_FALSE(HasFatalFailure());
        QStringList selected{kSplitParent};
        switch (step) {
        case Step::SaveEdits:
            ASSERT_TRUE(ct().type(rowWithPin(kChild11), "Legal Description", "LOT 11, SAVED"));
            click("cmdCtCreateTask");
            EXPECT_EQ(value(kChild11, "LEGAL"), "LOT 11, SAVED");
            break;
        case Step::DeleteTask:
            control<QComboBox>("cboCtTaskMode")->setCurrentIndex(3);
            ASSERT_EQ(control<QPushButton>("cmdCtCreateTask")->text(), "Delete Task");
            prompter.planYesNo(true);
            click("cmdCtCreateTask");
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + quotedTable("Tasks") + " WHERE \"ID\"=25").toInt(), 0);
            prompter.clear();
            break;
        case Step::AnotherParcel:
        case Step::AnotherParcelThenRefresh:
            selectInFolder(kLot5);
            selected = QStringList{kLot5};
            if (step == Step::AnotherParcelThenRefresh)
                window->abrMain().Tool("btnRefresh")->trigger();
            break;
        }
        EXPECT_TRUE(prompter.shown().isEmpty()) << everything().toStdString();
        if (step == Step::SaveEdits || step == Step::DeleteTask) {
            // The page's own commit selects again what the grid shows.
            selected.clear();
            for (const QModelIndex &row : dgCards->selectionModel()->selectedRows())
                selected << pinAt(row.row());
        }
        EXPECT_EQ(control<QComboBox>("cboCtTaskMode")->currentIndex(), 0);
        EXPECT_EQ(control<QPushButton>("cmdCtCreateTask")->text(), "Create Task");
        QStringList rows = ct().cells("Parcel Number");
        rows.sort();
        selected.sort();
        EXPECT_EQ(rows, selected);
    }

    // Task 25's date written by clerk B shows on the genealogy page at Refresh.
    selectInFolder(kSplitParent);
    ASSERT_FALSE(HasFatalFailure());
    QTreeWidgetItem *task = task25Node();
    ASSERT_NE(task, nullptr);
    const QString before = task->text(0);
    clerkB("UPDATE " + quotedTable("Tasks") + " SET \"TimeOpen\"='2024-07-01 09:00:00' WHERE \"ID\"=25");
    window->abrMain().Tool("btnRefresh")->trigger();
    task = task25Node();
    ASSERT_NE(task, nullptr);
    EXPECT_NE(task->text(0), before);
    EXPECT_TRUE(task->text(0).contains("2024")) << task->text(0).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, PagesMeetFlow, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == Backend::SQLite ? std::string("SQLite")
                                                                  : std::string("PostgreSQL");
                         });

} // namespace pages_meet
