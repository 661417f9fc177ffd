// The task viewer's grid on the sample project: which rows it shows, when it
// reads them, the question before all tasks, the kept current row and errors.

#include "HangGuard.h"
#include "NullServices.h"
#include "QtPrinters.h"
#include "SampleStateFixture.h"

#include "platform/ui/TabControl.h"
#include "base/sql/ProjectSql.h"
#include "taskstore/TaskViewer.h"
#include "taskstore/TaskViewerModel.h"
#include "taskstore/TaskViewerPages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <functional>

namespace {

using F = TaskViewerQuery::Field;

// Each test sets taskIds, the filter or folderPin, calls UpdateTaskTabGrid on the real viewer, and
// compares the model with a statement run straight against the sample database. The stubs hand the
// viewer its inputs and count its calls, so a test controls what is chosen without the other
// pages.
class TaskViewerTest : public SampleBackendFixture {
protected:
    void SetUpSample() override
    {
        // The order of the pages and filter entries matters, since the tests use bare indexes:
        // page 0 is the folders, page 1 the task viewer, filter entry 0 the first pending choice
        // and entry 4 all tasks.
        tabToC.AddPage(new QWidget, "FoldersTab", "&Folders");
        tabToC.AddPage(new QWidget, "TaskViewerTab", "&Task Viewer");
        filter.addItems({"Top 100 Pending Tasks", "Top 100 Completed Tasks", "All Pending Tasks",
                         "All Completed Tasks", "Display All Tasks"});
        viewer = std::make_unique<TaskViewer>(state, TaskViewer::View{&tabToC, &filter, &grdTasks}, chrome,
                                              ServicePeers{.parcels = &tree, .toDoTasks = &toDo});
        // The column is in square brackets because this text goes to the viewer. Statements that
        // the tests run themselves through QSqlQuery put double quotes around names instead, which
        // both databases accept.
        taskIds = "SELECT [ID] FROM " + table("Tasks");
    }

    // A table name for a base-dialect or hand-made statement.
    QString table(const QString &name) const { return '"' + sample->Table(name).replace(".", "\".\"") + '"'; }

    // ASSERT_TRUE returns from this helper only. After a failed statement the test is marked as
    // failed but still runs on.
    void exec(const QString &sql)
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }

    // Covers just the rows the model has read so far. With more rows than a page, further pages
    // must be fetched before this list can equal a full statement.
    QStringList column(F field) const
    {
        QStringList values;
        for (int row = 0; row < model().rowCount(); ++row)
            values << model().Field(row, field).toString();
        return values;
    }

    QString currentTransId() const
    {
        const QModelIndex current = grdTasks.currentIndex();
        return current.isValid() ? model().Field(current.row(), F::TransID).toString() : QString();
    }

    // The transaction ids of the tasks, as the grid should list them.
    QStringList transIdsOf(const QString &taskCondition,
                           const QString &order = "t.\"TimeOpen\", t.\"ID\", x.\"ID\"")
    {
        QSqlQuery q(sample->Database());
        // The inner join gives one row per transaction: a task with three transactions gives three
        // ids, a task with none gives nothing. The grid is expected to do the same.
        const QString sql = "SELECT x.\"ID\" FROM " + table("Tasks") + " t INNER JOIN " +
                            table("Transactions") + " x ON t.\"ID\" = x.\"TaskID\" WHERE " + taskCondition +
                            " ORDER BY " + order;
        // EXPECT is used because ASSERT cannot return from a function with a result. A failed
        // statement gives an empty list, which is why callers also check that they got rows.
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QStringList ids;
        while (q.next())
            ids << q.value(0).toString();
        return ids;
    }

    // Every transaction id in the grid's order: tasks without an opening
    // time first.
    QStringList transIdsInOrder(const QString &taskCondition)
    {
        // SQLite sorts NULL first and PostgreSQL sorts it last, so ordering by TimeOpen alone
        // would differ between the two. The CASE term gives 0 for a missing time and 1 otherwise,
        // which puts those tasks first on both.
        return transIdsOf(taskCondition,
                          "CASE WHEN t.\"TimeOpen\" IS NULL THEN 0 ELSE 1 END, t.\"TimeOpen\", "
                          "t.\"ID\", x.\"ID\"");
    }

    // A task with `transactions` transactions.
    void addTask(const QString &guid, const QString &timeOpen, int transactions)
    {
        // timeOpen is pasted in as SQL, so a caller passes NULL or a time with its own single
        // quotes. The database assigns the ID, and the transactions below find the task by its
        // GUID, so each call needs a GUID not yet in the table.
        exec("INSERT INTO " + table("Tasks") +
             " (\"Type\", \"Genesis\", \"GUID\", \"TimeOpen\", \"Status\") "
             "VALUES (1, 'CAMA', '" +
             guid + "', " + timeOpen + ", 'O')");
        for (int t = 0; t < transactions; ++t)
            exec("INSERT INTO " + table("Transactions") +
                 " (\"TaskID\", \"TypeID\", \"PIN\", \"Role\") SELECT "
                 "\"ID\", 1, '0104001001000', 'P' FROM " +
                 table("Tasks") + " WHERE \"GUID\" = '" + guid + "'");
    }

    // The transaction ids of every page, read `limit` at a time.
    QStringList readPages(TaskViewerPages &pages, int limit)
    {
        QStringList ids;
        // The guard stops after 10000 pages, so a reader that never reports its end fails the
        // comparison instead of hanging the run. A page may hold fewer rows than the limit, but
        // not more.
        for (int guard = 0; !pages.AtEnd() && guard < 10000; ++guard) {
            const QList<QVariantList> rows = pages.Next(limit);
            EXPECT_LE(rows.size(), limit);
            for (const QVariantList &row : rows)
                ids << row.value(F::TransID).toString();
        }
        return ids;
    }

    void showViewer()
    {
        // With the tab control's signals blocked, switching the page cannot start a read through
        // them. The test's own UpdateTaskTabGrid call is then the one being measured.
        const QSignalBlocker quiet(&tabToC);
        tabToC.SetCurrTab(1);
    }

    const TaskViewerModel &model() const { return viewer->Model(); }
    // A click on the grid's row as the clerk gives it, scrolled to first.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        // Scrolling comes first because a row outside the view has no visible point to click.
        // visualRect gives viewport coordinates, so the click is sent to the viewport and not to
        // the table itself.
        const QModelIndex index = model().index(row, 2);
        grdTasks.scrollTo(index);
        QTest::mouseClick(grdTasks.viewport(), Qt::LeftButton, modifiers,
                          grdTasks.visualRect(index).center());
    }
    // The selected rows, each by the name given.
    QStringList selectedRows(const std::function<QString(int)> &nameOf) const
    {
        // A row counts only if it is selected across its whole width. The names come in grid
        // order, not in the order of the clicks, and expected lists must be written that way.
        QStringList rows;
        for (int row = 0; row < model().rowCount(); ++row)
            if (grdTasks.selectionModel()->isRowSelected(row, {}))
                rows << nameOf(row);
        return rows;
    }

    // The viewer is given pointers to these three widgets. They are declared before it and so are
    // destroyed after it.
    TabControl tabToC;
    QComboBox filter;
    QTableView grdTasks;
    std::unique_ptr<TaskViewer> viewer;
    // The statement the to-do stub writes into the viewer's sql argument. Changing it between two
    // reads changes which tasks the next read chooses.
    QString taskIds;
    // The tree stub holds a reference to this string, so an assignment in a test takes effect at
    // the viewer's next question without rebuilding anything. Empty stands for no selected folder.
    QString folderPin;
    // Goes up once per caption update, which lets a test tell that the caption was refreshed even
    // when the grid was not read.
    int captions = 0;

    // The to-do page counts the captions and gives taskIds; the tree's
    // selected folder is folderPin.
    struct ToDo : NullToDoTaskServices {
        explicit ToDo(TaskViewerTest &test) : test(test) {}
        void UpdateTaskTabCaption(QString &sql) override
        {
            ++test.captions;
            sql = test.taskIds;
        }
        TaskViewerTest &test;
    } toDo{*this};
    struct Tree : NullParcelServices {
        explicit Tree(const QString &pin) : pin(pin) {}
        QString GetSelectedTreePin() override { return pin; }
        const QString &pin;
    } tree{folderPin};
    NullMainChrome chrome;
};

} // namespace

TEST_P(TaskViewerTest, ShowsOneRowPerTransactionOfTheChosenTasks)
{
    taskIds = "SELECT [ID] FROM " + table("Tasks") + " WHERE [Status] <> 'C'";
    showViewer();
    viewer->UpdateTaskTabGrid(1, false);
    EXPECT_EQ(captions, 1);
    ASSERT_EQ(column(F::TransID), transIdsOf("t.\"Status\" <> 'C'"))
        << prompter.texts().join("\n").toStdString();
    // Two empty lists would also be equal, so this makes sure the comparison above had rows to
    // compare.
    ASSERT_GT(model().rowCount(), 0);

    QStringList captionsShown;
    for (int c = 0; c < model().columnCount(); ++c)
        captionsShown << model().headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(captionsShown, QStringList({"TransID", "Origin", "TaskID", "Task", "Action", "PIN", "Role",
                                          "Status", "TaskStatus"}));
    for (const QString &status : column(F::TaskStatus))
        EXPECT_EQ(status, "O");
    // Open link transactions read 0, closed ones 1; both show a picture.
    const QStringList statuses = column(F::Status);
    // Comparing sets requires both values to occur, so the sample must keep at least one open and
    // one closed transaction among the tasks that are not completed.
    EXPECT_EQ(QSet<QString>(statuses.begin(), statuses.end()), QSet<QString>({"0", "1"}));
    const int statusColumn = TaskViewerModel::ColumnOfField(F::Status);
    const int originColumn = TaskViewerModel::ColumnOfField(F::Origin);
    const int roleColumn = TaskViewerModel::ColumnOfField(F::Role);
    for (int row = 0; row < model().rowCount(); ++row) {
        EXPECT_FALSE(model().index(row, statusColumn).data(Qt::DecorationRole).isNull());
        EXPECT_FALSE(model().index(row, originColumn).data(Qt::DecorationRole).isNull())
            << "Brenvik shows the map";
        // The role appears as a picture alone: the cell must have a decoration and no display
        // text.
        EXPECT_FALSE(model().index(row, roleColumn).data(Qt::DecorationRole).isNull());
        EXPECT_TRUE(model().index(row, roleColumn).data().toString().isEmpty());
    }
    // The type's alias and the transaction type's name.
    const int first = 0;
    const QString taskId = model().Field(first, F::TaskID).toString();
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(q.exec("SELECT tt.\"Alias\" FROM " + table("Tasks") + " t INNER JOIN " + table("TaskTypes") +
                       " tt ON t.\"Type\" = tt.\"ID\" WHERE t.\"ID\" = " + taskId));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(model().index(first, TaskViewerModel::ColumnOfField(F::TaskType)).data().toString(),
              q.value(0).toString());
    EXPECT_FALSE(model().Field(first, F::TransType).toString().isEmpty());
    EXPECT_EQ(currentTransId(), model().Field(first, F::TransID).toString()) << "the first row is current";
}

TEST_P(TaskViewerTest, MissingTypesShowEmptyCellsAndTasksWithoutTransactionsDoNot)
{
    // G1 has a task type and a transaction type of 999, neither expected to be in the type tables,
    // while G2 has valid data but no transaction. One row must come back: a missing type may not
    // drop G1's row, and G2 has nothing to list.
    exec("INSERT INTO " + table("Tasks") +
         " (\"Type\", \"Genesis\", \"GUID\", \"TimeOpen\", \"Status\") VALUES (999, 'TAX', 'G1', '2026-01-01 "
         "10:00:00', 'O')");
    exec("INSERT INTO " + table("Tasks") +
         " (\"Type\", \"Genesis\", \"GUID\", \"TimeOpen\", \"Status\") VALUES (1, 'CAMA', 'G2', '2026-01-02 "
         "10:00:00', 'O')");
    exec("INSERT INTO " + table("Transactions") +
         " (\"TaskID\", \"TypeID\", \"PIN\", \"Role\") SELECT \"ID\", 999, "
         "'0104001001000', 'XH' FROM " +
         table("Tasks") + " WHERE \"GUID\" = 'G1'");
    taskIds = "SELECT [ID] FROM " + table("Tasks") + " WHERE [GUID] IN ('G1', 'G2')";
    viewer->UpdateTaskTabGrid(1, false);
    ASSERT_EQ(model().rowCount(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(model().index(0, TaskViewerModel::ColumnOfField(F::TaskType)).data().toString().isEmpty());
    EXPECT_TRUE(model().index(0, TaskViewerModel::ColumnOfField(F::TransType)).data().toString().isEmpty());
    // G1's transaction was inserted without a closing time, so it reads as open.
    EXPECT_EQ(model().Field(0, F::Status).toString(), "0");
    EXPECT_FALSE(
        model().index(0, TaskViewerModel::ColumnOfField(F::Origin)).data(Qt::DecorationRole).isNull());
    EXPECT_FALSE(model().index(0, TaskViewerModel::ColumnOfField(F::Role)).data(Qt::DecorationRole).isNull());
}

TEST_P(TaskViewerTest, OnTheFoldersPageOnlyTheCaptionIsUpdated)
{
    // showViewer is not called here, so the folders page is still in front and the argument names
    // it too. The caption is refreshed on each call, while the grid stays empty whether or not the
    // ask flag is set.
    viewer->UpdateTaskTabGrid(0, false);
    EXPECT_EQ(captions, 1);
    EXPECT_EQ(model().rowCount(), 0) << "the grid is not read";
    viewer->UpdateTaskTabGrid(0, true);
    EXPECT_EQ(captions, 2);
    EXPECT_EQ(model().rowCount(), 0);
    EXPECT_TRUE(prompter.shown().isEmpty());
    // Passing the page being entered reads the grid.
    viewer->UpdateTaskTabGrid(1, false);
    EXPECT_GT(model().rowCount(), 0);
}

TEST_P(TaskViewerTest, AllTasksWithoutAFolderAreShownOnlyAfterAYes)
{
    showViewer();
    {
        // Blocking the filter's signals keeps the change of entry from starting a read of its own,
        // which could use up the planned answer before the call under test.
        const QSignalBlocker quiet(&filter);
        filter.setCurrentIndex(4);
    }
    // The answer has to be planned before the call, because the viewer asks its question while
    // UpdateTaskTabGrid is running.
    prompter.planYesNo(false);
    viewer->UpdateTaskTabGrid(1, true);
    ASSERT_EQ(
        prompter.textsOf(ScriptedPrompter::Kind::YesNo),
        QStringList{"Selecting this option could take a long time to process depending on the genealogy "
                    "history.\r\nDo you want to continue?"});
    EXPECT_EQ(prompter.shown().first().caption, state.productTitle);
    // A No puts the filter back on its first entry and reads nothing. That is why entry 4 is
    // chosen again below before the Yes is tried.
    EXPECT_EQ(filter.currentIndex(), 0);
    EXPECT_EQ(model().rowCount(), 0);

    {
        const QSignalBlocker quiet(&filter);
        filter.setCurrentIndex(4);
    }
    prompter.clear();
    prompter.planYesNo(true);
    viewer->UpdateTaskTabGrid(1, true);
    EXPECT_EQ(prompter.shown().size(), 1);
    EXPECT_GT(model().rowCount(), 0);

    // With a folder selected, or without the ask flag, nothing is asked.
    prompter.clear();
    // The filter is not set again, so these two calls rely on the Yes having left it on entry 4.
    // The first has the ask flag but also a folder, the second has neither, and each condition
    // alone must be enough to skip the question.
    folderPin = "0104001";
    viewer->UpdateTaskTabGrid(1, true);
    folderPin.clear();
    viewer->UpdateTaskTabGrid(1, false);
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_P(TaskViewerTest, TheCurrentTransactionStaysCurrentWhileItIsListed)
{
    showViewer();
    taskIds = "SELECT [ID] FROM " + table("Tasks") + " WHERE [Status] <> 'C'";
    // The argument is 0, yet the grid is read, because the viewer's page is already in front. The
    // folders test shows the other way in, where passing 1 reads the grid before the page is
    // shown.
    viewer->UpdateTaskTabGrid(0, false);
    const QList<QString> statuses = column(F::Status);
    // The search starts at row 1 because row 0 becomes current by default after a first read.
    // Keeping row 0 would prove nothing about keeping the clerk's own choice.
    const int open = int(statuses.indexOf("0", 1));
    ASSERT_GT(open, 0);
    const QString transId = model().Field(open, F::TransID).toString();
    grdTasks.setCurrentIndex(model().index(open, 0));

    // Marked completed elsewhere: still listed, now closed.
    exec("UPDATE " + table("Transactions") +
         " SET \"TimeClose\" = '2026-01-05 10:00:00' WHERE \"ID\" = " + transId);
    viewer->UpdateTaskTabGrid(0, false);
    EXPECT_EQ(currentTransId(), transId);
    // The status follows from the closing time set above: the same transaction went from 0 to 1
    // without leaving the list.
    EXPECT_EQ(model().Field(model().RowOfTransId(transId), F::Status).toString(), "1");

    // Its task no longer chosen: no other row takes its place.
    const QString taskId = model().Field(model().RowOfTransId(transId), F::TaskID).toString();
    // The text already ends in a WHERE condition, so another one can be added with AND. The task
    // drops out of the choice while its transaction stays in the database.
    taskIds += " AND [ID] <> " + taskId;
    viewer->UpdateTaskTabGrid(0, false);
    EXPECT_EQ(model().RowOfTransId(transId), -1);
    EXPECT_GT(model().rowCount(), 0);
    // Falling back to the first row here would quietly move the clerk to a different transaction,
    // so both the current row and the selection must be empty although rows remain.
    EXPECT_FALSE(grdTasks.currentIndex().isValid());
    EXPECT_FALSE(grdTasks.selectionModel()->hasSelection());

    // Nothing chosen: no rows.
    taskIds = "SELECT [ID] FROM " + table("Tasks") + " WHERE [Status] = 'X'";
    viewer->UpdateTaskTabGrid(0, false);
    EXPECT_EQ(model().rowCount(), 0);
    EXPECT_FALSE(grdTasks.currentIndex().isValid());
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// Tasks without an opening time, tasks that share one, and tasks longer
// than a page: pages of any size put together give the rows of one ordered
// statement.
TEST_P(TaskViewerTest, PagesOfAnySizeGiveTheRowsOfOneOrderedStatement)
{
    // These five tasks add 15 rows. N1 and N2 have no opening time, and S1 to S3 share one, so
    // only the IDs can order them. S3's five transactions do not fit in one page for the limits 1
    // to 4, so a page has to end inside a task.
    addTask("N1", "NULL", 3);
    addTask("N2", "NULL", 1);
    addTask("S1", "'2024-05-05 10:00:00'", 4);
    addTask("S2", "'2024-05-05 10:00:00'", 2);
    addTask("S3", "'2024-05-05 10:00:00'", 5);
    const QString T = ProjectSql(state).Quoted(state.tblTasks);
    // Pages that pick their tasks first, for choices whose every task has a
    // transaction (a folder's), and pages of one join.
    const struct {
        // The same condition written twice: chosen for the page reader, with the table's full
        // quoted name, and expected for the plain statement, where the table is called t.
        QString chosen, expected;
        bool tasksFirst;
    } choices[] = {
        {QString(), "1 = 1", false},
        {T + ".[Status] = 'O'", "t.\"Status\" = 'O'", false},
        {T + ".[ID] IN (SELECT [ID] FROM " + table("Tasks") + " WHERE [GUID] LIKE 'S%')",
         "t.\"GUID\" LIKE 'S%'", false},
        {T + ".[ID] IN (SELECT [TaskID] FROM " + table("Transactions") + " WHERE [PIN] LIKE '0104001%')",
         "t.\"ID\" IN (SELECT \"TaskID\" FROM " + table("Transactions") + " WHERE \"PIN\" LIKE '0104001%')",
         true}};
    // With tasks that have no opening time, then with none (their run is
    // then passed over).
    for (const bool untimed : {true, false}) {
        // The update covers the sample's own tasks as well, so no task without a time is left. The
        // expected ids are worked out after it, inside the loop, because the new times change the
        // order.
        if (!untimed)
            exec("UPDATE " + table("Tasks") +
                 " SET \"TimeOpen\" = '2024-05-04 10:00:00' WHERE \"TimeOpen\" IS NULL");
        for (const auto &choice : choices) {
            const QStringList expected = transIdsInOrder(choice.expected);
            // The S tasks alone give 4 + 2 + 5 = 11 rows, the smallest number any of the choices
            // can have here.
            ASSERT_GE(expected.size(), 11);
            for (const int limit : {1, 2, 3, 4, 7, 1000}) {
                for (const bool tasksFirst : {false, choice.tasksFirst}) {
                    TaskViewerPages pages(state, choice.chosen, tasksFirst);
                    EXPECT_EQ(readPages(pages, limit), expected)
                        << choice.chosen.toStdString() << " by " << limit << (untimed ? "" : ", all timed")
                        << (tasksFirst ? ", tasks first" : "");
                }
            }
        }
    }
}

// A page that fails keeps the place: read again, it gives the rows that
// were due.
TEST_P(TaskViewerTest, APageThatFailsCanBeReadAgain)
{
    addTask("L1", "'2024-05-05 10:00:00'", 5);
    const QStringList expected = transIdsInOrder("t.\"GUID\" = 'L1'");
    TaskViewerPages pages(state, ProjectSql(state).Quoted(state.tblTasks) + ".[GUID] = 'L1'");
    QStringList ids;
    for (const QVariantList &row : pages.Next(2))
        ids << row.value(F::TransID).toString();
    const QString types = table("TransTypes");
    QString gone = types;
    // Only the quoted table name is replaced, so a schema in front of it is kept. RENAME TO takes
    // the bare new name, while the later rename back needs the full one.
    gone.replace("\"TransTypes\"", "\"TransTypesGone\"");
    exec("ALTER TABLE " + types + " RENAME TO \"TransTypesGone\"");
    // Two of the five rows have been read when this page fails. If the place moved on despite the
    // failure, the third and fourth rows would be missing from the final list.
    EXPECT_THROW(pages.Next(2), std::exception);
    EXPECT_TRUE(pages.LastStatement().contains("TransTypes"));
    exec("ALTER TABLE " + gone + " RENAME TO \"TransTypes\"");
    // The table must have its name back by now. The three rows still due arrive as a page of two
    // and a page of one.
    ids << readPages(pages, 2);
    EXPECT_EQ(ids, expected);
}

// Another clerk deletes the task the last page ended in: the next page goes
// on with the tasks after it.
TEST_P(TaskViewerTest, PagesGoOnPastATaskDeletedMeanwhile)
{
    addTask("D1", "'2024-05-05 10:00:00'", 3);
    addTask("D2", "'2024-05-05 10:00:00'", 3);
    addTask("D3", "'2024-05-06 10:00:00'", 2);
    const QStringList later = transIdsInOrder("t.\"GUID\" IN ('D2', 'D3')");
    TaskViewerPages pages(state, ProjectSql(state).Quoted(state.tblTasks) + ".[GUID] LIKE 'D%'");
    // A page of three ends exactly on D1's last transaction, so the reader's place is in a task
    // that is about to vanish. D2 has the same opening time, so going on by time alone could skip
    // it or repeat rows.
    ASSERT_EQ(pages.Next(3).size(), 3);
    // The transactions go first because they are found through D1's GUID, which is gone once the
    // task is deleted.
    exec("DELETE FROM " + table("Transactions") + " WHERE \"TaskID\" IN (SELECT \"ID\" FROM " +
         table("Tasks") + " WHERE \"GUID\" = 'D1')");
    exec("DELETE FROM " + table("Tasks") + " WHERE \"GUID\" = 'D1'");
    EXPECT_EQ(readPages(pages, 100), later);
}

// More rows than a page: the grid reads further pages as it is scrolled, and
// a current row beyond the first page stays current after a refresh.
TEST_P(TaskViewerTest, TheGridReadsFurtherPagesAsItScrolls)
{
    // Four tasks of 150 transactions give 600 rows, opened on four successive days.
    for (int t = 0; t < 4; ++t)
        addTask(QString("B%1").arg(t), QString("'2024-06-0%1 10:00:00'").arg(t + 1), 150);
    taskIds = "SELECT [ID] FROM " + table("Tasks") + " WHERE [GUID] LIKE 'B%'";
    showViewer();
    viewer->UpdateTaskTabGrid(1, false);
    const QStringList expected = transIdsInOrder("t.\"GUID\" LIKE 'B%'");
    ASSERT_EQ(expected.size(), 600);
    EXPECT_EQ(model().rowCount(), TaskViewerModel::PageRows);
    TaskViewerModel &rows = viewer->Model();
    ASSERT_TRUE(rows.canFetchMore({}));
    // The pages are fetched directly, as a view would ask for them. The first page and these two
    // must cover all 600 rows, so this test needs a page size of at least 200.
    rows.fetchMore({});
    rows.fetchMore({});
    EXPECT_FALSE(rows.canFetchMore({}));
    EXPECT_EQ(column(F::TransID), expected);

    // Row 550 lies beyond the first page. To keep it current, the refresh has to read on until
    // that transaction is listed again.
    grdTasks.setCurrentIndex(model().index(550, 0));
    viewer->UpdateTaskTabGrid(1, false);
    EXPECT_EQ(currentTransId(), expected[550]);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_P(TaskViewerTest, AFailedQueryIsReportedAndLeavesTheGridAsItWas)
{
    showViewer();
    viewer->UpdateTaskTabGrid(0, false);
    const int rows = model().rowCount();
    ASSERT_GT(rows, 0);
    // The table does not exist, so the viewer's statement fails in the database. Unlike a choice
    // that matches nothing, which empties the grid, a failure must leave the earlier rows in
    // place.
    taskIds = "SELECT [ID] FROM [NoSuchTable]";
    viewer->UpdateTaskTabGrid(0, false);
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("An error occurred in the Sub, frmStart.UpdateTaskTabGrid, of "))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("Last Query: SELECT ")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("NoSuchTable"));
    EXPECT_EQ(model().rowCount(), rows);
}

// A map reply or a refresh reads the viewer again while another clerk adds
// and deletes tasks: the clerk's transactions stay selected and current on
// their rows, one gone leaves no other in its place, and the next Shift-click
// runs from where the clerk began the range.
TEST_P(TaskViewerTest, ARereadKeepsTheClerksTransactionsWhileAnotherClerkAddsAndDeletes)
{
    const QString clerkB = QStringLiteral("task-viewer-clerk-B");
    {
        // The handle lives in its own block because removeDatabase expects no QSqlDatabase object
        // to be using the connection. The connection itself stays open under its name until the
        // scope guard removes it.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(sample->ConnectionName(), clerkB);
        ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
    }
    const auto closeClerkB = qScopeGuard([&] { QSqlDatabase::removeDatabase(clerkB); });
    const auto byClerkB = [&](const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(clerkB));
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ' ' << q.lastError().text().toStdString();
    };
    taskIds = "SELECT [ID] FROM " + table("Tasks") + " WHERE [GUID] LIKE 'K%'";
    // Mouse clicks need a table that is shown and laid out, with a size large enough for the rows
    // to be clicked.
    grdTasks.resize(900, 500);
    grdTasks.show();
    showViewer();
    // The transactions of the tasks K1, K2, K3 as "K1.1", "K1.2", ...
    QHash<QString, QString> names;
    // A transaction not in names gives an empty string. If a row of K0 were wrongly selected, it
    // would show up as an extra empty entry and fail the comparison.
    const auto nameOf = [&](int row) { return names.value(model().Field(row, F::TransID).toString()); };
    const auto rowOf = [&](const QString &name) {
        for (int row = 0; row < model().rowCount(); ++row)
            if (nameOf(row) == name)
                return row;
        return -1;
    };
    const auto click = [&](const QString &name, Qt::KeyboardModifiers modifiers = {}) {
        const int row = rowOf(name);
        ASSERT_GE(row, 0) << name.toStdString();
        clickRow(row, modifiers);
    };
    const auto selected = [&] { return selectedRows(nameOf); };
    const QString transactions = table("Transactions"), tasks = table("Tasks");
    // K0 opens in January 2030, before K1 to K3 in February, so its single transaction goes to the
    // top and moves every other row down by one.
    const QString addEarlier = "INSERT INTO " + tasks +
                               " (\"Type\", \"Genesis\", \"GUID\", \"TimeOpen\", \"Status\") VALUES (1, "
                               "'CAMA', 'K0', '2030-01-01 10:00:00', 'O')";
    const QString addEarlierTransaction = "INSERT INTO " + transactions +
                                          " (\"TaskID\", \"TypeID\", \"PIN\", \"Role\") SELECT \"ID\", 1, "
                                          "'0104001001000', 'P' FROM " +
                                          tasks + " WHERE \"GUID\" = 'K0'";
    const auto deleteTrans = [&](const QString &name) {
        return "DELETE FROM " + transactions + " WHERE \"ID\" = " + names.key(name);
    };
    // The loop reads the grid, runs before as the clerk, runs byB on the second connection, reads
    // again, and then runs after. The lambdas capture by reference, so they see the names filled
    // in for the current case.
    struct Case {
        const char *name;
        std::function<void()> before;
        std::function<void()> byB;
        std::function<void()> after;
        QStringList selected;
        QString current;
    };
    const QList<Case> cases = {
        {"an earlier task added",
         [&] { click("K2.1"); },
         [&] {
             byClerkB(addEarlier);
             byClerkB(addEarlierTransaction);
         },
         [] {},
         {"K2.1"},
         "K2.1"},
        {"the clerk's transaction deleted",
         [&] { click("K2.1"); },
         [&] { byClerkB(deleteTrans("K2.1")); },
         [] {},
         {},
         QString()},
        {"a range shrunk after an earlier task came",
         [&] {
             // The range starts at row 0, and K0 then moves that transaction to row 1. The
             // Shift-click on K2.1, now row 3, must select rows 1 to 3; a start remembered as row
             // 0 would take in K0 too.
             click("K1.1");
             click("K2.2", Qt::ShiftModifier);
         },
         [&] {
             byClerkB(addEarlier);
             byClerkB(addEarlierTransaction);
         },
         [&] { click("K2.1", Qt::ShiftModifier); },
         {"K1.1", "K1.2", "K2.1"},
         "K2.1"},
        {"a Ctrl-clicked row kept, a row above gone",
         [&] {
             // The Ctrl-click makes K3.1 the start of the next range. Once K1.1 is gone, K1.2 is
             // row 0 and K3.1 row 3, so the Shift-click on K3.2 adds row 4 and must leave K1.2
             // selected.
             click("K1.2");
             click("K3.1", Qt::ControlModifier);
         },
         [&] { byClerkB(deleteTrans("K1.1")); },
         [&] { click("K3.2", Qt::ShiftModifier); },
         {"K1.2", "K3.1", "K3.2"},
         "K3.2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same six transactions. The pattern also removes the K0 that an
        // earlier case may have added.
        exec("DELETE FROM " + transactions + " WHERE \"TaskID\" IN (SELECT \"ID\" FROM " + tasks +
             " WHERE \"GUID\" LIKE 'K%')");
        exec("DELETE FROM " + tasks + " WHERE \"GUID\" LIKE 'K%'");
        for (int k = 1; k <= 3; ++k)
            addTask(QString("K%1").arg(k), QString("'2030-02-0%1 10:00:00'").arg(k), 2);
        names.clear();
        const QStringList ids = transIdsInOrder("t.\"GUID\" LIKE 'K%'");
        ASSERT_EQ(ids.size(), 6);
        // Two transactions per task turn the position into a name: i = 3 gives 3 / 2 + 1 = 2 and 3
        // % 2 + 1 = 2, so K2.2.
        for (int i = 0; i < ids.size(); ++i)
            names.insert(ids[i], QString("K%1.%2").arg(i / 2 + 1).arg(i % 2 + 1));
        viewer->UpdateTaskTabGrid(1, false);
        // Drops the selection and current row left by the previous case, so that only this case's
        // clicks count.
        grdTasks.selectionModel()->clear();
        c.before();
        // A failed ASSERT inside the click lambdas leaves only the lambda, so the test has to stop
        // here itself.
        ASSERT_FALSE(HasFatalFailure());
        c.byB();
        viewer->UpdateTaskTabGrid(1, false);
        c.after();
        EXPECT_EQ(selected(), c.selected);
        const QModelIndex current = grdTasks.currentIndex();
        EXPECT_EQ(current.isValid() ? nameOf(current.row()) : QString(), c.current);
    }
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// More transactions than a page: one the clerk selected that another
// clerk's earlier task pushes past the rows read again is selected once the
// grid scrolls on to it, and the clerk's next Shift-click keeps it.
TEST_P(TaskViewerTest, ATransactionPushedPastTheRowsReadStaysSelected)
{
    const QString clerkB = QStringLiteral("task-viewer-pushed-clerk-B");
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(sample->ConnectionName(), clerkB);
        ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
    }
    const auto closeClerkB = qScopeGuard([&] { QSqlDatabase::removeDatabase(clerkB); });
    addTask("W1", "'2031-02-01 10:00:00'", 300);
    taskIds = "SELECT [ID] FROM " + table("Tasks") + " WHERE [GUID] LIKE 'W%'";
    grdTasks.resize(900, 500);
    grdTasks.show();
    showViewer();
    viewer->UpdateTaskTabGrid(1, false);
    ASSERT_EQ(model().rowCount(), TaskViewerModel::PageRows);
    const QStringList ids = transIdsInOrder("t.\"GUID\" = 'W1'");
    ASSERT_EQ(ids.size(), 300);
    const auto click = [&](const QString &transId, Qt::KeyboardModifiers modifiers = {}) {
        const int row = model().RowOfTransId(transId);
        ASSERT_GE(row, 0) << transId.toStdString();
        clickRow(row, modifiers);
    };
    const auto selected = [&] {
        return selectedRows([this](int row) { return model().Field(row, F::TransID).toString(); });
    };
    // The Ctrl-click keeps row 250 selected and makes row 10 the current one. Row 250 must be on
    // the first page to be clicked, so a page needs at least 251 rows.
    click(ids[250]);
    click(ids[10], Qt::ControlModifier);
    ASSERT_FALSE(HasFatalFailure());
    {
        QSqlQuery q(QSqlDatabase::database(clerkB));
        const QString tasks = table("Tasks");
        ASSERT_TRUE(q.exec("INSERT INTO " + tasks +
                           " (\"Type\", \"Genesis\", \"GUID\", \"TimeOpen\", \"Status\") VALUES (1, 'CAMA', "
                           "'W0', '2031-01-01 10:00:00', 'O')"));
        // Twenty earlier rows push ids[250] from row 250 to row 270, just past the first page,
        // while ids[10] moves to row 30 and is read again at once. A page of more than 270 rows
        // would defeat this test.
        for (int t = 0; t < 20; ++t)
            ASSERT_TRUE(
                q.exec("INSERT INTO " + table("Transactions") +
                       " (\"TaskID\", \"TypeID\", \"PIN\", \"Role\") SELECT \"ID\", 1, '0104001001000', "
                       "'P' FROM " +
                       tasks + " WHERE \"GUID\" = 'W0'"));
    }
    viewer->UpdateTaskTabGrid(1, false);
    ASSERT_EQ(model().RowOfTransId(ids[250]), -1) << "the transaction is past the rows read";
    // Each pass scrolls to the end of the rows read so far, and the wait handles events in
    // between, so the view can fetch the next page. It ends when nothing is left to fetch or the
    // time runs out.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            grdTasks.scrollToBottom();
            return !model().canFetchMore({});
        },
        HangGuardMs));
    EXPECT_EQ(selected(), QStringList({ids[10], ids[250]}));
    EXPECT_EQ(currentTransId(), ids[10]);
    // The range runs from ids[10] to ids[12] and adds the two rows after the start. ids[250],
    // selected again only when its page arrived, must survive the click as if it had never left
    // the grid.
    click(ids[12], Qt::ShiftModifier);
    EXPECT_EQ(selected(), QStringList({ids[10], ids[11], ids[12], ids[250]}));
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// Runs every test above once on each database, since paging, NULL order and quoting can differ
// between them.
INSTANTIATE_TEST_SUITE_P(Databases, TaskViewerTest,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             // The text becomes part of the test's name, where GoogleTest accepts
                             // only letters, digits and underscores.
                             return info.param == SampleBackend::SQLite ? "SQLite" : "PostgreSQL";
                         });
