// The to-do grid: its rows, pictures and bold rows, the filter bar, the
// pop-up menu and the refresh that keeps the place.

#include "FailingRow.h"
#include "HangGuard.h"
#include "PageFixture.h"

#include "base/grid/GridFilterProxy.h"
#include "platform/grid/FilterHeader.h"
#include "platform/db/SchemaReader.h"
#include "todotasks/ToDoGrid.h"
#include "todotasks/ToDoGridRows.h"
#include "todotasks/ToDoGridModel.h"
#include "platform/ui/Twips.h"

#include <QCoreApplication>
#include <QTest>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLocale>
#include <QScopeGuard>
#include <QSqlQuery>

namespace {

class ToDoGridTest : public PageFixture {
protected:
    void SetUpSample() override
    {
        PageFixture::SetUpSample();
        page->BuildToDoTaskGrid();
        ASSERT_TRUE(page->IsToDoGridBound()) << prompter.texts().join("\n").toStdString();
    }

    ToDoGrid &grid() { return page->Grid(); }
    int column(const QString &field) const { return page->Grid().Model().FieldIndex(field); }
    // The task id of each shown row.
    QStringList tasks() const
    {
        QStringList ids;
        const QAbstractItemModel *m = grdToDo.model();
        for (int r = 0; r < m->rowCount(); ++r)
            ids << m->index(r, column("MR_TASKID")).data().toString();
        return ids;
    }
    void selectRow(int row)
    {
        grdToDo.selectionModel()->setCurrentIndex(
            grdToDo.model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    bool bold(int row) const
    {
        return grdToDo.model()->index(row, 0).data(Qt::FontRole).value<QFont>().bold();
    }
};

TEST_P(ToDoGridTest, ListsWaitingAndOpenTasksOldestFirstWithTheirCaptions)
{
    EXPECT_EQ(tasks(), QStringList({"REQ-1001", "REQ-1002", "REQ-1002", "REQ-1003", "REQ-1003", "REQ-1004"}));
    const QAbstractItemModel *m = grdToDo.model();
    QStringList captions;
    for (int c = 0; c < m->columnCount(); ++c)
        captions << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(captions, QStringList({"Status", "Task", "Task Type", "Parent", "Recorded", "Requested By",
                                     "Opened By", "Opened"}));
    const QModelIndex status = m->index(0, column("MR_STATUS"));
    EXPECT_TRUE(status.data().toString().isEmpty()) << "the status shows as a picture";
    EXPECT_FALSE(status.data(Qt::DecorationRole).isNull());
    EXPECT_TRUE(ToDoGridModel::StatusPicture(2).isNull());
}

TEST_P(ToDoGridTest, TheUsersOwnOpenTaskIsBold)
{
    exec("UPDATE {T} SET \"MR_STATUS\" = 1, \"MR_USEROPEN\" = 'CLERK' WHERE \"MR_TASKID\" = 'REQ-1004'");
    ASSERT_TRUE(queue().CheckOutTask("REQ-1002"));
    // The check-out refreshed the grid.
    ASSERT_EQ(tasks().size(), 6);
    QList<bool> bolds;
    for (int r = 0; r < 6; ++r)
        bolds << bold(r);
    EXPECT_EQ(bolds, QList<bool>({false, true, true, false, false, false}))
        << "another letter case is another user";
    EXPECT_NE(grdToDo.model()->index(1, column("MR_STATUS")).data(Qt::DecorationRole),
              grdToDo.model()->index(0, column("MR_STATUS")).data(Qt::DecorationRole));
}

// The status column as the clerk sees it: 600 twips wide, the picture in
// the middle of its cell, also after a refresh bound the grid to new rows.
TEST_P(ToDoGridTest, TheStatusPictureStandsInTheMiddleOfItsColumn)
{
    grdToDo.resize(800, 300);
    grdToDo.show();
    QCoreApplication::processEvents();
    const int status = column("MR_STATUS");
    for (const bool refreshed : {false, true}) {
        if (refreshed) {
            page->RefreshToDoGrid();
            QCoreApplication::processEvents();
        }
        SCOPED_TRACE(refreshed ? "after a refresh" : "as built");
        EXPECT_EQ(grdToDo.horizontalHeader()->sectionSize(status), Twips::ToPixelsX(600));
        EXPECT_EQ(grdToDo.verticalHeader()->sectionSize(0), Twips::ToPixelsY(280));
        grdToDo.selectionModel()->clear();
        const QRect cell = grdToDo.visualRect(grdToDo.model()->index(1, status));
        const QImage shot = grdToDo.viewport()->grab(cell).toImage();
        // Whatever differs from the cell's own colour at its right end is the picture.
        const QRgb ground = shot.pixel(shot.width() - 3, shot.height() / 2);
        int left = shot.width(), right = -1;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixel(x, y) != ground) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, 0) << "no picture drawn";
        const int leftMargin = left;
        const int rightMargin = shot.width() - 1 - right;
        EXPECT_LE(std::abs(leftMargin - rightMargin), 3)
            << "picture from " << left << " to " << right << " in a cell " << shot.width() << " wide";
    }
}

TEST_P(ToDoGridTest, TheMenuActsOnTheRowAndTheRefreshKeepsThePlace)
{
    selectRow(5);
    chrome.choose = "mnuToDoIgnore";
    grid().grdToDo_MouseUp(2, {});
    EXPECT_EQ(chrome.shown, QStringList({"Open Task", "Ignore Task", "Delete Task", "-", "Refresh Grid"}));
    EXPECT_EQ(rowsOf("REQ-1004"), QStringList({"3||clerk|-|t"}));
    EXPECT_EQ(tasks().size(), 5) << "an ignored task leaves the grid";
    EXPECT_FALSE(grdToDo.currentIndex().isValid()) << "no other row takes the place of the one gone";
    EXPECT_FALSE(grdToDo.selectionModel()->hasSelection());

    // Open Task is off on the task this program has open.
    ASSERT_TRUE(queue().CheckOutTask("REQ-1001"));
    selectRow(0);
    chrome.choose.clear();
    grid().grdToDo_MouseUp(2, {});
    EXPECT_EQ(chrome.shown.first(), "Open Task (off)");

    // A refresh selects the same tasks again.
    grdToDo.selectionModel()->select(grdToDo.model()->index(3, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    exec("INSERT INTO {T} (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_STATUS\", \"MR_RECORDEDDATE\") "
         "VALUES ('REQ-0001', 'SPLIT', 0, '2020-01-01 00:00:00')");
    chrome.choose = "mnuToDoRefresh";
    grid().grdToDo_MouseUp(2, {});
    ASSERT_EQ(tasks().first(), "REQ-0001");
    QStringList selected;
    for (const QModelIndex &row : grdToDo.selectionModel()->selectedRows())
        selected << tasks().at(row.row());
    selected.sort();
    EXPECT_EQ(selected, QStringList({"REQ-1001", "REQ-1003"})) << "the same rows, none other";
    EXPECT_EQ(tasks().at(grdToDo.currentIndex().row()), "REQ-1001");

    // No row selected: only Refresh Grid.
    grdToDo.selectionModel()->clearSelection();
    chrome.choose.clear();
    grid().grdToDo_MouseUp(2, {});
    EXPECT_EQ(chrome.shown, QStringList({"Open Task (off)", "Ignore Task (off)", "Delete Task (off)", "-",
                                         "Refresh Grid"}));
    grid().mnuToDoDelete_Click(QString());
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message).last(),
              "Unable to delete the task, because there was an issue obtaining the task id.");
}

// The to-do table's dates show in the one regional form of the clerk's
// locale, with the time of day they hold; its text columns as stored.
TEST_P(ToDoGridTest, ItsDatesShowInTheClerksRegionalForm)
{
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    exec("INSERT INTO {T} (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_STATUS\", \"MR_RECORDEDDATE\", "
         "\"MR_TIMEOPEN\", "
         "\"MR_DOCUMENT\", \"MR_REQUESTEDBY\") VALUES ('REQ-0001', 'SPLIT', 1, '2020-01-02 00:00:00', "
         "'2024-03-05 14:30:05', 'D-1', '2024-03-05')");
    const struct {
        const char *locale, *recorded, *opened;
    } cases[] = {{"C", "01/02/2020", "03/05/2024 14:30:05"}, {"de_DE", "02.01.2020", "05.03.2024 14:30:05"}};
    for (const auto &c : cases) {
        QLocale::setDefault(QLocale(c.locale));
        page->BuildToDoTaskGrid();
        ASSERT_EQ(tasks().value(0), "REQ-0001");
        const QAbstractItemModel *m = grdToDo.model();
        EXPECT_EQ(m->index(0, column("MR_RECORDEDDATE")).data().toString(), QString(c.recorded)) << c.locale;
        EXPECT_EQ(m->index(0, column("MR_TIMEOPEN")).data().toString(), QString(c.opened)) << c.locale;
        EXPECT_EQ(m->index(0, column("MR_REQUESTEDBY")).data().toString(), "2024-03-05") << c.locale;
    }
}

// The filter of a date column takes the text the grid shows, in each locale:
// a date and time as shown finds its rows, a date alone the rows of that
// day; where the locale writes the day first "03/11/2026 14:05:00" is
// 3 November, never 11 March.
TEST_P(ToDoGridTest, ADateFilterTakesTheTextTheGridShows)
{
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    for (const auto &[task, opened] :
         {std::pair{"REQ-2001", "2026-11-03 14:05:00"}, std::pair{"REQ-2002", "2026-11-03 08:00:00"},
          std::pair{"REQ-2003", "2026-03-11 14:05:00"}})
        exec(QString("INSERT INTO {T} (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_STATUS\", \"MR_RECORDEDDATE\", "
                     "\"MR_TIMEOPEN\") VALUES ('%1', 'SPLIT', 0, '2020-01-02 00:00:00', '%2')")
                 .arg(task, opened));
    const struct {
        const char *locale, *shown, *day;
    } cases[] = {{"C", "11/03/2026 14:05:00", "11/03/2026"},
                 {"de_DE", "03.11.2026 14:05:00", "03.11.2026"},
                 {"fr_FR", "03/11/2026 14:05:00", "03/11/2026"},
                 {"en_GB", "03/11/2026 14:05:00", "03/11/2026"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        QLocale::setDefault(QLocale(c.locale));
        page->BuildToDoTaskGrid();
        const int opened = column("MR_TIMEOPEN");
        const QAbstractItemModel *m = grdToDo.model();
        QString shown;
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, column("MR_TASKID")).data().toString() == "REQ-2001")
                shown = m->index(r, opened).data().toString();
        EXPECT_EQ(shown, c.shown);
        cmdToDoFilter.click();
        FilterHeader &header = grid().Header();
        ASSERT_TRUE(header.FilterBar());
        const auto filtered = [&](const QString &text) {
            header.SetFilterText(opened, text);
            grid().grdToDo_FilterChange(opened);
            QStringList found = tasks();
            found.sort();
            return found;
        };
        EXPECT_EQ(filtered(shown), QStringList{"REQ-2001"});
        EXPECT_EQ(filtered(c.day), (QStringList{"REQ-2001", "REQ-2002"}));
        EXPECT_EQ(filtered("2026-11-03"), (QStringList{"REQ-2001", "REQ-2002"}));
        header.SetFilterText(opened, QString());
        cmdToDoFilter.click();
        EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    }
}

TEST_P(ToDoGridTest, TheFilterBarFiltersAndSurvivesARefresh)
{
    cmdToDoFilter.click();
    FilterHeader &header = grid().Header();
    ASSERT_TRUE(header.FilterBar());
    header.SetFilterText(column("MR_TASKTYPE"), "combine");
    grid().grdToDo_FilterChange(column("MR_TASKTYPE"));
    EXPECT_EQ(tasks(), QStringList({"REQ-1002", "REQ-1002", "REQ-1003", "REQ-1003"}))
        << "letter case ignored";
    // Every row selected: every row stays selected, not only each task's
    // first.
    selectRow(0);
    grdToDo.selectAll();
    page->RefreshToDoGrid();
    EXPECT_EQ(tasks().size(), 4);
    QList<int> selected;
    for (const QModelIndex &row : grdToDo.selectionModel()->selectedRows())
        selected << row.row();
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, QList<int>({0, 1, 2, 3}));
    cmdToDoFilter.click();
    EXPECT_FALSE(header.FilterBar());
    EXPECT_EQ(tasks().size(), 6);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// Under a filter the current row is kept on its row: a row that comes into
// the filter before it does not move the clerk onto another task.
TEST_P(ToDoGridTest, ARefreshUnderAFilterKeepsTheCurrentRowOnItsRow)
{
    cmdToDoFilter.click();
    FilterHeader &header = grid().Header();
    header.SetFilterText(column("MR_TASKTYPE"), "combine");
    grid().grdToDo_FilterChange(column("MR_TASKTYPE"));
    ASSERT_EQ(tasks(), QStringList({"REQ-1002", "REQ-1002", "REQ-1003", "REQ-1003"}));
    selectRow(2);
    exec("UPDATE {T} SET \"MR_TASKTYPE\" = 'COMBINE' WHERE \"MR_TASKID\" = 'REQ-1001'");
    page->RefreshToDoGrid();
    ASSERT_EQ(tasks(), QStringList({"REQ-1001", "REQ-1002", "REQ-1002", "REQ-1003", "REQ-1003"}));
    EXPECT_EQ(grdToDo.currentIndex().row(), 3);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// A column whose values are binary takes no filter: the clerk is told, its
// text goes, and the other columns' filter stays.
TEST_P(ToDoGridTest, AColumnNoFilterTakesSaysSoAndLosesItsText)
{
    if (GetParam() != SampleBackend::SQLite)
        GTEST_SKIP() << "a binary value in a text column is SQLite's";
    exec("UPDATE {T} SET \"MR_REQUESTEDBY\" = X'4672' WHERE \"MR_TASKID\" = 'REQ-1001'");
    page->RefreshToDoGrid();
    cmdToDoFilter.click();
    FilterHeader &header = grid().Header();
    header.SetFilterText(column("MR_TASKTYPE"), "combine");
    grid().grdToDo_FilterChange(column("MR_TASKTYPE"));
    ASSERT_EQ(tasks().size(), 4);
    header.SetFilterText(column("MR_REQUESTEDBY"), "Fr");
    grid().grdToDo_FilterChange(column("MR_REQUESTEDBY"));
    EXPECT_EQ(prompter.texts(), QStringList{"This column cannot be filtered."});
    EXPECT_EQ(header.FilterText(column("MR_REQUESTEDBY")), "");
    EXPECT_EQ(tasks(), QStringList({"REQ-1002", "REQ-1002", "REQ-1003", "REQ-1003"}));
}

TEST_P(ToDoGridTest, AToDoTableThatDoesNotExistLeavesTheGridUnbound)
{
    state.toDoTasks->Initialize(state, "MRA|1|NoSuchTable||MR_STATUS:S:MR_TASKID:T:MR_TASKTYPE:Y:MR_PARENT:P:"
                                       "MR_USEROPEN:U:MR_TIMEOPEN:O");
    QTableView otherToDo, otherTasks;
    ToDoTaskPage other(state, {&otherToDo, nullptr, nullptr, nullptr, &filter, &otherTasks}, chrome,
                       ServicePeers{});
    other.BuildToDoTaskGrid();
    EXPECT_FALSE(other.IsToDoGridBound());
    ASSERT_EQ(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).size(), 1);
    EXPECT_TRUE(
        prompter.textsOf(ScriptedPrompter::Kind::ErrorReport)[0].contains("frmStart.BuildToDoTaskGrid"));
    other.RefreshToDoGrid();
    EXPECT_EQ(prompter.shown().size(), 1) << "an unbound grid is not refreshed";
}

// A to-do row failing part-way through the grid's read (the to-do table
// configured as a view): the read's error, and not the rows read before
// it: the refresh leaves the rows it had.
TEST_P(ToDoGridTest, ARowFailingPartWayShowsTheErrorAndNotTheRowsBeforeIt)
{
    const QStringList before = tasks();
    ASSERT_EQ(FailAtRow(sample->Database(), "ToDoTasks", "MR_TASKID", "REQ-1003", "MR_REQUESTEDBY"), "");
    page->RefreshToDoGrid();
    EXPECT_EQ(tasks(), before);
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(errors[0].contains("Last Query: SELECT")) << errors[0].toStdString();
}

TEST_P(ToDoGridTest, ALongTableIsReadAsItIsShownWithTheSameRowsFiltersAndStyles)
{
    // 700 more rows, finished ones between them, several at one recorded
    // time; the current user's open task and a type of its own far down.
    QStringList rows;
    const QString user = queue().CurrentUser();
    for (int r = 0; r < 700; ++r) {
        const int status = r % 7 == 3 ? 2 : (r == 650 ? 1 : 0);
        rows << QString("('LONG-%1', '%2', 'P%3', %4, '%5', '2027-01-%6 08:00:00')")
                    .arg(r % 350, 4, 10, QChar('0'))
                    .arg(r >= 600 ? "FAR" : "SPLIT")
                    .arg(r, 4, 10, QChar('0'))
                    .arg(status)
                    .arg(r == 650 ? user : QString())
                    .arg(r % 20 + 1, 2, 10, QChar('0'));
    }
    exec("INSERT INTO {T} (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", \"MR_STATUS\", \"MR_USEROPEN\", "
         "\"MR_RECORDEDDATE\") VALUES " +
         rows.join(','));
    // Every row at once, as the grid read them before.
    QStringList expected;
    {
        QSqlQuery all(sample->Database());
        ASSERT_TRUE(all.exec(grid().Statement()));
        while (all.next())
            expected << all.value(column("MR_TASKID")).toString() + '/' +
                            all.value(column("MR_PARENT")).toString();
    }
    ASSERT_EQ(expected.size(), 6 + 600);
    page->RefreshToDoGrid();
    QAbstractItemModel *m = grdToDo.model();
    EXPECT_EQ(m->rowCount(), ToDoGridModel::PageRows) << "the first window only";
    EXPECT_TRUE(m->canFetchMore({}));
    while (m->canFetchMore({}))
        m->fetchMore({});
    QStringList shown;
    for (int r = 0; r < m->rowCount(); ++r)
        shown << m->index(r, column("MR_TASKID")).data().toString() + '/' +
                     m->index(r, column("MR_PARENT")).data().toString();
    EXPECT_EQ(shown, expected);
    const int open = int(shown.indexOf("LONG-0300/P0650"));
    ASSERT_GE(open, ToDoGridModel::PageRows);
    EXPECT_TRUE(bold(open));
    EXPECT_FALSE(bold(open - 1));
    // A refresh reads again as many rows as were held, and keeps the place.
    selectRow(open);
    page->RefreshToDoGrid();
    EXPECT_EQ(m->rowCount(), expected.size());
    EXPECT_EQ(grdToDo.currentIndex().row(), open);
    // A filter finds rows beyond the first window as the grid reads on.
    grid().RefreshToDoGrid();
    cmdToDoFilter.click();
    grid().Header().SetFilterText(column("MR_TASKTYPE"), "far");
    grid().grdToDo_FilterChange(column("MR_TASKTYPE"));
    // Under a filter the grid's steps read on, one window a turn of the
    // event loop: asking for more rows is answered in a later turn.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (m->canFetchMore({}))
                m->fetchMore({});
            return !m->canFetchMore({});
        },
        HangGuardMs));
    int far = 0;
    for (int r = 600; r < 700; ++r)
        far += r % 7 != 3;
    EXPECT_EQ(m->rowCount(), far);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// The sample schema's index holds the waiting and open rows in the grid's
// order, so a window is read from it without sorting the table; its condition
// must stay the statement's, or the database cannot use it.
TEST_P(ToDoGridTest, AWindowOfRowsComesInOrderFromTheIndex)
{
    const QString window = grid().Statement() + " LIMIT 256 OFFSET 0";
    QSqlQuery q(sample->Database());
    const bool sqlite = GetParam() == SampleBackend::SQLite;
    // The sample's table is tiny: the server would rather read it whole and sort it.
    const QStringList settings{"enable_seqscan", "enable_bitmapscan", "enable_sort"};
    for (const QString &setting : settings)
        if (!sqlite) {
            ASSERT_TRUE(q.exec("SET " + setting + " = off"));
        }
    ASSERT_TRUE(q.exec((sqlite ? "EXPLAIN QUERY PLAN " : "EXPLAIN ") + window))
        << q.lastError().text().toStdString();
    QStringList plan;
    while (q.next())
        plan << q.value(sqlite ? 3 : 0).toString();
    for (const QString &setting : settings)
        if (!sqlite) {
            ASSERT_TRUE(q.exec("RESET " + setting));
        }
    const QString text = plan.join('\n');
    EXPECT_TRUE(text.contains("ToDoTasks_Waiting")) << text.toStdString();
    EXPECT_FALSE(text.contains("TEMP B-TREE") || text.contains("Sort")) << text.toStdString();
}

// The grid on screen, no row current yet: a refresh keeps to the top, reads
// the first window only and makes no row current.
TEST_P(ToDoGridTest, ARefreshWithoutACurrentRowKeepsToTheTop)
{
    QStringList rows;
    for (int r = 0; r < 300; ++r)
        rows << QString("('MANY-%1', 'SPLIT', 0, '2027-02-01 08:00:00')").arg(r, 4, 10, QChar('0'));
    exec("INSERT INTO {T} (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_STATUS\", \"MR_RECORDEDDATE\") VALUES " +
         rows.join(','));
    grdToDo.resize(600, 300);
    grdToDo.show();
    QCoreApplication::processEvents();
    // Shown alone it took the focus, and with it a current row.
    grdToDo.selectionModel()->clearCurrentIndex();
    ASSERT_FALSE(grdToDo.currentIndex().isValid());
    page->RefreshToDoGrid();
    QCoreApplication::processEvents();
    EXPECT_FALSE(grdToDo.currentIndex().isValid());
    EXPECT_FALSE(grdToDo.selectionModel()->hasSelection());
    EXPECT_EQ(grdToDo.rowAt(0), 0);
    EXPECT_EQ(grdToDo.model()->rowCount(), ToDoGridModel::PageRows);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// The office's to-do table made again with the ids' column and index of a
// case; the grid's rows are read a window at a time, as the grid does as it
// is scrolled.
class ToDoGridWindows : public ToDoFixture {
protected:
    // A statement that changes the schema, run as it is (PostgreSQL prepares none).
    void ddl(QString sql)
    {
        sql.replace("{T}", toDoTable());
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
    }
    // Rows that the recorded time, the task and the parent tie four by four,
    // stored out of id order (or all without an id); each row's requester
    // names its place.
    void makeTable(const QString &idColumn, const QString &index, bool nullIds)
    {
        ddl("DROP TABLE {T}");
        ddl("CREATE TABLE {T} (\"ID\" " + idColumn +
            ", \"MR_TASKID\" VARCHAR(50), \"MR_TASKTYPE\" "
            "VARCHAR(50), \"MR_PARENT\" VARCHAR(50), \"MR_STATUS\" INTEGER DEFAULT 0, \"MR_TIMEOPEN\" "
            "TIMESTAMP, \"MR_USEROPEN\" VARCHAR(50), \"MR_TIMECLOSE\" TIMESTAMP, \"MR_USERCLOSE\" "
            "VARCHAR(50), \"MR_RECORDEDDATE\" TIMESTAMP, \"MR_DOCUMENT\" VARCHAR(50), \"MR_REQUESTEDBY\" "
            "VARCHAR(50))");
        if (!index.isEmpty())
            ddl(index);
        QStringList rows;
        for (int i = 0; i < Rows; ++i) {
            const int r = (i * 37) % Rows;
            rows << QString("(%1, 'TIE-%2', 'SPLIT', 'P%3', 0, '2027-03-01 08:00:00', 'R%4')")
                        .arg(nullIds ? QString("NULL") : QString::number(1000 + r))
                        .arg(r / 8, 2, 10, QChar('0'))
                        .arg(r / 4, 2, 10, QChar('0'))
                        .arg(r, 3, 10, QChar('0'));
        }
        exec("INSERT INTO {T} (\"ID\", \"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", \"MR_STATUS\", "
             "\"MR_RECORDEDDATE\", \"MR_REQUESTEDBY\") VALUES " +
             rows.join(','));
    }
    static constexpr int Rows = 120;
};

// A unique index or a declared key tells rows apart only over columns that
// refuse NULL: NULLs repeat in a unique index, and SQLite lets a declared key
// other than the rowid hold them. Rows the order does not tell apart would
// come twice in one window and never in another.
TEST_P(ToDoGridWindows, EveryRowComesOnceInOrderWhateverKeyTheTableHas)
{
    const bool sqlite = GetParam() == SampleBackend::SQLite;
    const QString unique = "CREATE UNIQUE INDEX \"ToDoIds\" ON {T} (\"ID\")";
    const struct {
        const char *name;
        QString idColumn, index;
        bool nullIds, sqliteOnly;
        QStringList key;
    } cases[] = {
        {"a unique index over ids that refuse NULL", "INTEGER NOT NULL", unique, false, false, {"ID"}},
        {"a unique index over ids that allow NULL, every id NULL", "INTEGER", unique, true, false, {}},
        {"a unique index over ids that allow NULL, none NULL", "INTEGER", unique, false, false, {}},
        {"no key at all", "INTEGER NOT NULL", {}, false, false, {}},
        {"a declared key that refuses NULL", "INTEGER NOT NULL PRIMARY KEY", {}, false, false, {"ID"}},
        {"a declared key that holds NULLs", "VARCHAR(10) PRIMARY KEY", {}, true, true, {}},
    };
    QStringList expected;
    for (int r = 0; r < Rows; ++r)
        expected << QString("R%1").arg(r, 3, 10, QChar('0'));
    const QString owner = sqlite ? QString() : sample->Schema();
    for (const auto &c : cases) {
        if (c.sqliteOnly && !sqlite)
            continue;
        SCOPED_TRACE(c.name);
        makeTable(c.idColumn, c.index, c.nullIds);
        const QStringList key =
            SchemaReader(state.adoConnection, state.databaseType).RowKey(owner, "ToDoTasks");
        EXPECT_EQ(key, c.key);
        ToDoGridRows rows(state);
        rows.Build(queue().ToDoTable(), queue().DisplayColumns(), key);
        for (const int window : {7, 50}) {
            SCOPED_TRACE(window);
            QStringList shown;
            for (int first = 0; first < Rows + window; first += window) {
                QStringList fields;
                const QVector<QVariant> values = rows.Read(first, window, &fields);
                const qsizetype requester = fields.indexOf("MR_REQUESTEDBY");
                ASSERT_GE(requester, 0);
                for (qsizetype v = requester; v < values.size(); v += fields.size())
                    shown << values[v].toString();
            }
            EXPECT_EQ(shown, expected);
        }
    }
    makeTable("INTEGER NOT NULL", unique, false);
    EXPECT_EQ(queue().RowKey(), QStringList{"ID"}) << "the queue's order follows the index";
}

INSTANTIATE_TEST_SUITE_P(Backends, ToDoGridWindows,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleBackend::SQLite ? "SQLite" : "PostgreSQL";
                         });

INSTANTIATE_TEST_SUITE_P(Backends, ToDoGridTest,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleBackend::SQLite ? "SQLite" : "PostgreSQL";
                         });

} // namespace
