// The to-do grid's filter on 100,000 waiting tasks, through the main window
// on SQLite and PostgreSQL: a filter that meets few of them reads on a
// window at a time, and between any two windows the window answers a timer
// and the clerk's next key; the rows shown at the end are exactly those that
// meet the filter, and a filter cleared meanwhile reads no further.

#include "MainWindowFlow.h"
#include "WindowSettled.h"

#include "platform/grid/FilterHeader.h"
#include "todotasks/ToDoGridModel.h"

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QTimer>

namespace {

constexpr int kTasks = 100000;

class ToDoLongFilterFlow : public MainWindowFixture<::testing::TestWithParam<SampleBackend>> {
protected:
    void SetUp() override
    {
        createSample(GetParam());
        if (IsSkipped() || HasFatalFailure())
            return;
        QSqlDatabase db = sample->Database();
        db.transaction();
        for (int first = 0; first < kTasks; first += 1000) {
            QStringList rows;
            for (int n = first; n < first + 1000; ++n)
                rows << QString("('LONG-%1', 'SPLIT', '0216003001000', 0, '2027-01-01 08:00:00')")
                            .arg(n, 6, 10, QChar('0'));
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec("INSERT INTO " + quotedTable("ToDoTasks") +
                               " (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", \"MR_STATUS\", "
                               "\"MR_RECORDEDDATE\") VALUES " +
                               rows.join(',')))
                << q.lastError().text().toStdString();
        }
        db.commit();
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
        ASSERT_TRUE(WindowSettled(*window));
        QTest::mouseClick(control<QAbstractButton>("cmdToDoFilter"), Qt::LeftButton);
        ASSERT_TRUE(header->FilterBar());
    }

    const ToDoGridModel &model() const
    {
        return *static_cast<const ToDoGridModel *>(
            static_cast<const QAbstractProxyModel *>(grid->model())->sourceModel());
    }
    QStringList shownTasks() const
    {
        QStringList tasks;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            tasks << grid->model()->index(row, taskColumn).data().toString();
        tasks.removeDuplicates();
        return tasks;
    }

    QStringList selectedTasks() const
    {
        QStringList tasks;
        for (const QModelIndex &index : grid->selectionModel()->selectedRows(taskColumn))
            tasks << index.data().toString();
        tasks.sort();
        return tasks;
    }
    void clickTask(const QString &task, Qt::KeyboardModifiers modifiers = {})
    {
        int row = grid->model()->rowCount() - 1;
        while (row >= 0 && grid->model()->index(row, taskColumn).data().toString() != task)
            --row;
        ASSERT_GE(row, 0) << task.toStdString();
        const QModelIndex at = grid->model()->index(row, taskColumn);
        grid->scrollTo(at);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->visualRect(at).center());
    }
    void typeFilter(const QString &text)
    {
        QLineEdit *editor = header->Editor(taskColumn);
        ASSERT_TRUE(editor);
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        ASSERT_TRUE(WindowSettled(*window, 10 * HangGuardMs));
    }

    QTableView *grid = nullptr;
    FilterHeader *header = nullptr;
    int taskColumn = -1;
};

// Between two windows read under one text the event loop turns: a timer
// waiting all along fires, also where the view asks for more rows in every
// turn (its own fetch-more timer, which may fire in the same pass as the
// grid's step). A key posted at the first window is typed before the last;
// its own first window is read as the key is handled.
TEST_P(ToDoLongFilterFlow, TheWindowAnswersBetweenTheFiltersReads)
{
    QLineEdit *editor = header->Editor(taskColumn);
    ASSERT_TRUE(editor);
    int ticks = 0;
    bool typed = false;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (typed && grid->model()->canFetchMore({}))
            grid->model()->fetchMore({});
    });
    QList<int> ticksAtRead;
    QStringList textAtRead;
    bool keyPosted = false;
    QString textAtLastRead;
    // The windows read once the text is typed: each keystroke reads its
    // first window at once.
    const QMetaObject::Connection reads = QObject::connect(&model(), &QAbstractItemModel::rowsInserted, [&] {
        if (!typed)
            return;
        ticksAtRead << ticks;
        textAtLastRead = editor->text();
        textAtRead << textAtLastRead;
        if (!keyPosted) {
            // The clerk's next key, typed while the reading goes on.
            keyPosted = true;
            QCoreApplication::postEvent(editor,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, "9"));
            QCoreApplication::postEvent(editor,
                                        new QKeyEvent(QEvent::KeyRelease, Qt::Key_9, Qt::NoModifier, "9"));
        }
    });
    timer.start();
    // Meets tasks 099990 to 099999 alone, the last rows read.
    QTest::keyClicks(editor, "LONG-09999");
    typed = true;
    ASSERT_TRUE(WindowSettled(*window, 10 * HangGuardMs));
    timer.stop();
    QObject::disconnect(reads);
    ASSERT_GE(ticksAtRead.size(), 3) << "windows read";
    for (int i = 1; i < ticksAtRead.size(); ++i) {
        if (textAtRead[i] == textAtRead[i - 1]) {
            EXPECT_GT(ticksAtRead[i], ticksAtRead[i - 1]) << "no turn of the event loop before window " << i;
        }
    }
    EXPECT_EQ(editor->text(), "LONG-099999");
    EXPECT_EQ(textAtLastRead, "LONG-099999") << "the key waited for the reading's end";
    EXPECT_EQ(shownTasks(), QStringList{"LONG-099999"});
    EXPECT_FALSE(model().canFetchMore({}));
}

// A filter cleared while the reading goes on ends it: the rows read stay,
// every one shown, and no further window is read.
TEST_P(ToDoLongFilterFlow, AFilterClearedEndsTheReading)
{
    QLineEdit *editor = header->Editor(taskColumn);
    ASSERT_TRUE(editor);
    int windows = 0;
    bool typed = false;
    const QMetaObject::Connection reads = QObject::connect(&model(), &QAbstractItemModel::rowsInserted, [&] {
        if (typed && ++windows == 2) {
            QCoreApplication::postEvent(editor,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier));
            QCoreApplication::postEvent(editor,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier));
        }
    });
    QTest::keyClicks(editor, "LONG-0999");
    typed = true;
    ASSERT_TRUE(WindowSettled(*window, 10 * HangGuardMs));
    QObject::disconnect(reads);
    EXPECT_TRUE(editor->text().isEmpty());
    EXPECT_TRUE(model().canFetchMore({})) << "read on after the filter was cleared";
    EXPECT_LT(windows, 5);
    EXPECT_EQ(grid->model()->rowCount(), model().rowCount());
}

// The clerk's tasks through a filter read in steps: those it hides come back
// as it is cleared, a task chosen under it stays chosen through a Refresh
// that reads again in steps, a plain click under it chooses anew, and
// Ctrl+A under it chooses exactly the rows it shows.
TEST_P(ToDoLongFilterFlow, TheClerksTasksStayChosenThroughAFilterReadInSteps)
{
    const QStringList first = shownTasks().mid(0, 3);
    ASSERT_EQ(first.size(), 3);
    clickTask(first[0]);
    clickTask(first[2], Qt::ControlModifier);
    EXPECT_EQ(selectedTasks(), (QStringList{first[0], first[2]}));
    typeFilter("LONG-09999");
    ASSERT_EQ(shownTasks().size(), 10);
    EXPECT_TRUE(selectedTasks().isEmpty());
    clickTask("LONG-099995", Qt::ControlModifier);
    EXPECT_EQ(selectedTasks(), QStringList{"LONG-099995"});
    window->abrMain().Tool("btnRefresh")->trigger();
    ASSERT_TRUE(WindowSettled(*window, 10 * HangGuardMs));
    EXPECT_EQ(shownTasks().size(), 10);
    EXPECT_EQ(selectedTasks(), QStringList{"LONG-099995"}) << "after Refresh under the filter";
    typeFilter("");
    QStringList expected{first[0], first[2], "LONG-099995"};
    expected.sort();
    EXPECT_EQ(selectedTasks(), expected);
    // A plain click on the one task shown selected chooses it alone.
    typeFilter("LONG-09999");
    clickTask("LONG-099995");
    typeFilter("");
    EXPECT_EQ(selectedTasks(), QStringList{"LONG-099995"});
    typeFilter("LONG-09998");
    ASSERT_EQ(shownTasks().size(), 10);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    typeFilter("");
    expected.clear();
    for (int n = 99980; n < 99990; ++n)
        expected << QString("LONG-%1").arg(n, 6, 10, QChar('0'));
    EXPECT_EQ(selectedTasks(), expected);
}

INSTANTIATE_TEST_SUITE_P(Backends, ToDoLongFilterFlow,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleBackend::SQLite ? "SQLite" : "PostgreSQL";
                         });

} // namespace
