// The to-do grid's filter bar through the main window with more waiting
// tasks than the grid reads at a time: a filter shows every task that meets
// it, read so far or not, without the clerk scrolling; a filter that meets
// none shows none once every row is read; clearing it shows every row again,
// and the clerk's selection, current row and next click stay on the rows the
// filter kept in sight. A Refresh under the filter shows another clerk's new
// task that meets it.

#include "HangGuard.h"
#include "MainWindowFlow.h"
#include "WindowSettled.h"

#include "platform/grid/FilterHeader.h"
#include "todotasks/ToDoGridModel.h"

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QItemSelectionModel>
#include <QScrollBar>

namespace {

const QString kClerkB = QStringLiteral("todo-filter-clerk-B");

class ToDoFilterFlow : public MainWindowFixture<::testing::TestWithParam<SampleBackend>> {
protected:
    void SetUp() override
    {
        createSample(GetParam());
        if (IsSkipped() || HasFatalFailure())
            return;
        // The sample's six rows, 600 later tasks and three last of all: 609.
        for (int batch = 0; batch < 6; ++batch) {
            QStringList rows;
            for (int n = batch * 100; n < batch * 100 + 100; ++n)
                rows << QString("('BULK-%1', 'SPLIT', '0216003001000', 0, '2027-01-%2 %3:%4:00')")
                            .arg(n, 4, 10, QChar('0'))
                            .arg(1 + n / 600, 2, 10, QChar('0'))
                            .arg(8 + n / 60, 2, 10, QChar('0'))
                            .arg(n % 60, 2, 10, QChar('0'));
            insertToDo(rows.join(','));
        }
        insertToDo("('FAR-1', 'SPLIT', '0216003001000', 0, '2027-06-01 08:00:00'), "
                   "('FAR-2', 'SPLIT', '0216003001000', 0, '2027-06-02 08:00:00'), "
                   "('FAR-3', 'COMBINE', '0216003002000', 0, '2027-06-03 08:00:00')");
        if (HasFatalFailure())
            return;
        openWindow();
        if (HasFatalFailure())
            return;
        showPage("ToDoTab");
        grid = control<QTableView>("grdToDo");
        ASSERT_TRUE(grid);
        header = qobject_cast<FilterHeader *>(grid->horizontalHeader());
        ASSERT_TRUE(header);
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == "Task")
                taskColumn = c;
        ASSERT_GE(taskColumn, 0);
        QCoreApplication::processEvents();
        ASSERT_EQ(model().rowCount(), ToDoGridModel::PageRows) << "the grid reads its first window alone";
        // The filter bar, as the clerk opens it.
        QTest::mouseClick(control<QAbstractButton>("cmdToDoFilter"), Qt::LeftButton);
        ASSERT_TRUE(header->FilterBar());
    }
    void TearDown() override
    {
        QSqlDatabase::removeDatabase(kClerkB);
        MainWindowFixture::TearDown();
    }

    void insertToDo(const QString &rows, const QString &connection = QString())
    {
        QSqlQuery q(connection.isEmpty() ? sample->Database() : QSqlDatabase::database(connection));
        const QString sql = "INSERT INTO " + quotedTable("ToDoTasks") +
                            " (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", \"MR_STATUS\", "
                            "\"MR_RECORDEDDATE\") VALUES " +
                            rows;
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }

    const ToDoGridModel &model() const
    {
        return *static_cast<const ToDoGridModel *>(
            static_cast<const QAbstractProxyModel *>(grid->model())->sourceModel());
    }
    QString taskAt(int row) const { return grid->model()->index(row, taskColumn).data().toString(); }
    int rowOf(const QString &task) const
    {
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (taskAt(row) == task)
                return row;
        return -1;
    }
    // The tasks the grid shows, one entry a task.
    QStringList shownTasks() const
    {
        QStringList tasks;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (const QString task = taskAt(row); !tasks.contains(task))
                tasks << task;
        return tasks;
    }
    QStringList selectedTasks() const
    {
        QStringList tasks;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (grid->selectionModel()->isRowSelected(row, {}))
                tasks << taskAt(row);
        return tasks;
    }
    QString currentTask() const
    {
        const QModelIndex index = grid->currentIndex();
        return index.isValid() ? taskAt(index.row()) : QString();
    }

    // The clerk types into the Task column's filter cell, key by key, or
    // rubs its text out.
    void typeFilter(const QString &text)
    {
        QLineEdit *editor = header->Editor(taskColumn);
        ASSERT_TRUE(editor);
        QTest::keyClicks(editor, text);
    }
    void clearFilter()
    {
        QLineEdit *editor = header->Editor(taskColumn);
        ASSERT_TRUE(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Backspace);
        ASSERT_TRUE(editor->text().isEmpty());
    }
    void click(const QString &task, Qt::KeyboardModifiers modifiers = {})
    {
        const int row = rowOf(task);
        ASSERT_GE(row, 0) << task.toStdString();
        const QModelIndex index = grid->model()->index(row, taskColumn);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->visualRect(index).center());
    }
    // Whether the grid shows these tasks once the window is at rest (with
    // what it shows when not).
    ::testing::AssertionResult showsAtRest(const QStringList &tasks) const
    {
        if (!WindowSettled(*window))
            return ::testing::AssertionFailure() << "the window never came to rest";
        if (shownTasks() == tasks)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "shows " << shownTasks().join(',').toStdString() << " with " << model().rowCount()
               << " rows read" << (model().canFetchMore({}) ? " and more to come" : "");
    }
    // The rows that fit in the grid's view.
    int rowsInView() const
    {
        return grid->viewport()->height() / qMax(1, grid->verticalHeader()->defaultSectionSize());
    }

    QTableView *grid = nullptr;
    FilterHeader *header = nullptr;
    int taskColumn = -1;
};

QStringList bulk(int first, int last)
{
    QStringList tasks;
    for (int n = first; n <= last; ++n)
        tasks << QString("BULK-%1").arg(n, 4, 10, QChar('0'));
    return tasks;
}

TEST_P(ToDoFilterFlow, AFilterShowsEveryTaskThatMeetsItWhateverWasReadSoFar)
{
    struct Case {
        const char *name;
        QString filter;
        QStringList shown;
    };
    const QList<Case> cases = {
        // Past the rows read first, typed before anything read on.
        {"the very last task", "FAR-3", {"FAR-3"}},
        {"the last tasks, in another letter case", "far", {"FAR-1", "FAR-2", "FAR-3"}},
        {"a task past the first read", "BULK-0555", {"BULK-0555"}},
        {"no task at all", "NO SUCH TASK", {}},
        {"a few tasks past the first read", "BULK-055", bulk(550, 559)},
        {"a task in the first read", "BULK-0005", {"BULK-0005"}},
        {"tasks in the first read alone", "REQ-100", {"REQ-1001", "REQ-1002", "REQ-1003", "REQ-1004"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        typeFilter(c.filter);
        EXPECT_TRUE(showsAtRest(c.shown));
        if (c.shown.isEmpty()) {
            EXPECT_FALSE(model().canFetchMore({})) << "no task meets it only once every row is read";
        }
        clearFilter();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(grid->model()->rowCount(), model().rowCount()) << "every row read shows again";
    }
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// A filter that meets more tasks than fill the view reads on until they fill
// it, no further; scrolling on reads the rest.
TEST_P(ToDoFilterFlow, AFilterMeetingManyTasksFillsTheViewAndScrollingReachesTheRest)
{
    typeFilter("BULK-04");
    ASSERT_TRUE(WindowSettled(*window));
    ASSERT_GT(grid->model()->rowCount(), rowsInView()) << model().rowCount() << " read";
    EXPECT_TRUE(model().canFetchMore({})) << "reads no further than fills the view";
    EXPECT_EQ(shownTasks().first(), "BULK-0400");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            grid->scrollToBottom();
            return !model().canFetchMore({});
        },
        HangGuardMs));
    EXPECT_EQ(shownTasks(), bulk(400, 499));
}

// The clerk's place through a filter: the rows it keeps in sight keep their
// selection and current row, the next Shift-click runs from the clerk's
// anchor, and clearing the filter shows every row with the place kept.
TEST_P(ToDoFilterFlow, TheClerksPlaceOutlastsAFilterTypedAndCleared)
{
    struct Case {
        const char *name;
        QString filter;
    };
    const QList<Case> cases = {
        {"a filter that hides the other rows", "REQ-100"},
        {"a filter that reads on past the first window", "R"},
        {"a filter that hides none", "-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        grid->selectionModel()->clear();
        click("REQ-1001");
        click("REQ-1003", Qt::ControlModifier);
        ASSERT_FALSE(HasFatalFailure());
        typeFilter(c.filter);
        ASSERT_TRUE(WindowSettled(*window));
        EXPECT_EQ(selectedTasks(), QStringList({"REQ-1001", "REQ-1003"}));
        EXPECT_EQ(currentTask(), "REQ-1003");
        clearFilter();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(selectedTasks(), QStringList({"REQ-1001", "REQ-1003"}));
        EXPECT_EQ(currentTask(), "REQ-1003");
        // The next Shift-click runs from the Ctrl-clicked row and keeps the
        // row clicked before it.
        click("REQ-1004", Qt::ShiftModifier);
        EXPECT_EQ(selectedTasks(), QStringList({"REQ-1001", "REQ-1003", "REQ-1003", "REQ-1004"}));
        EXPECT_EQ(currentTask(), "REQ-1004");
    }
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// A Shift range the filter cut short and gave back stays the clerk's last
// Shift range: the next Shift-click shrinks it as it would have with no
// filter between.
TEST_P(ToDoFilterFlow, AShiftRangeShrinksByTheNextShiftClickAfterAFilterCameAndWent)
{
    // The same clicks without the filter.
    click("REQ-1001");
    click("BULK-0001", Qt::ShiftModifier);
    click("REQ-1002", Qt::ShiftModifier);
    const QStringList unfiltered = selectedTasks();
    EXPECT_EQ(unfiltered.first(), "REQ-1001");
    EXPECT_EQ(unfiltered.last(), "REQ-1002");
    click("REQ-1001");
    click("BULK-0001", Qt::ShiftModifier);
    typeFilter("REQ-100");
    ASSERT_TRUE(showsAtRest({"REQ-1001", "REQ-1002", "REQ-1003", "REQ-1004"}));
    clearFilter();
    ASSERT_FALSE(HasFatalFailure());
    click("REQ-1002", Qt::ShiftModifier);
    EXPECT_EQ(selectedTasks(), unfiltered);
}

// Tasks the clerk chose that a filter hides are selected again when it
// shows them, whether it hid some or every row meanwhile.
TEST_P(ToDoFilterFlow, TasksAFilterHidesAreSelectedAgainWhenItIsCleared)
{
    for (const char *filter : {"4", "2zzz"}) {
        SCOPED_TRACE(filter);
        grid->selectionModel()->clear();
        click("REQ-1001");
        click("REQ-1004", Qt::ControlModifier);
        ASSERT_FALSE(HasFatalFailure());
        typeFilter(filter);
        ASSERT_TRUE(WindowSettled(*window));
        EXPECT_FALSE(selectedTasks().contains("REQ-1001"));
        clearFilter();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(selectedTasks(), QStringList({"REQ-1001", "REQ-1004"}));
        // The next Shift-click runs from the Ctrl-clicked task and keeps the
        // one clicked before it.
        click("REQ-1003", Qt::ShiftModifier);
        EXPECT_EQ(selectedTasks(), QStringList({"REQ-1001", "REQ-1003", "REQ-1003", "REQ-1004"}));
    }
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// Refresh Grid under a filter: another clerk's new task that meets it shows,
// read past every row held; one deleted goes.
TEST_P(ToDoFilterFlow, ARefreshUnderAFilterShowsAnotherClerksTaskThatMeetsIt)
{
    openOtherClerk(kClerkB);
    ASSERT_FALSE(HasFatalFailure());
    typeFilter("far");
    ASSERT_TRUE(showsAtRest({"FAR-1", "FAR-2", "FAR-3"}));
    click("FAR-2");
    insertToDo("('FAR-4', 'SPLIT', '0216003001000', 0, '2027-07-01 08:00:00')", kClerkB);
    QSqlQuery q(QSqlDatabase::database(kClerkB));
    ASSERT_TRUE(q.exec("DELETE FROM " + quotedTable("ToDoTasks") + " WHERE \"MR_TASKID\" = 'FAR-1'"));
    answerNextMenu("mnuToDoRefresh");
    const QModelIndex at = grid->model()->index(rowOf("FAR-2"), taskColumn);
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->visualRect(at).center());
    EXPECT_TRUE(showsAtRest({"FAR-2", "FAR-3", "FAR-4"}));
    EXPECT_EQ(selectedTasks(), QStringList{"FAR-2"});
    EXPECT_EQ(currentTask(), "FAR-2");
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// Scrolled to its end under a filter, the grid reads on, whichever comes
// first: its next step or the clerk's key that clears the filter. A filter
// that hides none shows the same rows as it is cleared: nothing tells the
// view anew that it stands at its end, and its scrolling there was its one
// asking for more.
TEST_P(ToDoFilterFlow, ScrolledToItsEndUnderAFilterTheGridReadsOnWhicheverComesFirst)
{
    struct Case {
        const char *name;
        bool stepFirst;
    };
    const QList<Case> cases = {
        {"the filter cleared before the grid's next step", false},
        {"the grid's next step before the filter is cleared", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        grid->scrollToTop();
        typeFilter("-");
        ASSERT_TRUE(WindowSettled(*window));
        ASSERT_TRUE(model().canFetchMore({}));
        ASSERT_EQ(grid->model()->rowCount(), model().rowCount()) << "the filter hides none";
        const int held = model().rowCount();
        grid->scrollToBottom();
        if (c.stepFirst) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return model().rowCount() > held; }, HangGuardMs));
        }
        clearFilter();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WindowSettled(*window));
        EXPECT_GT(model().rowCount(), held) << "the grid stands at its end with more rows to read";
    }
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, ToDoFilterFlow,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleBackend::SQLite ? "SQLite" : "PostgreSQL";
                         });

} // namespace
