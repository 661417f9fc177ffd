// To-do tasks through the main window on the sample project: the to-do page
// and its menu, a to-do task opened into the create-task page, cancelled,
// committed, refused and released, its parent written meanwhile on the
// maintenance page or by a second clerk, or kept by a rule of the register,
// a to-do setting that cannot be read, and a task of many parents opened in
// time linear in their number.

#include "CtGridView.h"
#include "MainWindowFlow.h"
#include "RegisterRules.h"

#include "base/state/modGlobals.h"
#include "maplink/MapLinkService.h"
#include "todotasks/clsToDoTasks.h"

#include <QPushButton>
#include <QSpinBox>

namespace {

class ToDoFlow : public MainWindowFixture<::testing::TestWithParam<SampleProject::Backend>> {
protected:
    void SetUp() override
    {
        createSample(GetParam());
        if (IsSkipped() || HasFatalFailure())
            return;
        harness->Map().Link(sample->ParcelId("0216003001000"));
    }
    void start(ProgramState &on)
    {
        openWindow(on);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(harness.WaitForLog(1));
        // The pop-up menus choose the item the test names.
        window->SetPopupMenu([this](QMenu &menu, const QPoint &) -> QAction * {
            for (QAction *a : menu.actions())
                if (a->objectName() == choose && a->isEnabled() && a->isVisible())
                    return a;
            return nullptr;
        });
    }

    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.prepare(sql)) << sql.toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString() << q.lastError().text().toStdString();
    }
    void addToDo(const QString &taskId, const QString &type, const QString &parent)
    {
        exec(
            "INSERT INTO " + quotedTable("ToDoTasks") +
                " (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", \"MR_STATUS\", \"MR_RECORDEDDATE\") VALUES "
                "(?, ?, ?, 0, '2026-12-01 08:00:00')",
            {taskId, type, parent});
    }
    // Status and opening user of each row of the task.
    QStringList rowsOf(const QString &taskId)
    {
        QSqlQuery q(sample->Database());
        q.prepare("SELECT \"MR_STATUS\", \"MR_USEROPEN\" FROM " + quotedTable("ToDoTasks") +
                  " WHERE \"MR_TASKID\" = ? ORDER BY \"ID\"");
        q.addBindValue(taskId);
        EXPECT_TRUE(q.exec());
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + "|" + q.value(1).toString();
        return rows;
    }

    bool toDoPageShown() const
    {
        const int page = tabs()->IndexOfKey("ToDoTab");
        return page >= 0 && tabs()->TabVisible(page);
    }
    QString currentPage() const { return tabs()->TabKey(tabs()->CurrTab()); }

    // A right click on the task's first row of the to-do grid, choosing the item.
    void onToDo(const QString &taskId, const QString &item)
    {
        tabs()->SetCurrTab(tabs()->IndexOfKey("ToDoTab"));
        choose = item;
        rightClickToDoRow(taskId);
    }
    CtGridView ct() const { return CtGridView{control<QTableView>("grdCtParcels")}; }
    QStringList parents() const
    {
        QStringList pins;
        const CtGridView view = ct();
        for (int r = 0; r < view.grid->model()->rowCount(); ++r)
            if (view.cell(r, "ROLE") == "P" || view.cell(r, "ROLE") == "PS")
                pins << view.cell(r, "Parcel Number");
        pins.sort();
        return pins;
    }

    // REQ-1001 opened, the clerk's remark typed on its parent's row.
    void openSplitWithRemark(const QString &remark)
    {
        onToDo("REQ-1001", "mnuToDoOpen");
        ASSERT_EQ(parents(), QStringList({Parent})) << prompter.texts().join("\n").toStdString();
        const int row = int(ct().roles().indexOf("P"));
        ASSERT_GE(row, 0);
        ASSERT_TRUE(ct().type(row, "Remarks", remark)) << prompter.texts().join("\n").toStdString();
    }
    // A fresh sample and window, the parent linked, for one case of a table.
    ProgramState &reopen()
    {
        closeWindow();
        createSample(GetParam());
        states.push_back(std::make_unique<ProgramState>());
        if (HasFatalFailure())
            return *states.back();
        harness->Map().Link(sample->ParcelId(Parent));
        prompter.clear();
        start(*states.back());
        return *states.back();
    }
    // The field of the parent written meanwhile: by this clerk on the
    // maintenance page, or by a second clerk.
    void writeMeanwhile(bool maintenancePage, const QString &field, const QString &text)
    {
        if (maintenancePage)
            saveOnTheMaintenancePage(field, text);
        else
            exec("UPDATE " + quotedTable("PARCELS") + " SET \"" + field + "\" = ? WHERE \"PIN\" = ?",
                 {text, Parent});
    }
    // The parent shown on the maintenance page, as a clerk finds it in the
    // tree and the parcel grid, the field saved there.
    void saveOnTheMaintenancePage(const QString &field, const QString &text)
    {
        for (const QString &key : {QString("~root"), QString("A02"), QString("B0216")})
            if (QTreeWidgetItem *n = node(key))
                n->setExpanded(true);
        QTreeWidgetItem *block = node("C0216003");
        ASSERT_NE(block, nullptr);
        trvCard->scrollToItem(block);
        QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(block).center());
        int row = -1;
        for (int r = 0; r < dgCards->model()->rowCount() && row < 0; ++r)
            row = pinAt(r) == Parent ? r : -1;
        ASSERT_GE(row, 0);
        clickRow(row);
        ASSERT_EQ(window->Services().parcels->CurrentParcelId(), sample->ParcelId(Parent));
        typeInMaintenance(field, text);
        ASSERT_FALSE(HasFatalFailure());
        QTest::mouseClick(control<QPushButton>("cmdMaintSave0"), Qt::LeftButton);
        ASSERT_EQ(parcel(field), text) << prompter.texts().join("\n").toStdString();
    }
    // Two new children on the create-task page, then Create Task.
    void commitSplit()
    {
        showPage("TaskEditorTab");
        addNewChildren(2);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(ct().roles().count("C"), 2) << prompter.texts().join("\n").toStdString();
        click("cmdCtCreateTask");
    }
    QString parcel(const QString &column)
    {
        return scalar("SELECT \"" + column + "\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\" = '" +
                      Parent + "'")
            .toString();
    }
    long tasks() { return scalar("SELECT COUNT(*) FROM " + quotedTable("Tasks")).toLongLong(); }

    static inline const QString Parent = QStringLiteral("0216003001000");
    QString choose;
    std::vector<std::unique_ptr<ProgramState>> states;
    const QString user = modGlobals::GetWindowsUserName();
};

TEST_P(ToDoFlow, AWaitingTaskOpensIntoTheCreateTaskPageAndCancelReleasesIt)
{
    start(state);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(toDoPageShown()) << prompter.texts().join("\n").toStdString();
    onToDo("REQ-1003", "mnuToDoOpen");
    EXPECT_EQ(currentPage(), "TaskEditorTab");
    auto *types = control<QComboBox>("cboCtTaskTypes");
    ASSERT_EQ(types->count(), 1) << "the to-do task's own type only";
    EXPECT_EQ(types->currentText(), "Combination") << "'combine' names the COMBINE type";
    EXPECT_EQ(control<QComboBox>("cboCtTaskMode")->currentIndex(), 0);
    EXPECT_EQ(parents(), QStringList({"0104002001000", "0104002002000"}));
    EXPECT_EQ(rowsOf("REQ-1003"), QStringList({"1|" + user, "1|" + user}));
    EXPECT_EQ(state.toDoTasks->OpenTaskID(), "REQ-1003");

    prompter.planYesNo(true);
    click("cmdCtCancel");
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::YesNo).last(),
              "Are you sure you want to abort the ToDo task?");
    EXPECT_EQ(rowsOf("REQ-1003"), QStringList({"0|", "0|"}));
    EXPECT_FALSE(state.toDoTasks->TaskIsOpen());
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
}

// The recorded time shows alike on every database, in the one regional form
// (the C locale's here).
TEST_P(ToDoFlow, TheRecordedTimeReadsTheSameOnEveryDatabase)
{
    start(state);
    ASSERT_FALSE(HasFatalFailure());
    tabs()->SetCurrTab(tabs()->IndexOfKey("ToDoTab"));
    QAbstractItemModel *rows = control<QTableView>("grdToDo")->model();
    int task = -1, recorded = -1;
    for (int c = 0; c < rows->columnCount(); ++c) {
        const QString heading = rows->headerData(c, Qt::Horizontal).toString();
        task = heading == "Task" ? c : task;
        recorded = heading == "Recorded" ? c : recorded;
    }
    ASSERT_GE(task, 0);
    ASSERT_GE(recorded, 0);
    QStringList shown;
    for (int r = 0; r < rows->rowCount(); ++r)
        shown << rows->index(r, task).data().toString() + " " + rows->index(r, recorded).data().toString();
    EXPECT_TRUE(shown.contains("REQ-1001 11/02/2026 09:30:00")) << shown.join("; ").toStdString();
    EXPECT_TRUE(shown.contains("REQ-1004 11/09/2026 08:50:00")) << shown.join("; ").toStdString();
}

TEST_P(ToDoFlow, CommittingAnOpenedTaskFinalizesIt)
{
    start(state);
    ASSERT_FALSE(HasFatalFailure());
    onToDo("REQ-1001", "mnuToDoOpen");
    ASSERT_EQ(parents(), QStringList({"0216003001000"})) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(control<QComboBox>("cboCtTaskTypes")->currentText(), "Split");
    // Two new children through the Add New menu; they carry the task's document.
    addNewChildren(2);
    ASSERT_FALSE(HasFatalFailure());
    QStringList children;
    const CtGridView view = ct();
    for (int r = 0; r < view.grid->model()->rowCount(); ++r)
        if (view.cell(r, "ROLE") == "C") {
            children << view.cell(r, "Parcel Number");
            EXPECT_EQ(view.cell(r, "Document"), "BK 531 PG 402");
        }
    ASSERT_EQ(children.size(), 2) << prompter.texts().join("\n").toStdString();
    const long before = scalar("SELECT COUNT(*) FROM " + quotedTable("Tasks")).toLongLong();
    click("cmdCtCreateTask");
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + quotedTable("Tasks")).toLongLong(), before + 1);
    EXPECT_EQ(rowsOf("REQ-1001"), QStringList({"2|" + user}));
    EXPECT_EQ(scalar("SELECT \"MR_USERCLOSE\" FROM " + quotedTable("ToDoTasks") +
                     " WHERE \"MR_TASKID\" = 'REQ-1001'")
                  .toString(),
              user);
    EXPECT_FALSE(state.toDoTasks->TaskIsOpen());
    EXPECT_EQ(scalar("SELECT \"DOCUMENT\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\" = '" +
                     children[0] + "'")
                  .toString(),
              "BK 531 PG 402");
}

// The opened to-do task's parent written meanwhile, in a field the clerk did
// not edit on the create-task page: by this clerk on the maintenance page,
// or by a second clerk. The commit writes the clerk's remark and leaves the
// other value as it is now, on both databases.
TEST_P(ToDoFlow, AParentsFieldSavedMeanwhileElsewhereOutlastsTheCommit)
{
    for (const bool maintenancePage : {true, false}) {
        SCOPED_TRACE(maintenancePage ? "the maintenance page" : "a second clerk");
        ProgramState &on = reopen();
        ASSERT_FALSE(HasFatalFailure());
        openSplitWithRemark("SPLIT AS ASKED");
        ASSERT_FALSE(HasFatalFailure());
        writeMeanwhile(maintenancePage, "OLD", "M-17");
        ASSERT_FALSE(HasFatalFailure());
        const long before = tasks();
        commitSplit();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
            << prompter.texts().join("\n").toStdString();
        EXPECT_EQ(tasks(), before + 1) << prompter.texts().join("\n").toStdString();
        EXPECT_EQ(parcel("OLD"), "M-17");
        EXPECT_EQ(parcel("REMARKS"), "SPLIT AS ASKED");
        EXPECT_EQ(parcel("ACTIVE"), "N");
        EXPECT_FALSE(on.toDoTasks->TaskIsOpen());
    }
}

// The field the clerk edited on the page saved meanwhile, on the
// maintenance page or by a second clerk: the commit writes nothing and says
// which parcel and field hold what now; pressed again, it writes the
// clerk's value over it. A rule of the register that keeps the parcel's row
// as it was is told by name too, and nothing is written.
TEST_P(ToDoFlow, AnEditedFieldChangedMeanwhileOrKeptByARuleRefusesTheCommit)
{
    for (const bool maintenancePage : {true, false}) {
        SCOPED_TRACE(maintenancePage ? "the maintenance page" : "a second clerk");
        ProgramState &on = reopen();
        ASSERT_FALSE(HasFatalFailure());
        openSplitWithRemark("SPLIT AS ASKED");
        ASSERT_FALSE(HasFatalFailure());
        writeMeanwhile(maintenancePage, "REMARKS", "FENCE MOVED");
        ASSERT_FALSE(HasFatalFailure());
        const long before = tasks();
        prompter.clear();
        commitSplit();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(tasks(), before);
        EXPECT_EQ(parcel("REMARKS"), "FENCE MOVED");
        EXPECT_EQ(parcel("ACTIVE"), "Y");
        const QString told = prompter.textsOf(ScriptedPrompter::Kind::Message).join("\n");
        EXPECT_TRUE(told.contains("Remarks of " + Parent + " is now \"FENCE MOVED\"."))
            << prompter.texts().join("\n").toStdString();
        EXPECT_TRUE(on.toDoTasks->TaskIsOpen());

        prompter.clear();
        click("cmdCtCreateTask");
        EXPECT_EQ(tasks(), before + 1) << prompter.texts().join("\n").toStdString();
        EXPECT_EQ(parcel("REMARKS"), "SPLIT AS ASKED");
        EXPECT_FALSE(on.toDoTasks->TaskIsOpen());
    }

    // The register's rule keeps the parent's remarks as they are.
    closeWindow();
    createSample(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(RegisterRules::Add(*sample, "PARCELS", "REMARKS", RegisterRules::Rule::KeepRow), QString());
    harness->Map().Link(sample->ParcelId(Parent));
    states.push_back(std::make_unique<ProgramState>());
    prompter.clear();
    start(*states.back());
    ASSERT_FALSE(HasFatalFailure());
    const QString remark = parcel("REMARKS");
    openSplitWithRemark("SPLIT AS ASKED");
    ASSERT_FALSE(HasFatalFailure());
    const long kept = tasks();
    commitSplit();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(tasks(), kept);
    EXPECT_EQ(parcel("REMARKS"), remark);
    EXPECT_EQ(parcel("ACTIVE"), "Y");
    const QString keptTold = prompter.textsOf(ScriptedPrompter::Kind::Message).join("\n");
    EXPECT_TRUE(keptTold.contains("A rule of the register kept the parcel " + Parent + " as it was"))
        << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(keptTold.contains("Remarks is still")) << keptTold.toStdString();
}

TEST_P(ToDoFlow, TasksThatCannotOpenAreRefusedOrReleased)
{
    exec("UPDATE " + quotedTable("ToDoTasks") +
         " SET \"MR_STATUS\" = 1, \"MR_USEROPEN\" = 'someone' "
         "WHERE \"MR_TASKID\" = 'REQ-1004'");
    addToDo("REQ-2001", "SPLIT", "0216003004000");
    addToDo("REQ-2001", "SPLIT", "9999999999999");
    addToDo("REQ-2002", "NOT A TYPE", "0216003004000");
    addToDo("O'Neil 7", "Split", "0216003004000");
    start(state);
    ASSERT_FALSE(HasFatalFailure());

    onToDo("REQ-1004", "mnuToDoOpen");
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message).last(),
              "Unable to open the current task, because it is already opened by the user, someone.");
    EXPECT_EQ(currentPage(), "ToDoTab");
    EXPECT_EQ(rowsOf("REQ-1004"), QStringList({"1|someone"}));

    onToDo("REQ-2001", "mnuToDoOpen");
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message).last(),
              "The task cannot be opened, because the parent parcel, 9999999999999 does not exist in "
              "Marrowby Administrator.");
    EXPECT_EQ(rowsOf("REQ-2001"), QStringList({"0|", "0|"}));

    onToDo("REQ-2002", "mnuToDoOpen");
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message).last(),
              "The task type, NOT A TYPE, is not a valid task type, because it does not exist in the " +
                  state.tblTaskTypes + " table.");
    EXPECT_EQ(rowsOf("REQ-2002"), QStringList({"0|"}));
    EXPECT_FALSE(state.toDoTasks->TaskIsOpen());

    onToDo("O'Neil 7", "mnuToDoOpen");
    EXPECT_EQ(currentPage(), "TaskEditorTab");
    EXPECT_EQ(parents(), QStringList({"0216003004000"}));
    EXPECT_EQ(rowsOf("O'Neil 7"), QStringList({"1|" + user}));
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
}

TEST_P(ToDoFlow, AnUnreadableSettingHidesThePageAndTheProjectStillOpens)
{
    for (const QString &setting :
         {QString("MRA|1|ToDoTasks"), QString("MRA|1|NoSuchTable||MR_STATUS:S:MR_TASKID:T:MR_TASKTYPE:Y:"
                                              "MR_PARENT:P:MR_USEROPEN:U:MR_TIMEOPEN:O")}) {
        SCOPED_TRACE(setting.toStdString());
        // Each opening on a fresh sample: closing the window closes its connection.
        closeWindow();
        createSample(GetParam());
        ASSERT_FALSE(HasFatalFailure());
        states.push_back(std::make_unique<ProgramState>());
        prompter.clear();
        exec("UPDATE " + quotedTable("Setup") +
                 " SET \"VBVariableValue\" = ? WHERE \"VBVariableName\" = 'TASKIMPORT'",
             {setting});
        start(*states.back());
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(toDoPageShown());
        EXPECT_FALSE(states.back()->toDoTasks && states.back()->toDoTasks->IsConfigured() &&
                     window->Services().toDoTasks->IsToDoGridBound());
        EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).size(), 1);
    }
}

TEST_P(ToDoFlow, ABigTaskOpensWithEveryParentInTheWindow)
{
    if (GetParam() != SampleProject::Backend::SQLite)
        GTEST_SKIP() << "the big tasks are opened on SQLite";
    // Parcels of made-up PINs, and for a type whose parents retire and one
    // whose parents survive (each with a copy among the children) a task of
    // 8,000 and one of 32,000 of them, listed in the order they are opened.
    // bench_window times these openings ("open a to-do task of N parents");
    // CtOpeningRowsTest holds the surviving-parent rule's rows.
    const QList<int> sizes = {8000, 32000};
    const QStringList types = {"COMBINE", "ADD CONDO UNITS"};
    const QString numbers = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                            QString::number(sizes.last()) + ") ";
    exec(numbers + "INSERT INTO " + quotedTable("PARCELS") +
         " (\"PIN\", \"ACTIVE\", \"PARCELTYPE\", \"SUBNAME\") "
         "SELECT CAST(7000000000000 + i AS VARCHAR(20)), 'Y', 3, 'MADE UP' FROM n");
    QStringList tasks;
    for (const QString &type : types)
        for (int count : sizes) {
            tasks << QString("BIG%1 %2 %3").arg(tasks.size()).arg(type).arg(count);
            exec(numbers + "INSERT INTO " + quotedTable("ToDoTasks") +
                     " (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", \"MR_STATUS\", \"MR_RECORDEDDATE\") "
                     "SELECT ?, ?, CAST(7000000000000 + i AS VARCHAR(20)), 0, '2020-01-01 08:00:00' FROM n "
                     "WHERE i <= ?",
                 {tasks.last(), type, count});
        }
    start(state);
    ASSERT_FALSE(HasFatalFailure());
    for (const QString &type : types) {
        for (int count : sizes) {
            const QString taskId = tasks.takeFirst();
            SCOPED_TRACE(taskId.toStdString());
            onToDo(taskId, "mnuToDoOpen");
            ASSERT_TRUE(WindowSettled(*window));
            EXPECT_EQ(currentPage(), "TaskEditorTab");
            ASSERT_EQ(state.toDoTasks->OpenTaskID(), taskId)
                << prompter.texts().join("\n").left(2000).toStdString();
            EXPECT_EQ(ct().grid->model()->rowCount(), type == "COMBINE" ? count : 2 * count + 1);
            prompter.planYesNo(true);
            click("cmdCtCancel");
            ASSERT_FALSE(state.toDoTasks->TaskIsOpen());
            // Off the to-do page's top for the next task.
            exec("DELETE FROM " + quotedTable("ToDoTasks") + " WHERE \"MR_TASKID\" = ?", {taskId});
            window->Services().toDoTasks->RefreshToDoGrid();
        }
    }
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").left(2000).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Backends, ToDoFlow, ::testing::Values(SampleProject::Backend::SQLite, SampleProject::Backend::PostgreSQL),
    [](const auto &info) { return info.param == SampleProject::Backend::SQLite ? "SQLite" : "PostgreSQL"; });

} // namespace
