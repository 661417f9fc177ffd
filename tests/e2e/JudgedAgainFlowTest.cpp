// A write the clerk confirms in a question box or a dialog, through the main
// window on SQLite and PostgreSQL, while a second clerk writes on another
// connection as the box stands: Delete Unknown of a lot given genealogy
// meanwhile, Delete Task on the create-task page and on the genealogy page
// of a task changed meanwhile, a delete task of the create-task page whose
// parcel was given genealogy, and the bulk link of condominium units one of
// which changed during the common-area choice. What another clerk wrote
// stays, nothing is half-written, and the clerk is told what changed. And
// the create-task page a clerk composed while B deletes or changes one of
// its parents and the grid is read again: the page stays as composed, and
// Create Task refuses the deleted parent by its number.

#include "CtGridView.h"
#include "MainWindowFlow.h"
#include "SamplePins.h"

#include "base/grid/CtGridCols.h"
#include "genealogy/GenealogyTree.h"
#include "parcels/ParcelPickList.h"
#include "parcels/frmSelectParcels.h"
#include "platform/db/SqlDialect.h"
#include "platform/grid/FilterHeader.h"
#include "taskstore/ExistingParcelUpdater.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlRecord>

#include <functional>

namespace judged_again {

using Backend = SampleProject::Backend;

const QString kClerkB = QStringLiteral("judged-again-clerk-B");
// Lots 5 and 6 of block 0104001: active, no link status.
const QString kLot5 = "0104001005000";
const QString kLot6 = "0104001006000";
// The open split of 0111002004000 (task 25); its children's link rows are open.
const QString kSplitParent = "0111002004000";
const QString kChild11 = "0111002011000";
// Cedar Ridge: its common area, a unit whose parent nothing tells, and two
// units task 24 made, whose parent references are missing.
const QString kArea = "0104003010000";
const QString kOrphan = "0104003010008";
const QStringList kUnits{"0104003010009", "0104003010010"};

class JudgedAgainFlow : public MainWindowFixture<::testing::TestWithParam<Backend>> {
protected:
    void TearDown() override
    {
        prompter.whileShown = nullptr;
        closeWindow();
        QSqlDatabase::removeDatabase(kClerkB);
    }

    // Lot 5 linked by the map's "linked" or by Force from the grid's menu,
    // and the window settled after it.
    void linkLot5By(const QString &action)
    {
        if (action == "linked") {
            harness->SendRaw(("linked," + id(kLot5) + "\r\n").toLatin1());
        } else {
            prompter.planYesNo(true);
            chooseFromMenu("mnuForceParcel");
            int row = -1;
            for (int r = 0; r < dgCards->model()->rowCount(); ++r)
                if (pinAt(r) == kLot5)
                    row = r;
            ASSERT_GE(row, 0);
            rightClick(dgCards, dgCards->visualRect(dgCards->model()->index(row, 0)));
        }
        ASSERT_TRUE(ListenerHarness::WaitFor([&] { return parcelValue(kLot5, "STATUS") == "L"; }))
            << everything().toStdString();
        ASSERT_TRUE(WindowSettled(*window));
    }

    // The create-task page shown, built from these parcels selected in their block.
    // A fresh start with the create-task page of these parcels in front.
    void startWithPageOf(const QStringList &pins)
    {
        start();
        if (IsSkipped() || HasFatalFailure())
            return;
        showPageOf(pins);
    }
    void showPageOf(const QStringList &pins)
    {
        selectInFolder(pins);
        if (HasFatalFailure())
            return;
        clickPage("TaskEditorTab");
    }

    // The create-task page's cell, the row of a parcel (-1 none) and its
    // rows' parcel numbers, as the page shows them.
    QString ctCell(int row, long column) const
    {
        const QAbstractItemModel *model = control<QTableView>("grdCtParcels")->model();
        return model->index(row, int(column)).data(Qt::EditRole).toString();
    }
    int ctRowOf(const QString &pin) const
    {
        const int rows = control<QTableView>("grdCtParcels")->model()->rowCount();
        for (int r = 0; r < rows; ++r)
            if (ctCell(r, m_state->ctGridCols.Pin) == pin)
                return r;
        return -1;
    }
    QStringList ctPins() const
    {
        QStringList pins;
        const int rows = control<QTableView>("grdCtParcels")->model()->rowCount();
        for (int r = 0; r < rows; ++r)
            pins << ctCell(r, m_state->ctGridCols.Pin);
        return pins;
    }

    // The grid read again by the map's "linked" for Lot 5, by Force from the
    // grid's menu, or by the Refresh tool; the window settled after it.
    void readGridAgainBy(const QString &action)
    {
        if (action != "Refresh") {
            linkLot5By(action);
            return;
        }
        tool("btnRefresh");
        ASSERT_TRUE(WindowSettled(*window));
    }
    // The same, and no error report on the way.
    void readGridAgainWithoutErrorBy(const QString &action)
    {
        prompter.clear();
        readGridAgainBy(action);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
            << everything().toStdString();
    }

    // A fresh sample (changed first by `beforeOpen`), the window on it and
    // clerk B's connection.
    void start(const std::function<void()> &beforeOpen = {})
    {
        prompter.whileShown = nullptr;
        closeWindow();
        QSqlDatabase::removeDatabase(kClerkB);
        m_state = std::make_unique<ProgramState>();
        createSample(GetParam());
        if (IsSkipped() || HasFatalFailure())
            return;
        openOtherClerk(kClerkB);
        ASSERT_FALSE(HasFatalFailure());
        if (beforeOpen)
            beforeOpen();
        openWindow(*m_state);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(harness.WaitForLog(1));
        window->abrMain().Tool("btnIntegration")->setChecked(false);
        harness->ClearLog();
        prompter.clear();
    }

    void exec(const QString &sql) const
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ' ' << q.lastError().text().toStdString();
    }
    // Clerk B's statements, on B's own connection.
    void clerkB(const QStringList &statements)
    {
        QSqlQuery q(QSqlDatabase::database(kClerkB));
        for (const QString &sql : statements)
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ' ' << q.lastError().text().toStdString();
        clerkBDone = true;
    }
    // B writes while the question whose text starts so stands.
    void clerkBWhileAsked(const QString &questionStart, const QStringList &statements)
    {
        clerkBDone = false;
        prompter.whileShown = [this, questionStart, statements](const ScriptedPrompter::Shown &shown) {
            if (!clerkBDone && shown.text.startsWith(questionStart))
                clerkB(statements);
        };
    }
    void setSetup(const QString &key, const QString &value) const
    {
        exec("DELETE FROM " + quotedTable("Setup") + " WHERE \"VBVariableName\"='" + key + "'");
        exec("INSERT INTO " + quotedTable("Setup") +
             " (\"BVKProduct\", \"MachineTarget\", \"ComponentTarget\", \"VBVariableName\", "
             "\"VBVariableType\","
             " \"VBVariableValue\") VALUES ('MRA', '', '', '" +
             key + "', 'String', '" + value + "')");
    }

    QString id(const QString &pin) const { return QString::number(sample->ParcelId(pin)); }
    int count(const QString &table, const QString &where) const
    {
        return scalar("SELECT COUNT(*) FROM " + quotedTable(table) + " WHERE " + where).toInt();
    }
    QString parcelValue(const QString &pin, const QString &column) const
    {
        return scalar("SELECT \"" + column + "\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + pin +
                      "'")
            .toString();
    }
    QStringList told() const { return prompter.textsOf(ScriptedPrompter::Kind::Message); }
    QString everything() const { return prompter.texts().join("\n---\n"); }

    // A task of that type, opened by B, with one transaction of the parcel
    // in that role.
    QStringList genealogyGiven(int taskType, const QString &pin, const QString &role) const
    {
        return {"INSERT INTO " + quotedTable("Tasks") +
                    " (\"Type\", \"UserOpen\", \"TimeOpen\", \"Status\") VALUES (" +
                    QString::number(taskType) + ", 2, '2026-03-02 10:00:00', 'O')",
                "INSERT INTO " + quotedTable("Transactions") +
                    " (\"TaskID\", \"MasterID\", \"TypeID\", \"PIN\", \"Role\") SELECT MAX(\"ID\"), " +
                    id(pin) + ", 3, '" + pin + "', '" + role + "' FROM " + quotedTable("Tasks")};
    }

    // Opens the parcel's block and clicks its row (others with Ctrl).
    void selectInFolder(const QStringList &pins)
    {
        ASSERT_EQ(MainWindowFixture::selectInFolder(pins.first().left(7), pins), pins.size());
    }
    void clickPage(const QString &key)
    {
        TabControl *tabs = window->Pages().tabPlugIns();
        const int index = tabs->IndexOfKey(key);
        ASSERT_GE(index, 0) << key.toStdString();
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
        ASSERT_EQ(tabs->TabKey(tabs->CurrTab()), key);
    }
    void tool(const char *name) const
    {
        QAction *action = window->abrMain().Tool(name);
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
    }

    // ---- Delete Task: task 25 on either page

    void deleteTaskOnCreateTaskPage()
    {
        selectInFolder({kSplitParent});
        ASSERT_FALSE(HasFatalFailure());
        clickPage("TaskEditorTab");
        ASSERT_FALSE(HasFatalFailure());
        control<QComboBox>("cboCtTaskMode")->setCurrentIndex(3);
        ASSERT_EQ(control<QPushButton>("cmdCtCreateTask")->text(), "Delete Task");
        prompter.planYesNo(true);
        click("cmdCtCreateTask");
    }
    QTreeWidgetItem *genealogyChild(QTreeWidgetItem *node, const QString &start) const
    {
        for (int i = 0; node && i < node->childCount(); ++i)
            if (node->child(i)->text(0).startsWith(start))
                return node->child(i);
        return nullptr;
    }
    void deleteTaskOnGenealogyPage()
    {
        selectInFolder({kSplitParent});
        ASSERT_FALSE(HasFatalFailure());
        clickPage("GenealogyTab");
        ASSERT_FALSE(HasFatalFailure());
        auto *tree = control<QTreeWidget>("trvGenealogy");
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        QTreeWidgetItem *tasks = genealogyChild(tree->topLevelItem(0), "Tasks");
        ASSERT_NE(tasks, nullptr);
        tree->scrollToItem(tasks);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tasks).center());
        auto *grid = control<QTableView>("dgGnTask");
        int row = -1;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 0).data().toString() == "25")
                row = r;
        ASSERT_GE(row, 0);
        grid->setCurrentIndex(grid->model()->index(row, 0));
        prompter.planYesNo(true);
        click("cmdGnRemove");
    }

    // ---- the genealogy page: a group node of task 25 clicked, and a row
    // of its grid (by the text of the first column) made current

    void showTask25Group(const QString &caption, const char *grid, const QString &rowText)
    {
        selectInFolder({kSplitParent});
        ASSERT_FALSE(HasFatalFailure());
        clickPage("GenealogyTab");
        ASSERT_FALSE(HasFatalFailure());
        auto *tree = control<QTreeWidget>("trvGenealogy");
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        QTreeWidgetItem *tasks = genealogyChild(tree->topLevelItem(0), "Tasks");
        ASSERT_NE(tasks, nullptr);
        tasks->setExpanded(true);
        QTreeWidgetItem *task = nullptr;
        for (int i = 0; i < tasks->childCount(); ++i)
            if (GenealogyTree::Tag(tasks->child(i)) == "TK#25")
                task = tasks->child(i);
        ASSERT_NE(task, nullptr);
        task->setExpanded(true);
        QTreeWidgetItem *group = genealogyChild(task, caption);
        ASSERT_NE(group, nullptr) << caption.toStdString();
        tree->scrollToItem(group);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(group).center());
        auto *view = control<QTableView>(grid);
        int row = -1;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, 0).data().toString() == rowText)
                row = r;
        ASSERT_GE(row, 0) << rowText.toStdString();
        view->setCurrentIndex(view->model()->index(row, 0));
    }

    // ---- bulk condominium linking

    void prepareCondo() const
    {
        exec("UPDATE " + quotedTable("PARCELS") + " SET \"ESRIPARCELTYPE\"=9 WHERE \"PARCELTYPE\" IN (1,2)");
        exec("UPDATE " + quotedTable("PARCELS") + " SET \"STATUS\"=NULL WHERE \"PIN\" IN ('" + kArea + "','" +
             kOrphan + "')");
        exec("UPDATE " + quotedTable("PARCELS") +
             " SET \"PARENTID\"=NULL, \"PARENTPIN\"=NULL WHERE \"PIN\" IN ('" + kOrphan + "','" + kUnits[0] +
             "','" + kUnits[1] + "')");
        exec("DELETE FROM " + quotedTable("Transactions") +
             " WHERE \"Role\"='C' AND \"MasterID\"=" + id(kOrphan));
        setSetup("CONDOLINKINGMODEL",
                 "{\"linkCondoUnits\":true,\"linkUnitsInBulk\":true,\"stackCondoUnits\":false}");
    }

    std::unique_ptr<ProgramState> m_state;
    bool clerkBDone = false;
};

// Delete Unknown of Lot 5 while B gives it genealogy: made the parent of a
// split, a child of a split, a parent of a combination. Nothing is deleted,
// B's task keeps its parcel, and the clerk is told by PIN and why; with
// nothing given meanwhile the lot goes.
TEST_P(JudgedAgainFlow, DeleteUnknownLeavesALotGivenGenealogyWhileAsked)
{
    struct Case {
        const char *name;
        int taskType;
        const char *role;
    };
    const Case cases[] = {
        {"made the parent of a split", 7, "P"},
        {"made a child of a split", 7, "C"},
        {"made a parent of a combination", 8, "P"},
        {"nothing given meanwhile", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start([this] {
            exec("DELETE FROM " + quotedTable("Transactions") + " WHERE \"MasterID\" IN (" + id(kLot5) + "," +
                 id(kLot6) + ")");
        });
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        const QString lot5 = id(kLot5);
        if (c.taskType != 0)
            clerkBWhileAsked("Are you sure you want to permanently delete",
                             genealogyGiven(c.taskType, kLot5, c.role));
        prompter.planYesNo(true);
        selectInFolder({kLot5, kLot6});
        ASSERT_FALSE(HasFatalFailure());
        tool("btnDelete");
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
            << everything().toStdString();
        // Lot 6 is deleted either way.
        EXPECT_EQ(count("PARCELS", "\"PIN\"='" + kLot6 + "'"), 0);
        if (c.taskType == 0) {
            EXPECT_EQ(count("PARCELS", "\"PIN\"='" + kLot5 + "'"), 0);
            continue;
        }
        ASSERT_TRUE(clerkBDone);
        EXPECT_EQ(count("PARCELS", "\"ID\"=" + lot5), 1);
        EXPECT_EQ(count("Transactions", "\"MasterID\"=" + lot5 + " AND \"Role\"='" + c.role + "'"), 1);
        // Lot 5 is not in the DELETE task.
        EXPECT_EQ(count("Transactions", "\"PIN\"='" + kLot5 + "' AND \"TaskID\" IN (SELECT \"ID\" FROM " +
                                            quotedTable("Tasks") + " WHERE \"Type\"=2)"),
                  0);
        EXPECT_EQ(told().filter(kLot5 + " (in a task with genealogy meanwhile)").size(), 1)
            << everything().toStdString();
    }
}

// Delete Task of task 25, on the create-task page and on the genealogy page,
// while B adds an attachment, adds a member, closes a link row or changes the
// date: the task stays with B's write, the clerk is told what changed and
// sees the task as it stands, and a second Delete Task deletes it.
TEST_P(JudgedAgainFlow, DeleteTaskDeletesOnlyTheTaskAsTheClerkSawIt)
{
    struct Change {
        const char *name;
        std::function<QStringList()> statements;
        std::function<int()> stands;
        std::function<QString()> told;
    };
    const Change changes[] = {
        {"attachment added",
         [this] {
             return QStringList{
                 "INSERT INTO " + quotedTable("Attachments") +
                 " (\"TaskID\", \"Name\", \"DateAttached\", \"Image\", \"TypeID\") VALUES (25, "
                 "'Survey by B', '2026-03-02 00:00:00', '/srv/b.pdf', 3)"};
         },
         [this] { return count("Attachments", "\"TaskID\"=25 AND \"Name\"='Survey by B'"); },
         [] { return QString("the attachment \"Survey by B\" was added"); }},
        {"member added",
         [this] {
             return QStringList{"INSERT INTO " + quotedTable("Transactions") +
                                " (\"TaskID\", \"MasterID\", \"TypeID\", \"PIN\", \"Role\") VALUES (25, " +
                                id(kLot6) + ", 1, '" + kLot6 + "', 'C')"};
         },
         [this] { return count("Transactions", "\"TaskID\"=25 AND \"PIN\"='" + kLot6 + "'"); },
         [] { return "the parcel " + kLot6 + " was added (role C)"; }},
        {"link row closed",
         [this] {
             return QStringList{
                 "UPDATE " + quotedTable("Transactions") +
                 " SET \"TimeClose\"='2026-03-02 10:00:00', \"UserCloseID\"=2 WHERE \"TaskID\"=25 "
                 "AND \"Role\"='L' AND \"PIN\"='" +
                 kChild11 + "'"};
         },
         [this] {
             return count("Transactions", "\"TaskID\"=25 AND \"Role\"='L' AND \"PIN\"='" + kChild11 +
                                              "' AND \"TimeClose\" IS NOT NULL");
         },
         [] { return "the transaction of the parcel " + kChild11 + " was closed (role L)"; }},
        {"date changed",
         [this] {
             return QStringList{"UPDATE " + quotedTable("Tasks") +
                                " SET \"TimeOpen\"='2024-07-01 09:00:00' WHERE \"ID\"=25"};
         },
         [this] {
             return scalar("SELECT \"TimeOpen\" FROM " + quotedTable("Tasks") + " WHERE \"ID\"=25")
                                .toDate() == QDate(2024, 7, 1)
                        ? 1
                        : 0;
         },
         [] { return QString("TimeOpen is now \""); }},
    };
    const std::pair<const char *, std::function<void()>> pages[] = {
        {"create-task page", [this] { deleteTaskOnCreateTaskPage(); }},
        {"genealogy page", [this] { deleteTaskOnGenealogyPage(); }},
    };
    for (const auto &[page, deleteTask] : pages) {
        for (const Change &change : changes) {
            SCOPED_TRACE(std::string(page) + ": " + change.name);
            start();
            if (IsSkipped())
                return;
            ASSERT_FALSE(HasFatalFailure());
            clerkBWhileAsked("Are you sure you want to delete this task?", change.statements());
            deleteTask();
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(clerkBDone);
            EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
                << everything().toStdString();
            // Nothing deleted: the task, its rows and B's write stand.
            EXPECT_EQ(count("Tasks", "\"ID\"=25"), 1);
            EXPECT_GE(count("Transactions", "\"TaskID\"=25"), 5);
            EXPECT_EQ(change.stands(), 1);
            const QStringList refused = told().filter("The task 25 was changed meanwhile:");
            EXPECT_EQ(refused.size(), 1) << everything().toStdString();
            if (refused.isEmpty())
                continue;
            EXPECT_TRUE(refused[0].contains(change.told())) << refused[0].toStdString();
            EXPECT_TRUE(refused[0].endsWith("Nothing was deleted; the page shows it as it stands now."))
                << refused[0].toStdString();
            // Asked again, the task as it stands now goes, rows and all.
            prompter.whileShown = nullptr;
            prompter.clear();
            prompter.planYesNo(true);
            click(std::string(page) == "genealogy page" ? "cmdGnRemove" : "cmdCtCreateTask");
            EXPECT_TRUE(told().filter("changed meanwhile").isEmpty()) << everything().toStdString();
            EXPECT_EQ(count("Tasks", "\"ID\"=25"), 0) << everything().toStdString();
            EXPECT_EQ(count("Transactions", "\"TaskID\"=25"), 0);
            EXPECT_EQ(count("Attachments", "\"TaskID\"=25"), 0);
        }
    }
}

// A delete task composed on the create-task page for Lot 5, while B makes
// the lot the parent of a split: nothing is written and the clerk is told.
TEST_P(JudgedAgainFlow, ADeleteTaskOfTheCreateTaskPageLeavesALotGivenGenealogyWhileAsked)
{
    start(
        [this] { exec("DELETE FROM " + quotedTable("Transactions") + " WHERE \"MasterID\"=" + id(kLot5)); });
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    selectInFolder({kLot5});
    ASSERT_FALSE(HasFatalFailure());
    clickPage("TaskEditorTab");
    ASSERT_FALSE(HasFatalFailure());
    control<QComboBox>("cboCtTaskMode")->setCurrentIndex(0);
    auto *types = control<QComboBox>("cboCtTaskTypes");
    const int deleteType = types->findText("Delete Parcels");
    ASSERT_GE(deleteType, 0);
    types->setCurrentIndex(deleteType);
    const int tasksBefore = count("Tasks", "1=1");
    clerkBWhileAsked("Are you sure you want to permanently delete", genealogyGiven(7, kLot5, "P"));
    prompter.planYesNo(true);
    click("cmdCtCreateTask");
    ASSERT_TRUE(clerkBDone) << everything().toStdString();
    EXPECT_EQ(count("PARCELS", "\"PIN\"='" + kLot5 + "'"), 1);
    // Only B's task was written.
    EXPECT_EQ(count("Tasks", "1=1"), tasksBefore + 1);
    EXPECT_EQ(told()
                  .filter("These parcels were given genealogy meanwhile and cannot be deleted:\r\n" + kLot5)
                  .size(),
              1)
        << everything().toStdString();
}

// The bulk link of Cedar Ridge's units while B retires, makes a standard
// parcel of, or deletes the unit without a parent and one whose parent task
// 24 tells, as the common-area dialog stands: only the unit left as it was
// gets its parent and goes to the map; the others are named with the reason.
TEST_P(JudgedAgainFlow, BulkCondoLinkingWritesParentsOnlyOfUnitsStillAsJudged)
{
    struct Case {
        const char *name;
        const char *statementTemplate;
        const char *reason;
    };
    const Case cases[] = {
        {"retired", "UPDATE %1 SET \"ACTIVE\"='N' WHERE \"PIN\" IN ('%2','%3')", "retired"},
        {"made standard", "UPDATE %1 SET \"PARCELTYPE\"=3 WHERE \"PIN\" IN ('%2','%3')",
         "parcel type changed"},
        {"deleted", "DELETE FROM %1 WHERE \"PIN\" IN ('%2','%3')", "gone"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start([this] { prepareCondo(); });
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        const QString orphanId = id(kOrphan);
        const QString statement =
            QString(c.statementTemplate).arg(quotedTable("PARCELS"), kOrphan, kUnits[0]);
        clerkBDone = false;
        prompter.planDialog([this, statement](QDialog *dialog) {
            clerkB({statement});
            dialog->findChild<QPushButton *>("cmdOK")->click();
            return int(QDialog::Accepted);
        });
        selectInFolder({kArea, kOrphan, kUnits[0], kUnits[1]});
        ASSERT_FALSE(HasFatalFailure());
        tool("btnLink");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(clerkBDone);
        ASSERT_TRUE(ListenerHarness::WaitFor([&] { return parcelValue(kUnits[1], "STATUS") == "L"; }))
            << harness->Log().join("\n").toStdString() << everything().toStdString();
        EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
            << everything().toStdString();
        EXPECT_EQ(parcelValue(kUnits[1], "PARENTID"), id(kArea));
        for (const QString &pin : {kOrphan, kUnits[0]}) {
            // B's write stands, with no parent written over it.
            EXPECT_EQ(count("PARCELS", "\"PIN\"='" + pin + "' AND \"PARENTID\" IS NOT NULL"), 0)
                << pin.toStdString();
            EXPECT_TRUE(parcelValue(pin, "STATUS").isEmpty()) << pin.toStdString();
            EXPECT_EQ(told().filter(pin + " (" + c.reason + ")").size(), 1) << pin.toStdString() << '\n'
                                                                            << everything().toStdString();
        }
        const QStringList sent = harness->Log();
        EXPECT_TRUE(sent.contains("LINKCONDOUNITS|" + id(kUnits[1]))) << sent.join("\n").toStdString();
        // No command names the orphan among its ids (the getting in step's
        // mark is a number too, so a text search is not enough).
        QStringList naming;
        for (const QString &command : sent)
            if (command.section('|', 1, 1).split(',').contains(orphanId))
                naming << command;
        EXPECT_TRUE(naming.isEmpty()) << sent.join("\n").toStdString();
    }
}

// The genealogy page's other writes confirmed in a question or a dialog,
// while B changes what it was asked about: removing a member whose link row
// B closed, the pick list's edit of members while B adds one, removing and
// editing an attachment B changed. B's write stays and the clerk is told.
TEST_P(JudgedAgainFlow, GenealogyWritesAfterAQuestionOrADialogKeepWhatAnotherClerkWrote)
{
    const QString attachment = "Plat of the split";
    // Built once the sample is there (its tables are schema-qualified).
    const auto closeLink = [this] {
        return "UPDATE " + quotedTable("Transactions") +
               " SET \"TimeClose\"='2026-03-02 10:00:00', \"UserCloseID\"=2 WHERE \"TaskID\"=25 AND "
               "\"Role\"='L' AND \"PIN\"='" +
               kChild11 + "'";
    };
    const auto moveFile = [this, attachment] {
        return "UPDATE " + quotedTable("Attachments") + " SET \"Image\"='/srv/moved.pdf' WHERE \"Name\"='" +
               attachment + "'";
    };
    struct Case {
        const char *name;
        std::function<void()> act;
        std::function<bool()> bStands;
        QString told;
    };
    const Case cases[] = {
        {"remove a member whose link row B closed",
         [&] {
             showTask25Group("Children", "dgGnParcels", kChild11);
             ASSERT_FALSE(HasFatalFailure());
             clerkBWhileAsked("Are you sure you want to remove parcel", {closeLink()});
             prompter.planYesNo(true);
             click("cmdGnRemove");
         },
         [&] { return count("Transactions", "\"TaskID\"=25 AND \"PIN\"='" + kChild11 + "'") == 2; },
         "the transaction of the parcel " + kChild11 + " was closed (role L)"},
        {"edit the children while B adds one",
         [&] {
             showTask25Group("Children", "dgGnParcels", kChild11);
             ASSERT_FALSE(HasFatalFailure());
             prompter.planDialog([&](QDialog *d) {
                 tickInPickList(d, {"0111002005000", kChild11}, "ADD");
                 clerkB({"INSERT INTO " + quotedTable("Transactions") +
                         " (\"TaskID\", \"MasterID\", \"TypeID\", \"PIN\", \"Role\") VALUES (25, " +
                         id(kLot6) + ", 1, '" + kLot6 + "', 'C')"});
                 QTest::mouseClick(d->findChild<QPushButton *>("cmdAdd"), Qt::LeftButton);
                 return int(QDialog::Accepted);
             });
             click("cmdGnTransEdit");
         },
         [&] {
             return count("Transactions", "\"TaskID\"=25 AND \"PIN\"='" + kChild11 + "'") == 2 &&
                    count("Transactions", "\"TaskID\"=25 AND \"PIN\"='" + kLot6 + "'") == 1 &&
                    count("Transactions", "\"TaskID\"=25 AND \"PIN\"='0111002005000'") == 0;
         },
         "the parcel " + kLot6 + " was added (role C)"},
        {"remove an attachment B moved",
         [&] {
             showTask25Group("Attachments", "dgGnDocs", attachment);
             ASSERT_FALSE(HasFatalFailure());
             clerkBWhileAsked("Are you sure you want to remove this attachment?", {moveFile()});
             prompter.planYesNo(true);
             click("cmdGnRemove");
         },
         [&] { return count("Attachments", "\"Image\"='/srv/moved.pdf'") == 1; },
         "Image is now \"/srv/moved.pdf\""},
        {"edit an attachment B moved",
         [&] {
             showTask25Group("Attachments", "dgGnDocs", attachment);
             ASSERT_FALSE(HasFatalFailure());
             prompter.planDialog([&](QDialog *d) {
                 d->findChild<QLineEdit *>("txtName")->setText("Renamed by A");
                 clerkB({moveFile()});
                 QTest::mouseClick(d->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
                 return int(QDialog::Accepted);
             });
             click("cmdGnEdit");
         },
         [&] {
             return count("Attachments", "\"Image\"='/srv/moved.pdf' AND \"Name\"='" + attachment + "'") == 1;
         },
         "Image is now \"/srv/moved.pdf\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start([&] {
            exec("INSERT INTO " + quotedTable("Attachments") +
                 " (\"TaskID\", \"Name\", \"DateAttached\", \"Image\", \"TypeID\") VALUES (25, '" +
                 attachment + "', '2026-01-05 00:00:00', '/srv/plat.pdf', 2)");
        });
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        clerkBDone = false;
        c.act();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(clerkBDone);
        EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
            << everything().toStdString();
        EXPECT_TRUE(c.bStands()) << everything().toStdString();
        const QStringList refused = told().filter("changed meanwhile:");
        EXPECT_EQ(refused.size(), 1) << everything().toStdString();
        if (!refused.isEmpty()) {
            EXPECT_TRUE(refused[0].contains(c.told)) << refused[0].toStdString();
        }
    }
}

// The map's "located" names Lots 5 and 6 as missing; while the question
// whether to unlink them stands, B retires Lot 5 as a historical parcel.
// Yes unlinks Lot 6 only; Lot 5 keeps B's "H" and is named.
TEST_P(JudgedAgainFlow, UnlinkingWhatTheMapCouldNotLocateLeavesAParcelAnotherClerkChanged)
{
    start([this] {
        exec("UPDATE " + quotedTable("PARCELS") + " SET \"STATUS\"='L' WHERE \"PIN\" IN ('" + kLot5 + "','" +
             kLot6 + "')");
    });
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    clerkBWhileAsked("Unable to locate some or all of the parcels on the map.",
                     {"UPDATE " + quotedTable("PARCELS") +
                      " SET \"ACTIVE\"='N', \"STATUS\"='H' WHERE \"PIN\"='" + kLot5 + "'"});
    prompter.planYesNo(true);
    harness->SendRaw(("located," + id(kLot5) + "," + id(kLot6) + "\r\n").toLatin1());
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return parcelValue(kLot6, "STATUS").isEmpty(); }))
        << everything().toStdString();
    ASSERT_TRUE(clerkBDone);
    EXPECT_EQ(parcelValue(kLot5, "STATUS"), "H");
    EXPECT_EQ(told().filter(kLot5 + " (link status changed meanwhile)").size(), 1)
        << everything().toStdString();
}

// Remove from the map on Lot 5, linked; while the question stands, B unlinks
// Lot 5. Nothing is sent to the map or written, the clerk is told, and the
// grid, its tools and the status bar show Lot 5 as B left it.
TEST_P(JudgedAgainFlow, RemoveFromMapOfALotUnlinkedWhileAskedShowsTheLotAsItStands)
{
    start([this] {
        exec("UPDATE " + quotedTable("PARCELS") + " SET \"STATUS\"='L' WHERE \"PIN\"='" + kLot5 + "'");
    });
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    harness->Map().Link(id(kLot5).toLongLong());
    selectInFolder({kLot5});
    ASSERT_FALSE(HasFatalFailure());
    clerkBWhileAsked(
        "Are you sure you want to unlink the selected parcels",
        {"UPDATE " + quotedTable("PARCELS") + " SET \"STATUS\"=NULL WHERE \"PIN\"='" + kLot5 + "'"});
    prompter.planYesNo(true);
    harness->ClearLog();
    tool("btnRemoveLink");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WindowSettled(*window));
    ASSERT_TRUE(clerkBDone) << everything().toStdString();
    EXPECT_EQ(told().filter(kLot5 + " (link status changed meanwhile)").size(), 1)
        << everything().toStdString();
    EXPECT_TRUE(harness.Heard().filter("UNLINK").isEmpty()) << harness.Heard().join("\n").toStdString();
    const auto seen = [this] { return gridCells() + toolsOffered() + QStringList{panel(1), panel(2)}; };
    const QStringList afterCommand = seen();
    EXPECT_TRUE(afterCommand.contains("btnRemoveLink off")) << afterCommand.join("\n").toStdString();
    window->Services().parcels->RefreshGrids();
    ASSERT_TRUE(WindowSettled(*window));
    EXPECT_EQ(afterCommand, seen());
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << everything().toStdString();
}

// ---- the window after a command shows the register, other clerks' writes included

namespace {

// A command or map reply on one lot of block 0104001, the lot's state before
// it, the field it changes and a filter text that lets the lot through
// before it and not after (none where the lot's value is empty).
struct LotCommand {
    const char *name;
    QString lot;
    QString before; // "ACTIVE, STATUS" as assigned
    QString field;
    QString filter;
};

// What another clerk does to the block before the command: change another
// lot, delete one, add one, or change the command's own lot.
enum class Other { ChangesAnother, AddsOne, DeletesOne, ChangesTheLot };
enum class Shown { Plain, SortedByTheField, FilteredOnIt };

} // namespace

// After each command and reply that refreshes the grid, on the grid as read,
// sorted by the field it changes or filtered on it, with another clerk's
// change of the folder meanwhile: the grid holds what its statement gives,
// and the rows, cells, selection, status bar and tools are what a whole
// read of the grid shows.
TEST_P(JudgedAgainFlow, TheGridShowsTheRegisterAfterEveryCommandAndReply)
{
    // The fields the commands change are columns of the grid.
    start([this] { setSetup("EXTRATABLECOLUMNS", "SUBNAME|TOTACRES|ACTIVE|STATUS|PARCELTYPE"); });
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    const QString parcels = quotedTable("PARCELS");
    const QList<LotCommand> commands{
        {"Retire", kLot5, "'Y', NULL", "ACTIVE", "Y"},
        {"Unretire", "0104001003000", "'N', 'H'", "ACTIVE", "N"},
        {"Force", "0104001004000", "'Y', 'L'", "STATUS", "L"},
        {"Change Parcel Type", kLot5, "'Y', NULL", "PARCELTYPE", "3"},
        {"linked", kLot5, "'Y', NULL", "STATUS", ""},
        {"idunlinked", "0104001004000", "'Y', 'L'", "STATUS", "L"},
        {"pinunlinked", "0104001004000", "'Y', 'L'", "STATUS", "L"},
    };
    const auto columnOf = [&](const QString &field) {
        const QList<ParcelGridColumn> &columns = gridModel().Columns();
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].dataField.compare(field, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    };
    const auto rowOf = [&](const QString &pin) {
        for (int r = 0; r < dgCards->model()->rowCount(); ++r)
            if (pinAt(r) == pin)
                return r;
        return -1;
    };
    // Everything the clerk sees of the grid and beside it.
    const auto seen = [&] {
        QStringList lines = gridCells();
        lines << "selected " + selectedPins().join(",");
        lines << "current " + QString::number(dgCards->currentIndex().row());
        for (int p : {1, 2})
            lines << "panel " + panel(p);
        return lines + toolsOffered();
    };
    // The grid's rows and values are those its statement gives now, in the
    // order the clerk sees: the order the statement chose (a heading's sort,
    // or the folder's own), and rows equal in it in the folder's order, the
    // PIN and then the id, whatever plan the database took.
    const auto expectTheStatementsRows = [&] {
        const ParcelGridModel *model = &gridModel();
        const QString source = model->SourceText();
        const qsizetype order = source.lastIndexOf(" ORDER BY ");
        QString by = "\"PIN\" ASC, \"ID\" ASC";
        if (order >= 0)
            by = source.mid(order + 10) + ", " + by;
        QStringList mine, theirs;
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec("SELECT * FROM (" + (order < 0 ? source : source.left(order)) +
                           ") ShownRows ORDER BY " + by))
            << q.lastError().text().toStdString();
        const SqlDialect &sql = *m_state->sqlDialect;
        for (int r = 0; q.next(); ++r) {
            QStringList a, b;
            for (int f = 0; f < q.record().count(); ++f) {
                a << sql.VariantToText(q.value(f));
                b << sql.VariantToText(model->FieldValue(r, f));
            }
            theirs << a.join("|");
            mine << b.join("|");
        }
        EXPECT_EQ(model->rowCount(), theirs.size());
        EXPECT_EQ(mine, theirs) << "ordered by " << by.toStdString();
    };
    int added = 20;
    for (const LotCommand &command : commands)
        for (Shown shown : {Shown::Plain, Shown::SortedByTheField, Shown::FilteredOnIt})
            for (Other other :
                 {Other::ChangesAnother, Other::AddsOne, Other::DeletesOne, Other::ChangesTheLot}) {
                if (shown == Shown::FilteredOnIt && command.filter.isEmpty())
                    continue;
                SCOPED_TRACE(QString("%1, shown %2, other clerk %3")
                                 .arg(command.name)
                                 .arg(int(shown))
                                 .arg(int(other))
                                 .toStdString());
                exec("UPDATE " + parcels + " SET (\"ACTIVE\", \"STATUS\", \"PARCELTYPE\") = (" +
                     command.before + ", 3) WHERE \"PIN\" = '" + command.lot + "'");
                if (command.before.endsWith("'L'"))
                    harness->Map().Link(id(command.lot).toLongLong());
                // The block opened afresh: its section first.
                if (QTreeWidgetItem *section = node("B0104")) {
                    trvCard->scrollToItem(section);
                    QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {},
                                      trvCard->visualItemRect(section).center());
                }
                selectInFolder({command.lot});
                ASSERT_FALSE(HasFatalFailure());
                const int column = columnOf(command.field);
                ASSERT_GE(column, 0) << command.field.toStdString() << [&] {
                    QStringList f;
                    for (const ParcelGridColumn &c : gridModel().Columns())
                        f << c.dataField + "=" + c.caption;
                    return f.join(",").toStdString();
                }();
                if (shown == Shown::SortedByTheField) {
                    QHeaderView *header = dgCards->horizontalHeader();
                    QTest::mouseClick(
                        header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(column) + 4, header->height() - 4));
                } else if (shown == Shown::FilteredOnIt) {
                    auto *header = window->findChild<FilterHeader *>("dgCardsHeader");
                    ASSERT_NE(header, nullptr);
                    if (!header->Editor(column) || !header->Editor(column)->isVisible())
                        window->abrMain().Tool("btnFilterBar")->trigger();
                    QLineEdit *filter = header->Editor(column);
                    ASSERT_NE(filter, nullptr);
                    QTest::mouseClick(filter, Qt::LeftButton);
                    filter->selectAll();
                    QTest::keyClicks(filter, command.filter);
                }
                const int lotRow = rowOf(command.lot);
                ASSERT_GE(lotRow, 0);
                clickRow(lotRow);
                ASSERT_EQ(selectedPins(), QStringList{command.lot});
                switch (other) {
                case Other::ChangesAnother:
                    clerkB({"UPDATE " + parcels + " SET \"SUBNAME\" = 'SET BY B " + QString::number(added) +
                            "', \"TOTACRES\" = 9.5 WHERE \"PIN\" = '0104001006000'"});
                    break;
                case Other::AddsOne:
                    clerkB(
                        {"INSERT INTO " + parcels +
                         " (\"PIN\", \"ACTIVE\", \"PARCELTYPE\", \"STATUS\", \"SUBNAME\") VALUES ('01040010" +
                         QString::number(++added) + "000', 'Y', 3, 'L', 'ADDED BY B')"});
                    break;
                case Other::DeletesOne:
                    // The lot B added in the case before.
                    clerkB({"DELETE FROM " + parcels + " WHERE \"PIN\" = '01040010" + QString::number(added) +
                            "000'"});
                    break;
                case Other::ChangesTheLot:
                    clerkB({"UPDATE " + parcels + " SET \"SUBNAME\" = 'LOT SET BY B " +
                            QString::number(added) + "' WHERE \"PIN\" = '" + command.lot + "'"});
                    break;
                }
                ASSERT_FALSE(HasFatalFailure());
                prompter.clear();
                const QString name = command.name;
                const QString lotId = id(command.lot);
                if (name == "Retire") {
                    tool("btnRetire");
                } else if (name == "Unretire") {
                    tool("btnUnRetire");
                } else if (name == "Force" || name == "Change Parcel Type") {
                    if (name == "Force")
                        prompter.planYesNo(true);
                    chooseFromMenu(name == "Force" ? "mnuForceParcel" : "mnuCondoCommon");
                    const int row = rowOf(command.lot);
                    ASSERT_GE(row, 0);
                    rightClick(dgCards, dgCards->visualRect(dgCards->model()->index(row, 0)));
                } else if (name == "pinunlinked") {
                    harness->SendRaw(("pinunlinked," + command.lot + "\r\n").toLatin1());
                } else {
                    harness->SendRaw((name + "," + lotId + "\r\n").toLatin1());
                }
                ASSERT_FALSE(HasFatalFailure());
                const auto written = [&] {
                    if (name == "linked")
                        return parcelValue(command.lot, "STATUS") == "L";
                    if (name.endsWith("unlinked") || name == "Force")
                        return parcelValue(command.lot, "STATUS").isEmpty();
                    if (name == "Retire" || name == "Unretire")
                        return parcelValue(command.lot, "ACTIVE") == (name == "Retire" ? "N" : "Y");
                    return parcelValue(command.lot, "PARCELTYPE") == "1";
                };
                ASSERT_TRUE(ListenerHarness::WaitFor(written)) << everything().toStdString();
                ASSERT_TRUE(WindowSettled(*window));
                EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
                    << everything().toStdString();
                expectTheStatementsRows();
                const QStringList afterCommand = seen();
                window->Services().parcels->RefreshGrids();
                ASSERT_TRUE(WindowSettled(*window));
                EXPECT_EQ(afterCommand, seen());
                // The clerk's lot stays selected while the grid shows it.
                EXPECT_EQ(selectedPins(),
                          pinsShown().contains(command.lot) ? QStringList{command.lot} : QStringList{});
            }
}

// The shown create-task page built from Lots 5, 6 and 9, after the map's
// "linked" for Lot 5 and after Force of the three, with or without B's new
// legal description of Lot 9 and the clerk's typed one of Lot 6 (another
// task type chosen too): each cell not typed shows the register, the typed
// cell keeps what was typed.
TEST_P(JudgedAgainFlow, TheCreateTaskPageShowsTheRegisterInEveryCellNotTyped)
{
    const QString lot9 = "0104001009000";
    const QString typedText = "TYPED BY A", setByB = "SET BY B";
    for (const QString action : {"linked", "Force"})
        for (bool bWrites : {false, true})
            for (bool typed : {false, true}) {
                SCOPED_TRACE(
                    QString("%1, B writes %2, typed %3").arg(action).arg(bWrites).arg(typed).toStdString());
                startWithPageOf({kLot5, kLot6, lot9});
                if (IsSkipped())
                    return;
                ASSERT_FALSE(HasFatalFailure());
                control<QComboBox>("cboCtTaskMode")->setCurrentIndex(-1);
                control<QComboBox>("cboCtTaskMode")->setCurrentIndex(0);
                ASSERT_TRUE(WindowSettled(*window));
                const CtGridView page{control<QTableView>("grdCtParcels")};
                const CtGridCols &cols = m_state->ctGridCols;
                const auto cellOf = [&](const QString &pin, long column) {
                    for (int r = 0; r < page.grid->model()->rowCount(); ++r)
                        if (page.grid->model()->index(r, int(cols.Pin)).data(Qt::EditRole).toString() == pin)
                            return page.grid->model()->index(r, int(column)).data(Qt::EditRole).toString();
                    return QString("no row");
                };
                const auto rowOf = [&](const QString &pin) {
                    for (int r = 0; r < page.grid->model()->rowCount(); ++r)
                        if (page.grid->model()->index(r, int(cols.Pin)).data(Qt::EditRole).toString() == pin)
                            return r;
                    return -1;
                };
                ASSERT_EQ(page.grid->model()->rowCount(), 3);
                if (typed) {
                    auto *types = control<QComboBox>("cboCtTaskTypes");
                    types->setCurrentIndex(types->findText("Retire Or Un-retire"));
                    ASSERT_EQ(types->currentText(), "Retire Or Un-retire");
                    const QModelIndex legal = page.grid->model()->index(rowOf(kLot6), int(cols.Legal));
                    ASSERT_TRUE(page.grid->model()->setData(legal, typedText));
                }
                if (bWrites)
                    clerkB({"UPDATE " + quotedTable("PARCELS") + " SET \"LEGAL\" = '" + setByB +
                            "' WHERE \"PIN\" = '" + lot9 + "'"});
                ASSERT_FALSE(HasFatalFailure());
                prompter.clear();
                linkLot5By(action);
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
                    << everything().toStdString();
                for (const QString &pin : {kLot5, kLot6, lot9}) {
                    if (!parcelValue(pin, "STATUS").isEmpty()) {
                        EXPECT_EQ(cellOf(pin, cols.Status), parcelValue(pin, "STATUS")) << pin.toStdString();
                    }
                    if (!typed || pin != kLot6) {
                        EXPECT_EQ(cellOf(pin, cols.Legal), parcelValue(pin, "LEGAL")) << pin.toStdString();
                    }
                }
                EXPECT_EQ(cellOf(kLot5, cols.Status), "L");
                if (typed) {
                    EXPECT_EQ(cellOf(kLot6, cols.Legal), typedText);
                } else {
                    // As the page built from the selection now shows it.
                    QStringList shown, built;
                    const auto cells = [&](QStringList &lines) {
                        for (int r = 0; r < page.grid->model()->rowCount(); ++r) {
                            QStringList line;
                            for (int c = 0; c < page.grid->model()->columnCount(); ++c)
                                line << page.grid->model()->index(r, c).data(Qt::EditRole).toString();
                            lines << line.join("|");
                        }
                    };
                    cells(shown);
                    control<QComboBox>("cboCtTaskMode")->setCurrentIndex(-1);
                    control<QComboBox>("cboCtTaskMode")->setCurrentIndex(0);
                    ASSERT_TRUE(WindowSettled(*window));
                    cells(built);
                    // (A whole read puts the current row first among the
                    // selected, and a build takes them in that order.)
                    shown.sort();
                    built.sort();
                    EXPECT_EQ(shown, built);
                }
            }
}

// The page of Lots 5, 6 and 9 composed as an un-retire task that takes
// children (nothing leaves the map: no map question at its commit): after the map's "linked" for Lot 5 and
// after Force, with or without B's new legal description of Lot 9 (and of Lot 7 where it was added), the
// clerk's typed one of Lot 6, and a new child or Lot 7 added as an existing child, every register parcel's
// cell not typed shows the register, the typed cell keeps what was typed, and Create Task leaves the register
// holding what the page showed, the new child's cells included.
TEST_P(JudgedAgainFlow, CreateTaskWritesWhatTheComposedPageShowsAfterACommandOrReply)
{
    const QString lot7 = "0104001007000", lot9 = "0104001009000";
    const QString typedText = "TYPED BY A", setByB = "SET BY B";
    enum class Children { None, New, Existing };
    for (const QString action : {"linked", "Force"})
        for (Children children : {Children::None, Children::New, Children::Existing})
            for (bool bWrites : {false, true})
                for (bool typed : {false, true}) {
                    SCOPED_TRACE(QString("%1, children %2, B writes %3, typed %4")
                                     .arg(action)
                                     .arg(int(children))
                                     .arg(bWrites)
                                     .arg(typed)
                                     .toStdString());
                    // Un-retiring is the type of several parents here and
                    // takes children.
                    start([this] {
                        exec("UPDATE " + quotedTable("TaskTypes") + " SET \"DefaultType\"=0");
                        exec("UPDATE " + quotedTable("TaskTypes") +
                             " SET \"ParentsMin\"=2, \"ChildrenMax\"=99, \"CTransID\"=1, \"DefaultType\"=1"
                             " WHERE \"Name\"='UNRETIRE'");
                    });
                    if (IsSkipped())
                        return;
                    ASSERT_FALSE(HasFatalFailure());
                    selectInFolder({kLot5, kLot6, lot9});
                    ASSERT_FALSE(HasFatalFailure());
                    clickPage("TaskEditorTab");
                    ASSERT_FALSE(HasFatalFailure());
                    // An existing child is added in Add Existing Task.
                    control<QComboBox>("cboCtTaskMode")->setCurrentIndex(-1);
                    control<QComboBox>("cboCtTaskMode")
                        ->setCurrentIndex(children == Children::Existing ? 1 : 0);
                    ASSERT_TRUE(WindowSettled(*window));
                    auto *types = control<QComboBox>("cboCtTaskTypes");
                    ASSERT_EQ(types->currentText(), "Un-retire Parcels");
                    const CtGridView page{control<QTableView>("grdCtParcels")};
                    const CtGridCols &cols = m_state->ctGridCols;
                    const auto cell = [&](int row, long column) { return ctCell(row, column); };
                    const auto rowOf = [&](const QString &pin) { return ctRowOf(pin); };
                    if (children == Children::New) {
                        addNewChildren(1);
                    } else if (children == Children::Existing) {
                        prompter.planDialog([&](QDialog *d) {
                            auto *form = static_cast<frmSelectParcels *>(d);
                            form->PickList().NodeClick(form->PickList().Node("P" + id(lot7)), false);
                            QTest::mouseClick(d->findChild<QPushButton *>("cmdAdd"), Qt::LeftButton);
                            return int(QDialog::Accepted);
                        });
                        click("cmdCtAddExistingChild");
                    }
                    ASSERT_FALSE(HasFatalFailure());
                    const QStringList roles = page.roles();
                    ASSERT_EQ(roles.count("C"), children == Children::None ? 0 : 1)
                        << roles.join(",").toStdString();
                    if (children == Children::Existing) {
                        ASSERT_GE(rowOf(lot7), 0);
                    }
                    if (typed) {
                        ASSERT_TRUE(page.grid->model()->setData(
                            page.grid->model()->index(rowOf(kLot6), int(cols.Legal)), typedText));
                    }
                    if (bWrites)
                        clerkB({"UPDATE " + quotedTable("PARCELS") + " SET \"LEGAL\" = '" + setByB +
                                "' WHERE \"PIN\" IN ('" + lot9 + "', '" + lot7 + "')"});
                    ASSERT_FALSE(HasFatalFailure());
                    prompter.clear();
                    linkLot5By(action);
                    ASSERT_FALSE(HasFatalFailure());
                    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
                        << everything().toStdString();
                    ASSERT_EQ(page.roles(), roles);
                    // The register's cell as the page shows one (a new child's
                    // empty cell is written as a Null).
                    const auto held = [&](const QString &pin, const QString &field) {
                        const QVariant v = scalar("SELECT \"" + field + "\" FROM " + quotedTable("PARCELS") +
                                                  " WHERE \"PIN\"='" + pin + "'");
                        return v.isNull() ? QString("<Null>") : v.toString();
                    };
                    const auto orNull = [](const QString &text) {
                        return text.isEmpty() ? QString("<Null>") : text;
                    };
                    // What the page shows of each row with a parcel number.
                    QList<QPair<QString, QStringList>> shown;
                    for (int r = 0; r < page.grid->model()->rowCount(); ++r)
                        if (cell(r, cols.Role) != "ROLE")
                            shown.append(
                                {cell(r, cols.Pin),
                                 {cell(r, cols.Legal), cell(r, cols.SubName), cell(r, cols.Status)}});
                    for (const auto &[pin, cells] : shown) {
                        if (pin == kLot6 && typed) {
                            EXPECT_EQ(cells[0], typedText);
                        } else if (rowOf(pin) >= 0 && !cell(rowOf(pin), cols.ParcelID).isEmpty()) {
                            EXPECT_EQ(cells[0], held(pin, "LEGAL")) << pin.toStdString();
                            EXPECT_EQ(cells[2], held(pin, "STATUS")) << pin.toStdString();
                        }
                    }
                    EXPECT_EQ(cell(rowOf(kLot5), cols.Status), "L");
                    if (bWrites) {
                        EXPECT_EQ(cell(rowOf(lot9), cols.Legal), setByB);
                    }
                    ASSERT_EQ(types->currentText(), "Un-retire Parcels");
                    const int tasks = count("Tasks", "1=1");
                    prompter.clear();
                    click("cmdCtCreateTask");
                    ASSERT_TRUE(WindowSettled(*window));
                    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
                        << everything().toStdString();
                    ASSERT_EQ(count("Tasks", "1=1"), tasks + 1) << everything().toStdString();
                    // The register holds what the page showed: typed cells
                    // written, the others as read, the new child as shown.
                    for (const auto &[pin, cells] : shown) {
                        EXPECT_EQ(held(pin, "LEGAL"), orNull(cells[0])) << pin.toStdString();
                        EXPECT_EQ(held(pin, "SUBNAME"), orNull(cells[1])) << pin.toStdString();
                    }
                }
}

// A task type the clerk chose on a page otherwise untouched stays chosen after
// the map's "linked" for Lot 5 and after Force, and the page shows Lot 5
// linked: the page is read again, not built anew.
TEST_P(JudgedAgainFlow, ATaskTypeChosenOnThePageStaysAfterACommandOrReply)
{
    const QString lot9 = "0104001009000";
    for (const QString action : {"linked", "Force"}) {
        SCOPED_TRACE(action.toStdString());
        // Un-retiring is offered for several parents here, not their default.
        start([this] {
            exec("UPDATE " + quotedTable("TaskTypes") +
                 " SET \"ParentsMin\"=2, \"ChildrenMax\"=99, \"CTransID\"=1 WHERE \"Name\"='UNRETIRE'");
        });
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        selectInFolder({kLot5, kLot6, lot9});
        ASSERT_FALSE(HasFatalFailure());
        clickPage("TaskEditorTab");
        ASSERT_FALSE(HasFatalFailure());
        auto *types = control<QComboBox>("cboCtTaskTypes");
        const QString built = types->currentText();
        const int chosen = types->findText("Un-retire Parcels");
        ASSERT_GE(chosen, 0);
        ASSERT_NE(built, "Un-retire Parcels");
        types->setCurrentIndex(chosen);
        ASSERT_TRUE(WindowSettled(*window));
        ASSERT_EQ(types->currentText(), "Un-retire Parcels");
        prompter.clear();
        linkLot5By(action);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(types->currentText(), "Un-retire Parcels") << everything().toStdString();
        const CtGridView page{control<QTableView>("grdCtParcels")};
        const CtGridCols &cols = m_state->ctGridCols;
        QString status;
        for (int r = 0; r < page.grid->model()->rowCount(); ++r)
            if (page.grid->model()->index(r, int(cols.Pin)).data(Qt::EditRole).toString() == kLot5)
                status = page.grid->model()->index(r, int(cols.Status)).data(Qt::EditRole).toString();
        EXPECT_EQ(status, "L");
        EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
            << everything().toStdString();
    }
}

// Lots 5, 6 and 9 on the page built from the selection; the clerk types a
// legal description into lot 6 and/or chooses "Retire Parcels" (or neither);
// B deletes lot 9, or gives it a legal description of B's own; the grid is
// read again. The page keeps its three rows, the typed cell and the chosen
// type; lot 5 shows the map's link, lot 9 B's value. Create Task refuses the
// deleted lot 9 by its number in one box and writes nothing, to the register
// or to the map. The page is checked, not the parcel grid (whose selection
// after the re-read is another matter).
TEST_P(JudgedAgainFlow, TheComposedPageStaysThroughAReReadAndCreateTaskRefusesADeletedParent)
{
    const QString lot9 = "0104001009000";
    const QString typedText = "BK 6 TYPED", setByB = "SET BY B";
    enum class Edit { None, Typed, Type, Both };
    for (const QString action : {"linked", "Force", "Refresh"})
        for (bool deleted : {true, false})
            for (Edit edit : {Edit::None, Edit::Typed, Edit::Type, Edit::Both}) {
                SCOPED_TRACE(QString("%1, lot 9 %2, edit %3")
                                 .arg(action, deleted ? "deleted" : "changed")
                                 .arg(int(edit))
                                 .toStdString());
                startWithPageOf({kLot5, kLot6, lot9});
                if (IsSkipped())
                    return;
                ASSERT_FALSE(HasFatalFailure());
                const CtGridView page{control<QTableView>("grdCtParcels")};
                const CtGridCols &cols = m_state->ctGridCols;
                const auto cell = [&](int row, long column) { return ctCell(row, column); };
                const auto rowOf = [&](const QString &pin) { return ctRowOf(pin); };
                const auto pins = [&] { return ctPins(); };
                ASSERT_EQ(pins(), QStringList({kLot5, kLot6, lot9}));
                ASSERT_EQ(page.roles(), QStringList({"P", "P", "P"}));
                auto *types = control<QComboBox>("cboCtTaskTypes");
                if (edit == Edit::Type || edit == Edit::Both) {
                    types->setCurrentIndex(types->findText("Retire Parcels"));
                    ASSERT_TRUE(WindowSettled(*window));
                    ASSERT_EQ(types->currentText(), "Retire Parcels");
                }
                if (edit == Edit::Typed || edit == Edit::Both) {
                    ASSERT_TRUE(page.grid->model()->setData(
                        page.grid->model()->index(rowOf(kLot6), int(cols.Legal)), typedText));
                }
                const QString typeShown = types->currentText();
                const QString transactions = page.cells("TRANSACTION").join(",");
                clerkB({deleted ? "DELETE FROM " + quotedTable("PARCELS") + " WHERE \"PIN\" = '" + lot9 + "'"
                                : "UPDATE " + quotedTable("PARCELS") + " SET \"LEGAL\" = '" + setByB +
                                      "' WHERE \"PIN\" = '" + lot9 + "'"});
                ASSERT_FALSE(HasFatalFailure());
                readGridAgainWithoutErrorBy(action);
                ASSERT_FALSE(HasFatalFailure());

                // Every row stays, in its place, the deleted parent's too.
                EXPECT_EQ(pins(), QStringList({kLot5, kLot6, lot9}));
                EXPECT_EQ(page.roles(), QStringList({"P", "P", "P"}));
                EXPECT_EQ(types->currentText(), typeShown);
                EXPECT_EQ(page.cells("TRANSACTION").join(","), transactions);
                if (edit == Edit::Typed || edit == Edit::Both) {
                    EXPECT_EQ(cell(rowOf(kLot6), cols.Legal), typedText);
                } else {
                    EXPECT_EQ(cell(rowOf(kLot6), cols.Legal), parcelValue(kLot6, "LEGAL"));
                }
                if (action != "Refresh") {
                    EXPECT_EQ(cell(rowOf(kLot5), cols.Status), "L");
                }
                if (!deleted) {
                    EXPECT_EQ(cell(rowOf(lot9), cols.Legal), setByB);
                    continue;
                }

                const QStringList tables{"PARCELS", "Tasks", "Transactions", "Attachments"};
                const QStringList before = rowsOf(tables);
                harness->ClearLog();
                prompter.clear();
                click("cmdCtCreateTask");
                ASSERT_TRUE(WindowSettled(*window));
                EXPECT_EQ(prompter.texts(), QStringList({ExistingParcelUpdater::GoneMessage(lot9)}))
                    << everything().toStdString();
                EXPECT_EQ(ChangedRows(before, rowsOf(tables)), QStringList());
                // Nothing went to the map but the link's own talk (its
                // getting in step, and Refresh's late version question).
                QStringList heard = harness.Heard();
                heard.removeIf([](const QString &line) {
                    return line.startsWith("LOCATE|") || line.startsWith("CONNECT|") || line == "GETVERSION";
                });
                EXPECT_EQ(heard, QStringList());
                // The page still holds the task as composed.
                EXPECT_EQ(pins(), QStringList({kLot5, kLot6, lot9}));
                EXPECT_EQ(types->currentText(), typeShown);
            }
}

// The page in both of its kinds, a task composed from the selection (lots 5,
// 6 and 9, "Retire Parcels" chosen, lot 6's legal description typed) and
// the stored split of lot 3 opened in Edit Task (a child's legal description
// typed), while B deletes a parcel (lot 9, a parent; lot 1, which stands
// before lot 3 in the block) and the grid is read again with the page shown
// or with the clerk on the genealogy page meanwhile: the page, shown
// again, holds its mode, rows, type and typed cell.
TEST_P(JudgedAgainFlow, BothKindsOfPageStayThroughAReReadShownOrHidden)
{
    const QString lot1 = "0104001001000", lot3 = "0104001003000", lot9 = "0104001009000";
    const QString typedText = "TYPED BY A";
    for (bool stored : {false, true})
        for (bool hidden : {false, true})
            for (const QString action : {"linked", "Refresh"}) {
                SCOPED_TRACE(
                    QString("%1, %2, %3")
                        .arg(stored ? "stored task" : "composed task", hidden ? "hidden" : "shown", action)
                        .toStdString());
                start();
                if (IsSkipped())
                    return;
                ASSERT_FALSE(HasFatalFailure());
                showPageOf(stored ? QStringList{lot3} : QStringList{kLot5, kLot6, lot9});
                ASSERT_FALSE(HasFatalFailure());
                const CtGridView page{control<QTableView>("grdCtParcels")};
                const CtGridCols &cols = m_state->ctGridCols;
                auto *modes = control<QComboBox>("cboCtTaskMode");
                auto *types = control<QComboBox>("cboCtTaskTypes");
                int typedRow = 1;
                if (stored) {
                    modes->setCurrentIndex(2);
                    ASSERT_TRUE(WindowSettled(*window));
                    ASSERT_EQ(page.roles(), QStringList({"P", "ROLE", "C", "C"}));
                    typedRow = 2;
                } else {
                    types->setCurrentIndex(types->findText("Retire Parcels"));
                    ASSERT_TRUE(WindowSettled(*window));
                    ASSERT_EQ(types->currentText(), "Retire Parcels");
                }
                ASSERT_TRUE(page.grid->model()->setData(page.grid->model()->index(typedRow, int(cols.Legal)),
                                                        typedText));
                const auto cells = [&] {
                    QStringList lines;
                    for (int r = 0; r < page.grid->model()->rowCount(); ++r)
                        lines
                            << page.cell(r, "ROLE") + "|" +
                                   page.grid->model()->index(r, int(cols.Pin)).data(Qt::EditRole).toString() +
                                   "|" + page.cell(r, "TRANSACTION") + "|" +
                                   page.grid->model()
                                       ->index(r, int(cols.Legal))
                                       .data(Qt::EditRole)
                                       .toString();
                    return lines;
                };
                const QStringList composed = cells();
                const QString mode = modes->currentText(), type = types->currentText();
                if (hidden)
                    clickPage("GenealogyTab");
                ASSERT_FALSE(HasFatalFailure());
                clerkB({"DELETE FROM " + quotedTable("PARCELS") + " WHERE \"PIN\" = '" +
                        (stored ? lot1 : lot9) + "'"});
                ASSERT_FALSE(HasFatalFailure());
                readGridAgainWithoutErrorBy(action);
                ASSERT_FALSE(HasFatalFailure());
                if (hidden)
                    clickPage("TaskEditorTab");
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_EQ(modes->currentText(), mode);
                EXPECT_EQ(types->currentText(), type);
                QStringList now = cells();
                if (!stored && action == "linked") {
                    // Lot 5's row shows the map's link; nothing else changed.
                    ASSERT_EQ(page.grid->model()->index(0, int(cols.Status)).data(Qt::EditRole).toString(),
                              "L");
                }
                EXPECT_EQ(now, composed);
                EXPECT_EQ(page.grid->model()->index(typedRow, int(cols.Legal)).data(Qt::EditRole).toString(),
                          typedText);
            }
}

INSTANTIATE_TEST_SUITE_P(Backends, JudgedAgainFlow, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == Backend::SQLite ? std::string("SQLite")
                                                                  : std::string("PostgreSQL");
                         });

} // namespace judged_again
