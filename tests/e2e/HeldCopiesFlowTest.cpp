// What a page holds stays what the register holds, through the main window
// on SQLite and PostgreSQL: an opened to-do task keeps its rows,
// attachments, date and time through every look away until it is
// committed; a stored task open in Edit Task hears what the genealogy page
// and the task viewer write to it, and Save Edits never writes back over it.

#include "CtGridView.h"
#include "MainWindowFlow.h"
#include "SqlRows.h"

#include "base/state/RegisterWrites.h"
#include "genealogy/GenealogyTree.h"
#include "todotasks/clsToDoTasks.h"
#include "platform/ui/TabControl.h"
#include "taskstore/TaskViewerModel.h"

#include "platform/ui/TypedDateEdit.h"

#include <QLabel>
#include <QTableWidget>
#include <QTimeEdit>
#include <QMenuBar>

#include <functional>
#include <tuple>

namespace {

using Backend = SampleProject::Backend;

std::string backendName(Backend backend)
{
    return backend == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

// The window on a fresh sample, its menus answered by the item the test names.
// The parameter: the backend, the case's index and a variant of the case.
using Case = std::tuple<Backend, int, bool>;

class HeldCopyFixture : public MainWindowFixture<::testing::TestWithParam<Case>> {
protected:
    void start(Backend backend)
    {
        createSample(backend);
        if (IsSkipped() || HasFatalFailure())
            return;
        if (beforeOpen)
            beforeOpen();
        openWindow();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(harness.WaitForLog(1));
        window->SetPopupMenu([this](QMenu &menu, const QPoint &) -> QAction * {
            for (QAction *a : menu.findChildren<QAction *>())
                if (a->objectName() == choose && a->isEnabled() && a->isVisible())
                    return a;
            return nullptr;
        });
    }

    void exec(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.prepare(sql)) << sql.toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString() << q.lastError().text().toStdString();
    }
    QStringList rows(const QString &sql) const { return SqlRows(sample->Database(), sql); }

    // A click on the tab of that right-hand page.
    void clickPage(const QString &key)
    {
        TabControl *pages = tabs();
        const int index = pages->IndexOfKey(key);
        ASSERT_GE(index, 0) << key.toStdString();
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(index).center());
        ASSERT_EQ(pages->TabKey(pages->CurrTab()), key);
    }
    // The tool chosen from its menu of the menu bar, with the mouse.
    void chooseFromMenuBar(const char *menuName, const char *toolName)
    {
        auto *bar = window->findChild<QMenuBar *>("mnuMain");
        auto *menu = window->findChild<QMenu *>(menuName);
        QAction *tool = window->abrMain().Tool(toolName);
        ASSERT_TRUE(bar && menu && tool) << toolName;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, HangGuardMs)) << menuName;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(tool).center());
        EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, HangGuardMs)) << menuName;
    }
    // A click on the parcel grid's row of that PIN.
    void clickParcel(const QString &pin)
    {
        for (int r = 0; r < dgCards->model()->rowCount(); ++r)
            if (pinAt(r) == pin) {
                clickRow(r);
                return;
            }
        FAIL() << "no row of " << pin.toStdString();
    }
    // Types the day before (or after) into the date box and steps the time
    // box's hour with the arrow keys.
    void typeDateAndTime()
    {
        auto *date = control<TypedDateEdit>("txtCtDate");
        auto *time = control<QTimeEdit>("txtCtTime");
        const QDate before = date->date();
        const QDate wanted = before.day() > 1 ? before.addDays(-1) : before.addDays(1);
        date->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(date, wanted.toString("MM/dd/yyyy"));
        QTest::keyClick(date, Qt::Key_Return);
        time->setFocus();
        time->setCurrentSection(QDateTimeEdit::HourSection);
        QTest::keyClick(time, time->time().hour() > 0 ? Qt::Key_Down : Qt::Key_Up);
        typed = QDateTime(date->date(), time->time());
        ASSERT_EQ(typed.date(), wanted)
            << date->isEnabled() << " " << date->hasFocus() << " " << date->text().toStdString();
    }
    // Attachments named in the Attachments editor's new-row line, without a
    // file (agreed to), and OK.
    void giveAttachments(const QStringList &names)
    {
        prompter.planYesNo(true);
        prompter.planDialog([names](QDialog *dialog) {
            dialog->show();
            auto *grid = dialog->findChild<QTableWidget *>("grdAttach");
            for (const QString &name : names)
                grid->item(grid->rowCount() - 1, 0)->setText(name);
            QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
            return dialog->result();
        });
        click("cmdCtAttachments");
    }
    QString attachCount() const { return control<QLabel>("lblCtAttachNum")->text(); }
    CtGridView ct() const { return CtGridView{control<QTableView>("grdCtParcels")}; }
    QStringList told() const { return prompter.textsOf(ScriptedPrompter::Kind::Message); }
    QStringList errors() const { return prompter.textsOf(ScriptedPrompter::Kind::ErrorReport); }

    QString choose;
    QDateTime typed;
    std::function<void()> beforeOpen;
};

// ---- an opened to-do task

// A look away from the opened to-do task, as a clerk takes it.
struct LookAway {
    const char *name;
    std::function<void(HeldCopyFixture &)> step;
};

class ToDoTaskKept : public HeldCopyFixture {
public:
    static const QList<LookAway> &LookAways();
    void otherPageAndBack()
    {
        clickPage("GenealogyTab");
        clickPage("TaskEditorTab");
    }
    void otherParcelClicked() { clickParcel("0104001006000"); }
    void refresh() { chooseFromMenuBar("mnuView", "btnRefresh"); }
    void mapSelection()
    {
        const QString other = QString::number(sample->ParcelId("0104001009000"));
        harness->PushSelection({other}, false);
        ASSERT_TRUE(ListenerHarness::WaitFor([this] {
            const QModelIndexList selected = dgCards->selectionModel()->selectedRows();
            return selected.size() == 1 && pinAt(selected.first().row()) == "0104001009000";
        })) << "the map's selection did not reach the grid";
    }
};

const QList<LookAway> &ToDoTaskKept::LookAways()
{
    static const QList<LookAway> all = {
        {"AnotherPageAndBack", [](auto &f) { static_cast<ToDoTaskKept &>(f).otherPageAndBack(); }},
        {"AnotherParcelClicked", [](auto &f) { static_cast<ToDoTaskKept &>(f).otherParcelClicked(); }},
        {"Refresh", [](auto &f) { static_cast<ToDoTaskKept &>(f).refresh(); }},
        {"MapSelection", [](auto &f) { static_cast<ToDoTaskKept &>(f).mapSelection(); }},
    };
    return all;
}

TEST_P(ToDoTaskKept, ItsRowsAttachmentsDateAndTimeOutlastALookAwayAndAreWritten)
{
    const Backend backend = std::get<0>(GetParam());
    const LookAway &away = LookAways().at(std::get<1>(GetParam()));
    beforeOpen = [this] {
        exec("INSERT INTO " + quotedTable("ToDoTasks") +
             " (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", \"MR_STATUS\", \"MR_RECORDEDDATE\") VALUES "
             "('REQ-9001', 'SPLIT', '0104001005000', 0, '2026-12-01 08:00:00')");
    };
    start(backend);
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    clickPage("ToDoTab");
    choose = "mnuToDoOpen";
    rightClickToDoRow("REQ-9001");
    ASSERT_EQ(tabs()->TabKey(tabs()->CurrTab()), "TaskEditorTab")
        << prompter.texts().join("\n").toStdString();
    addNewChildren(2);
    giveAttachments({"Deed of lot 5"});
    typeDateAndTime();
    ASSERT_FALSE(HasFatalFailure());
    const QStringList roles = ct().roles();
    ASSERT_EQ(roles, (QStringList{"P", "ROLE", "C", "C"}));
    ASSERT_EQ(attachCount(), "Number of Attachments: (1)");

    away.step(*this);
    ASSERT_FALSE(HasFatalFailure());
    showTaskEditorTab();
    EXPECT_EQ(ct().roles(), roles);
    EXPECT_EQ(attachCount(), "Number of Attachments: (1)");
    EXPECT_EQ(QDateTime(control<TypedDateEdit>("txtCtDate")->date(), control<QTimeEdit>("txtCtTime")->time()),
              typed);
    EXPECT_EQ(state.toDoTasks->OpenTaskID(), "REQ-9001");

    const long before = scalar("SELECT MAX(\"ID\") FROM " + quotedTable("Tasks")).toLongLong();
    click("cmdCtCreateTask");
    EXPECT_TRUE(errors().isEmpty()) << prompter.texts().join("\n").toStdString();
    const QString task = scalar("SELECT MAX(\"ID\") FROM " + quotedTable("Tasks")).toString();
    ASSERT_GT(task.toLong(), before) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(rows("SELECT \"Name\" FROM " + quotedTable("Attachments") + " WHERE \"TaskID\"=" + task),
              QStringList{"Deed of lot 5"});
    const QDateTime written =
        scalar("SELECT \"TimeOpen\" FROM " + quotedTable("Tasks") + " WHERE \"ID\"=" + task).toDateTime();
    EXPECT_EQ(written.date(), typed.date());
    EXPECT_EQ(written.time().hour(), typed.time().hour());
    EXPECT_FALSE(state.toDoTasks->TaskIsOpen());
    // Nothing was lost, so there was nothing to tell.
    EXPECT_TRUE(told().isEmpty()) << told().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(LookAways, ToDoTaskKept,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                                            ::testing::Range(0, 4), ::testing::Values(false)),
                         [](const auto &info) {
                             return backendName(std::get<0>(info.param)) +
                                    ToDoTaskKept::LookAways().at(std::get<1>(info.param)).name;
                         });

class ToDoParentHeard : public ToDoTaskKept {};

// A write another command announces on a parent of the opened task (as a
// maintenance save announces it) is read again into the parent's row the
// clerk has not edited; the task keeps its attachments, date and time.
TEST_P(ToDoParentHeard, AParentWrittenMeanwhileIsReadAgain)
{
    beforeOpen = [this] {
        exec("INSERT INTO " + quotedTable("ToDoTasks") +
             " (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", \"MR_STATUS\", \"MR_RECORDEDDATE\") VALUES "
             "('REQ-9001', 'SPLIT', '0104001005000', 0, '2026-12-01 08:00:00')");
    };
    start(std::get<0>(GetParam()));
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    clickPage("ToDoTab");
    choose = "mnuToDoOpen";
    rightClickToDoRow("REQ-9001");
    giveAttachments({"Deed of lot 5"});
    typeDateAndTime();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(ct().cell(0, "Remarks"), "<Null>");
    exec("UPDATE " + quotedTable("PARCELS") +
         " SET \"REMARKS\" = 'CORNER RESET' WHERE \"PIN\" = '0104001005000'");
    state.registerWrites->AnnounceParcels({sample->ParcelId("0104001005000")}, "Save");
    EXPECT_EQ(ct().cell(0, "Remarks"), "CORNER RESET");
    EXPECT_EQ(attachCount(), "Number of Attachments: (1)");
    EXPECT_EQ(QDateTime(control<TypedDateEdit>("txtCtDate")->date(), control<QTimeEdit>("txtCtTime")->time()),
              typed);
    EXPECT_TRUE(errors().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// Under a type whose parents survive, the parent's copy among the children
// is the same parcel: it is read again with the parent.
TEST_P(ToDoParentHeard, ASurvivingParentsCopyIsReadAgainWithIt)
{
    beforeOpen = [this] {
        // The adjustment keeps its parent with a boundary change.
        exec("UPDATE " + quotedTable("TaskTypes") + " SET \"PTransID\" = (SELECT \"ID\" FROM " +
             quotedTable("TransTypes") +
             " WHERE \"Name\" = 'BOUNDARY CHANGE') WHERE \"Name\" = 'BOUNDARY ADJUSTMENT'");
        exec("INSERT INTO " + quotedTable("ToDoTasks") +
             " (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", \"MR_STATUS\", \"MR_RECORDEDDATE\") VALUES "
             "('REQ-9002', 'BOUNDARY ADJUSTMENT', '0104001005000', 0, '2026-12-01 08:00:00')");
    };
    start(std::get<0>(GetParam()));
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    clickPage("ToDoTab");
    choose = "mnuToDoOpen";
    rightClickToDoRow("REQ-9002");
    ASSERT_FALSE(HasFatalFailure());
    const int copy = int(ct().roles().indexOf("CX"));
    ASSERT_GE(copy, 0) << ct().roles().join(",").toStdString() << prompter.texts().join("\n").toStdString();
    ASSERT_EQ(ct().cell(copy, "Remarks"), "<Null>");
    exec("UPDATE " + quotedTable("PARCELS") +
         " SET \"REMARKS\" = 'CORNER RESET' WHERE \"PIN\" = '0104001005000'");
    state.registerWrites->AnnounceParcels({sample->ParcelId("0104001005000")}, "Save");
    EXPECT_EQ(ct().cell(0, "Remarks"), "CORNER RESET");
    EXPECT_EQ(ct().cell(copy, "Remarks"), "CORNER RESET");
    EXPECT_EQ(ct().roles().count("CX"), 1);
    EXPECT_TRUE(errors().isEmpty()) << prompter.texts().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, ToDoParentHeard,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                                            ::testing::Values(0), ::testing::Values(false)),
                         [](const auto &info) { return backendName(std::get<0>(info.param)); });

// ---- a stored task open in Edit Task

// The open split of 0111002004000 (task 25): its parent and children are
// closed, the children's link rows open.
const QString Parent = "0111002004000";
const QString Child = "0111002011000";

// A write another page makes to task 25 while it is open in Edit Task: how
// it is made, the command the clerk is told of, and what the register must
// still hold after Save Edits.
struct OtherWrite {
    const char *name;
    const char *command;
};

const QList<OtherWrite> kOtherWrites = {
    {"SummaryDate", "Save Task Summary"},  {"MemberRemoved", "Remove Parcel From Task"},
    {"AttachmentAdded", "Add Attachment"}, {"AttachmentRenamed", "Edit Attachment"},
    {"MarkAsPending", "Mark As Pending"},  {"MarkAsCompleted", "Mark As Completed"},
};

class EditTaskHears : public HeldCopyFixture {
protected:
    void SetUp() override
    {
        const auto [backend, which, edited] = GetParam();
        write = kOtherWrites.at(which);
        clerkEdited = edited;
        // One stored attachment for the rename, and a third child, so that
        // the split keeps its two after one is removed.
        beforeOpen = [this] {
            exec("INSERT INTO " + quotedTable("Attachments") +
                 " (\"TaskID\", \"Name\", \"DateAttached\", \"Image\", \"TypeID\") VALUES "
                 "(25, 'Survey', '2025-11-20 09:45:00', '/srv/survey.pdf', 3)");
            exec(
                "INSERT INTO " + quotedTable("Transactions") +
                    " (\"TaskID\", \"MasterID\", \"TypeID\", \"PIN\", \"Role\", \"UserCloseID\", "
                    "\"TimeClose\") VALUES (25, ?, 1, '0111002005000', 'C', 3, '2025-11-20 09:45:00'), "
                    "(25, ?, 5, '0111002005000', 'L', 3, NULL)",
                {qlonglong(sample->ParcelId("0111002005000")), qlonglong(sample->ParcelId("0111002005000"))});
        };
        start(backend);
        if (IsSkipped() || HasFatalFailure())
            return;
        selectInFolder(Parent);
        ASSERT_FALSE(HasFatalFailure());
        showTaskEditorTab();
        control<QComboBox>("cboCtTaskMode")->setCurrentIndex(2);
        ASSERT_EQ(ct().roles(), (QStringList{"P", "ROLE", "C", "C", "C"}))
            << prompter.texts().join("\n").toStdString();
        ASSERT_EQ(control<QPushButton>("cmdCtCreateTask")->text(), "Save Edits");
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
        clickParcel(pin);
    }

    // ---- the genealogy page
    QTreeWidget *genealogy() const { return control<QTreeWidget>("trvGenealogy"); }
    static QTreeWidgetItem *childByTag(QTreeWidgetItem *node, const QString &tag)
    {
        for (int i = 0; node && i < node->childCount(); ++i)
            if (GenealogyTree::Tag(node->child(i)) == tag)
                return node->child(i);
        return nullptr;
    }
    static QTreeWidgetItem *child(QTreeWidgetItem *node, const QString &textStart)
    {
        for (int i = 0; node && i < node->childCount(); ++i)
            if (node->child(i)->text(0).startsWith(textStart))
                return node->child(i);
        return nullptr;
    }
    void clickNode(QTreeWidgetItem *node)
    {
        ASSERT_NE(node, nullptr);
        genealogy()->scrollToItem(node);
        QTest::mouseClick(genealogy()->viewport(), Qt::LeftButton, {},
                          genealogy()->visualItemRect(node).center());
    }
    // Task 25's node on the genealogy page, expanded.
    QTreeWidgetItem *taskNode()
    {
        clickPage("GenealogyTab");
        QTreeWidget *tree = genealogy();
        EXPECT_GT(tree->topLevelItemCount(), 0);
        if (tree->topLevelItemCount() == 0)
            return nullptr;
        QTreeWidgetItem *tasks = child(tree->topLevelItem(0), "Tasks");
        if (tasks)
            tasks->setExpanded(true);
        QTreeWidgetItem *task = childByTag(tasks, "TK#25");
        if (task)
            task->setExpanded(true);
        return task;
    }
    void clickGridRow(const char *grid, int column, const QString &text)
    {
        auto *view = control<QTableView>(grid);
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, column).data().toString() == text) {
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                  view->visualRect(view->model()->index(r, 0)).center());
                return;
            }
        QStringList shown;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            shown << view->model()->index(r, column).data().toString();
        FAIL() << grid << " has no row " << text.toStdString() << ": " << shown.join(",").toStdString();
    }

    // ---- the task viewer
    // A right click on task 25's row of that role in the task viewer, the
    // menu answered with the item.
    void markInTaskViewer(const QString &role, const QString &item)
    {
        showPendingTasks();
        ASSERT_FALSE(HasFatalFailure());
        QTableView *view = control<QTableView>("grdTasks");
        const auto *model = static_cast<const TaskViewerModel *>(view->model());
        int row = -1;
        for (int r = 0; r < model->rowCount() && row < 0; ++r)
            if (model->Field(r, TaskViewerQuery::TaskID).toLongLong() == 25 &&
                model->Field(r, TaskViewerQuery::Role).toString() == role)
                row = r;
        ASSERT_GE(row, 0) << "task 25 has no " << role.toStdString() << " row in the task viewer";
        choose = item;
        view->scrollTo(model->index(row, 1));
        const QRect cell = view->visualRect(model->index(row, 1));
        QTest::mousePress(view->viewport(), Qt::RightButton, {}, cell.center());
        QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, cell.center());
    }

    // The other page's write, made as a clerk makes it.
    void otherWrite()
    {
        const QString name = write.name;
        if (name == "SummaryDate") {
            clickNode(taskNode());
            auto *date = control<TypedDateEdit>("dtGnTaskDate");
            date->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(date, "3/5/2024");
            click("cmdGnSaveTask");
        } else if (name == "MemberRemoved") {
            clickNode(child(taskNode(), "Children"));
            // Its row by the member's parcel id.
            clickGridRow("dgGnParcels", 5, QString::number(sample->ParcelId(Child)));
            prompter.planYesNo(true);
            click("cmdGnRemove");
        } else if (name == "AttachmentAdded" || name == "AttachmentRenamed") {
            const bool add = name == "AttachmentAdded";
            clickNode(child(taskNode(), "Attachments"));
            if (!add)
                clickGridRow("dgGnDocs", 0, "Survey");
            prompter.planDialog([add](QDialog *d) {
                d->findChild<QLineEdit *>("txtName")->setText(add ? "Plat" : "Survey, corrected");
                if (add)
                    d->findChild<QLineEdit *>("txtLocation")->setText("/srv/plat.pdf");
                QTest::mouseClick(d->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
                return int(QDialog::Accepted);
            });
            click(add ? "cmdGnAdd" : "cmdGnEdit");
        } else if (name == "MarkAsPending") {
            markInTaskViewer("P", "mnuPending");
        } else if (name == "MarkAsCompleted") {
            markInTaskViewer("L", "mnuCompleted");
        }
        ASSERT_TRUE(errors().isEmpty()) << prompter.texts().join("\n").toStdString();
    }

    // What the register holds of task 25 that the other write made.
    QStringList written() const
    {
        const QString name = write.name;
        if (name == "SummaryDate")
            return rows("SELECT \"TimeOpen\" FROM " + quotedTable("Tasks") + " WHERE \"ID\"=25");
        if (name == "MemberRemoved")
            return rows("SELECT \"PIN\", \"Role\" FROM " + quotedTable("Transactions") +
                        " WHERE \"TaskID\"=25 ORDER BY \"PIN\", \"Role\"");
        if (name == "AttachmentAdded" || name == "AttachmentRenamed")
            return rows("SELECT \"Name\" FROM " + quotedTable("Attachments") +
                        " WHERE \"TaskID\"=25 ORDER BY \"Name\"");
        return rows(
            "SELECT \"T\".\"Status\", \"R\".\"PIN\", \"R\".\"Role\", CASE WHEN \"R\".\"TimeClose\" IS "
            "NULL THEN 'open' ELSE 'closed' END FROM " +
            quotedTable("Tasks") + " \"T\" INNER JOIN " + quotedTable("Transactions") +
            " \"R\" ON \"R\".\"TaskID\"=\"T\".\"ID\" WHERE \"T\".\"ID\"=25 ORDER BY \"R\".\"PIN\", "
            "\"R\".\"Role\"");
    }

    OtherWrite write{};
    bool clerkEdited = false;
};

TEST_P(EditTaskHears, SaveEditsNeverWritesBackOverAnotherPagesWrite)
{
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    const QString legal = "LOT 10 BLOCK 2, CORRECTED";
    const int firstChild = ct().roles().indexOf("C");
    if (clerkEdited) {
        ASSERT_TRUE(ct().type(firstChild, "Legal Description", legal));
    }
    const QStringList before = written();
    otherWrite();
    ASSERT_FALSE(HasFatalFailure());
    const QStringList after = written();
    ASSERT_NE(after, before) << "the other page wrote nothing";

    showTaskEditorTab();
    prompter.clear();
    click("cmdCtCreateTask");
    EXPECT_TRUE(errors().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(written(), after) << "Save Edits wrote back over \"" << write.command << "\"";
    if (!clerkEdited) {
        // The page read the task again when it heard the write: nothing to tell.
        EXPECT_TRUE(told().isEmpty()) << told().join("\n").toStdString();
        return;
    }
    // The clerk's edit was not written over the other write, and the clerk
    // is told what changed; the page shows the task as it stands now.
    ASSERT_EQ(told().size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(told().first(),
              QString("The task 25 was changed by \"%1\" meanwhile. Nothing was saved; the page "
                      "shows the register as it stands now.")
                  .arg(write.command));
    EXPECT_NE(scalar("SELECT \"LEGAL\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" +
                     ct().cell(firstChild, "Parcel Number") + "'")
                  .toString(),
              legal);
    EXPECT_NE(ct().cell(firstChild, "Legal Description"), legal);
    // Typed again on the page as it stands now, the edit is saved beside
    // the other write.
    ASSERT_TRUE(ct().type(firstChild, "Legal Description", legal));
    prompter.clear();
    click("cmdCtCreateTask");
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(written(), after);
    EXPECT_EQ(scalar("SELECT \"LEGAL\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" +
                     rows("SELECT \"PIN\" FROM " + quotedTable("Transactions") +
                          " WHERE \"TaskID\"=25 AND \"Role\"='C' ORDER BY \"PIN\"")
                         .first() +
                     "'")
                  .toString(),
              legal);
}

INSTANTIATE_TEST_SUITE_P(OtherWrites, EditTaskHears,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                                            ::testing::Range(0, int(kOtherWrites.size())), ::testing::Bool()),
                         [](const auto &info) {
                             return backendName(std::get<0>(info.param)) +
                                    kOtherWrites.at(std::get<1>(info.param)).name +
                                    (std::get<2>(info.param) ? "ClerkEdited" : "Unedited");
                         });

} // namespace

namespace {

// The genealogy page's shown task is a copy too: a save of its summary after
// another page wrote the task is refused, and the page reads it again.
class GenealogyHears : public EditTaskHears {
protected:
    void SetUp() override
    {
        start(std::get<0>(GetParam()));
        if (IsSkipped() || HasFatalFailure())
            return;
        selectInFolder(Parent);
    }
};

TEST_P(GenealogyHears, ASummaryShownBeforeAnotherPagesWriteIsReadAgainNotSaved)
{
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    QTreeWidgetItem *task = taskNode();
    clickNode(task);
    auto *date = control<TypedDateEdit>("dtGnTaskDate");
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, "3/5/2024");
    ASSERT_TRUE(control<QPushButton>("cmdGnSaveTask")->isEnabled());
    const QStringList before = rows("SELECT \"TimeOpen\" FROM " + quotedTable("Tasks") + " WHERE \"ID\"=25");

    markInTaskViewer("P", "mnuPending");
    ASSERT_FALSE(HasFatalFailure());
    prompter.clear();
    click("cmdGnSaveTask");
    EXPECT_EQ(told(),
              QStringList{"The task 25 was changed by \"Mark As Pending\" meanwhile. Nothing was saved; "
                          "the page shows the register as it stands now."});
    EXPECT_EQ(rows("SELECT \"TimeOpen\" FROM " + quotedTable("Tasks") + " WHERE \"ID\"=25"), before);
    EXPECT_EQ(date->text(), "11/20/2025") << "the summary is read again";
    EXPECT_FALSE(control<QPushButton>("cmdGnSaveTask")->isEnabled());

    // Typed again on the summary as it stands now, the date is saved.
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, "3/5/2024");
    prompter.clear();
    click("cmdGnSaveTask");
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(rows("SELECT \"TimeOpen\" FROM " + quotedTable("Tasks") + " WHERE \"ID\"=25")
                    .value(0)
                    .startsWith("2024-03-05"));
}

INSTANTIATE_TEST_SUITE_P(Backends, GenealogyHears,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                                            ::testing::Values(0), ::testing::Values(false)),
                         [](const auto &info) { return backendName(std::get<0>(info.param)); });

// An attachment the genealogy page shows is not removed as it was read once
// another page wrote its task: the clerk is told, the node is read again, and
// the attachment goes only when removed from the page as it stands now.
class GenealogyRemovalHears : public EditTaskHears {
protected:
    void SetUp() override
    {
        beforeOpen = [this] {
            exec("INSERT INTO " + quotedTable("Attachments") +
                 " (\"TaskID\", \"Name\", \"DateAttached\", \"Image\", \"TypeID\") VALUES "
                 "(25, 'Survey', '2025-11-20 09:45:00', '/srv/survey.pdf', 3)");
        };
        start(std::get<0>(GetParam()));
        if (IsSkipped() || HasFatalFailure())
            return;
        selectInFolder(Parent);
    }
    QStringList attachments() const
    {
        return rows("SELECT \"Name\" FROM " + quotedTable("Attachments") + " WHERE \"TaskID\"=25");
    }
};

TEST_P(GenealogyRemovalHears, AnAttachmentShownBeforeAnotherPagesWriteIsReadAgainNotRemoved)
{
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    clickNode(child(taskNode(), "Attachments"));
    clickGridRow("dgGnDocs", 0, "Survey");
    ASSERT_FALSE(HasFatalFailure());

    markInTaskViewer("P", "mnuPending");
    ASSERT_FALSE(HasFatalFailure());
    prompter.clear();
    click("cmdGnRemove");
    EXPECT_EQ(told(),
              QStringList{"The task 25 was changed by \"Mark As Pending\" meanwhile. Nothing was saved; "
                          "the page shows the register as it stands now."});
    EXPECT_EQ(attachments(), QStringList{"Survey"});

    // Removed from the page as it stands now, it goes.
    clickGridRow("dgGnDocs", 0, "Survey");
    ASSERT_FALSE(HasFatalFailure());
    prompter.clear();
    prompter.planYesNo(true);
    click("cmdGnRemove");
    EXPECT_TRUE(told().isEmpty()) << told().join("\n").toStdString();
    EXPECT_TRUE(errors().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(attachments().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, GenealogyRemovalHears,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                                            ::testing::Values(0), ::testing::Values(false)),
                         [](const auto &info) { return backendName(std::get<0>(info.param)); });

} // namespace
