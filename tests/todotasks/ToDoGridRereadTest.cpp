// The to-do grid's Refresh Grid while another clerk adds and deletes to-do
// rows: the clerk's selection, current row and the row a Shift range runs
// from stay on their rows, a row gone leaves them with no other row in its
// place, and the clerk's next click or key acts as it would have with no
// refresh between.

#include "PageFixture.h"

#include "HangGuard.h"

#include "todotasks/ToDoGrid.h"
#include "todotasks/ToDoGridModel.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <functional>

namespace {

// Names the second database connection: SetUpSample opens it, clerkB() finds it by this name, and
// TearDown removes it.
const QString kClerkB = QStringLiteral("todo-grid-clerk-B");

// Plays two clerks against one to-do table. The first works the real grid widget with mouse and
// key events; the second changes rows over a connection of its own, so the grid learns of the
// change only when refreshGrid() reads again. Rows are named by their text and looked up afresh
// each time, because a row number means another task once rows come or go above it.
class ToDoGridReread : public PageFixture {
protected:
    void SetUpSample() override
    {
        PageFixture::SetUpSample();
        page->BuildToDoTaskGrid();
        ASSERT_TRUE(page->IsToDoGridBound()) << prompter.texts().join("\n").toStdString();
        // The clone takes the sample connection's settings but is a connection of its own and has
        // to be opened itself. The handle is local, so none is left over when TearDown removes the
        // connection.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(sample->ConnectionName(), kClerkB);
        ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
        grdToDo.resize(900, 400);
        // The grid must be shown and laid out before click() can ask where a row stands, and it
        // needs the focus for the key steps.
        grdToDo.show();
        QCoreApplication::processEvents();
        grdToDo.setFocus();
    }
    void TearDown() override
    {
        // Clerk B's connection goes first, while the sample it was cloned from is still set up.
        QSqlDatabase::removeDatabase(kClerkB);
        PageFixture::TearDown();
    }

    // Clerk B's statement on the to-do table "{T}".
    void clerkB(QString sql)
    {
        sql.replace("{T}", toDoTable());
        QSqlQuery q(QSqlDatabase::database(kClerkB));
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ' ' << q.lastError().text().toStdString();
    }
    // A row as "task/parent".
    QString rowText(int row) const
    {
        // Field positions come from the model, while the texts come from what the view shows. The
        // parent part is the three digits at positions 7 to 9: '0216003002000' gives "002", so the
        // two rows of REQ-1002 read "REQ-1002/002" and "REQ-1002/004".
        const ToDoGridModel &m = page->Grid().Model();
        const QAbstractItemModel *shown = grdToDo.model();
        return shown->index(row, m.FieldIndex("MR_TASKID")).data().toString() + '/' +
               shown->index(row, m.FieldIndex("MR_PARENT")).data().toString().mid(7, 3);
    }
    // Searches only the rows the grid has read so far; -1 therefore means either that the row is
    // gone or that it lies past them.
    int rowOf(const QString &text) const
    {
        for (int row = 0; row < grdToDo.model()->rowCount(); ++row)
            if (rowText(row) == text)
                return row;
        return -1;
    }

public:
    // The clerk's clicks and keys, which the cases below call.
    void click(const QString &text, Qt::KeyboardModifiers modifiers = {})
    {
        // A failed assertion here leaves only this helper, not its caller, so the tests check
        // HasFatalFailure() after their opening clicks. The row is scrolled into view before its
        // rectangle is taken, since the click goes to a point in the viewport.
        const int row = rowOf(text);
        ASSERT_GE(row, 0) << text.toStdString();
        const QModelIndex index = grdToDo.model()->index(row, 1);
        grdToDo.scrollTo(index);
        QTest::mouseClick(grdToDo.viewport(), Qt::LeftButton, modifiers, grdToDo.visualRect(index).center());
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(&grdToDo, key, modifiers); }

protected:
    // Lists the rows from top to bottom whatever order they were selected in, so expected lists
    // must be written in the grid's order.
    QStringList selected() const
    {
        QStringList rows;
        for (int row = 0; row < grdToDo.model()->rowCount(); ++row)
            if (grdToDo.selectionModel()->isRowSelected(row, {}))
                rows << rowText(row);
        return rows;
    }
    QString current() const
    {
        const QModelIndex index = grdToDo.currentIndex();
        return index.isValid() ? rowText(index.row()) : QString();
    }
    // Goes through the pop-up menu as the clerk does: chrome.choose names the entry to be picked
    // when the mouse handler shows the menu.
    void refreshGrid()
    {
        chrome.choose = "mnuToDoRefresh";
        page->Grid().grdToDo_MouseUp(2, {});
    }
};

using Steps = std::function<void(ToDoGridReread &)>;

const QString kEarlier = "INSERT INTO {T} (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", \"MR_STATUS\", "
                         "\"MR_RECORDEDDATE\") VALUES ('REQ-0999', 'SPLIT', '0216003009000', 0, "
                         "'2026-10-30 08:00:00')";
// Has the recorded time and task of the two REQ-1002 rows, so its parent decides the place: 003
// falls between 002 and 004.
const QString kInside = "INSERT INTO {T} (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", \"MR_STATUS\", "
                        "\"MR_RECORDEDDATE\") VALUES ('REQ-1002', 'COMBINE', '0216003003000', 0, "
                        "'2026-11-03 14:05:00')";
const QString kLater = "INSERT INTO {T} (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", \"MR_STATUS\", "
                       "\"MR_RECORDEDDATE\") VALUES ('REQ-1099', 'SPLIT', '0216003009000', 0, "
                       "'2026-12-30 08:00:00')";
const QString kDelete1002 = "DELETE FROM {T} WHERE \"MR_TASKID\" = 'REQ-1002'";
const QString kDelete1001 = "DELETE FROM {T} WHERE \"MR_TASKID\" = 'REQ-1001'";

// One round: the clerk's steps, clerk B's statement (empty for none), a refresh, the clerk's next
// steps, then the rows expected to be selected and current. An empty current means that no row is.
struct Case {
    const char *name;
    Steps before;
    QString clerkB;
    Steps after;
    QStringList selected;
    QString current;
};

TEST_P(ToDoGridReread, TheClerksPlaceAndNextClickOutlastARefreshGrid)
{
    // The inner functions run after these helpers have returned, so they capture by value; the
    // pointers they copy are to string literals, which last.
    const auto on = [](const char *row) { return [=](ToDoGridReread &t) { t.click(row); }; };
    const auto range = [](const char *from, const char *to) {
        return [=](ToDoGridReread &t) {
            t.click(from);
            t.click(to, Qt::ShiftModifier);
        };
    };
    const auto shiftTo = [](const char *row) {
        return [=](ToDoGridReread &t) { t.click(row, Qt::ShiftModifier); };
    };
    // The loop calls both steps without asking, and calling an empty std::function would throw.
    const auto nothing = [](ToDoGridReread &) {};
    // The range cases show whether the start of the range moved with its row. With REQ-1001/001 as
    // start, kEarlier pushes it from row 0 to row 1; a start left at row 0 would make the next
    // Shift-click select REQ-0999/009 as well.
    const QList<Case> cases = {
        {"on REQ-1002, an earlier task added",
         on("REQ-1002/002"),
         kEarlier,
         nothing,
         {"REQ-1002/002"},
         "REQ-1002/002"},
        {"on REQ-1003, REQ-1002 deleted",
         on("REQ-1003/001"),
         kDelete1002,
         nothing,
         {"REQ-1003/001"},
         "REQ-1003/001"},
        {"on REQ-1002, REQ-1002 deleted", on("REQ-1002/002"), kDelete1002, nothing, {}, QString()},
        {"a later task added", on("REQ-1004/003"), kLater, nothing, {"REQ-1004/003"}, "REQ-1004/003"},
        {"a range shrunk after an earlier task came",
         range("REQ-1001/001", "REQ-1003/002"),
         kEarlier,
         shiftTo("REQ-1002/002"),
         {"REQ-1001/001", "REQ-1002/002"},
         "REQ-1002/002"},
        {"a range shrunk after a row above went",
         range("REQ-1002/002", "REQ-1004/003"),
         kDelete1001,
         shiftTo("REQ-1003/001"),
         {"REQ-1002/002", "REQ-1002/004", "REQ-1003/001"},
         "REQ-1003/001"},
        {"a row came inside the range",
         range("REQ-1001/001", "REQ-1003/001"),
         kInside,
         shiftTo("REQ-1003/002"),
         {"REQ-1001/001", "REQ-1002/002", "REQ-1002/003", "REQ-1002/004", "REQ-1003/001", "REQ-1003/002"},
         "REQ-1003/002"},
        {"a Ctrl-clicked row kept through a later Shift range",
         [](ToDoGridReread &t) {
             t.click("REQ-1001/001");
             // The Ctrl-click makes REQ-1003/001 the start of the next Shift range, while
             // REQ-1001/001 stays selected apart from it.
             t.click("REQ-1003/001", Qt::ControlModifier);
         },
         kEarlier,
         shiftTo("REQ-1004/003"),
         {"REQ-1001/001", "REQ-1003/001", "REQ-1003/002", "REQ-1004/003"},
         "REQ-1004/003"},
        {"Shift+Down, an earlier task, Shift+Up",
         [](ToDoGridReread &t) {
             t.click("REQ-1001/001");
             // Two steps down reach REQ-1002/004 at row 2, which kEarlier moves to row 3. Shift+Up
             // must go from there to REQ-1002/002; from a stale row 2 it would land on
             // REQ-1001/001.
             t.key(Qt::Key_Down, Qt::ShiftModifier);
             t.key(Qt::Key_Down, Qt::ShiftModifier);
         },
         kEarlier,
         [](ToDoGridReread &t) { t.key(Qt::Key_Up, Qt::ShiftModifier); },
         {"REQ-1001/001", "REQ-1002/002"},
         "REQ-1002/002"},
        {"nothing changed, a Shift range runs on",
         range("REQ-1002/002", "REQ-1003/001"),
         QString(),
         shiftTo("REQ-1004/003"),
         {"REQ-1002/002", "REQ-1002/004", "REQ-1003/001", "REQ-1003/002", "REQ-1004/003"},
         "REQ-1004/003"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The sample's rows again.
        exec("DELETE FROM {T} WHERE \"MR_TASKID\" IN ('REQ-0999', 'REQ-1099', 'REQ-1001', 'REQ-1002')");
        // The delete also took the row of kInside, which is a REQ-1002 row. REQ-1003 and REQ-1004
        // need no restoring, as no case changes them.
        exec("INSERT INTO {T} (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", \"MR_STATUS\", "
             "\"MR_RECORDEDDATE\") VALUES ('REQ-1001', 'SPLIT', '0216003001000', 0, '2026-11-02 09:30:00'), "
             "('REQ-1002', 'COMBINE', '0216003002000', 0, '2026-11-03 14:05:00'), "
             "('REQ-1002', 'COMBINE', '0216003004000', 0, '2026-11-03 14:05:00')");
        page->RefreshToDoGrid();
        // Cleared after the refresh, because a refresh puts the former round's selection back.
        grdToDo.selectionModel()->clear();
        c.before(*this);
        ASSERT_FALSE(HasFatalFailure());
        if (!c.clerkB.isEmpty())
            clerkB(c.clerkB);
        refreshGrid();
        c.after(*this);
        EXPECT_EQ(selected(), c.selected);
        EXPECT_EQ(current(), c.current);
    }
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// More rows than the grid reads at a time: a row the clerk selected that
// rows another clerk added before it push past the rows a refresh reads is
// selected again when the grid scrolls on to it, and the clerk's next click
// acts as it would have with no refresh between; a plain click meanwhile
// starts the selection afresh, and a row that comes back among the rows read
// by a later refresh is selected there.
TEST_P(ToDoGridReread, ARowPushedPastTheRowsReadStaysSelected)
{
    // Row r is recorded r minutes after 08:00, so the rows sort by number: 240 gives 12:00. The
    // hour stays valid only for r below 960.
    const auto manyRows = [](const QString &task, int first, int count, const QString &day) {
        QStringList rows;
        for (int r = first; r < first + count; ++r)
            rows << QString("('%1-%2', 'SPLIT', '0216003001000', 0, '%3 %4:%5:00')")
                        .arg(task)
                        .arg(r, 4, 10, QChar('0'))
                        .arg(day)
                        .arg(8 + r / 60, 2, 10, QChar('0'))
                        .arg(r % 60, 2, 10, QChar('0'));
        return "INSERT INTO {T} (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", \"MR_STATUS\", "
               "\"MR_RECORDEDDATE\") VALUES " +
               rows.join(',');
    };
    const auto scrollToTheEnd = [this] {
        // Rows are read on as the event loop turns, so one scroll is not enough: it scrolls again
        // until the model has no more to fetch or the time runs out.
        EXPECT_TRUE(QTest::qWaitFor(
            [this] {
                grdToDo.scrollToBottom();
                return !grdToDo.model()->canFetchMore({});
            },
            HangGuardMs));
    };
    // With the sample's six rows above it, this row stands at index 246, and clerk B's 20 rows
    // push it to 266. The page size must lie between, or the row could not be clicked first or
    // would not be pushed out.
    const QString pushed = "MANY-0240/001";
    enum class Then { ScrollOn, PlainClickFirst, RowsAboveGoAgain };
    for (Then then : {Then::ScrollOn, Then::PlainClickFirst, Then::RowsAboveGoAgain}) {
        SCOPED_TRACE(int(then));
        // The grid holds the sample's rows alone, then reads its first window.
        exec("DELETE FROM {T} WHERE \"MR_TASKID\" LIKE 'MANY-%' OR \"MR_TASKID\" LIKE 'EARLY-%'");
        // A refresh reads as many rows as the grid held, so a round that scrolled to the end must
        // shrink the grid first; otherwise the next one would start with more than one window.
        page->RefreshToDoGrid();
        exec(manyRows("MANY", 0, 300, "2027-02-01"));
        grdToDo.selectionModel()->clear();
        page->RefreshToDoGrid();
        ASSERT_EQ(grdToDo.model()->rowCount(), ToDoGridModel::PageRows);
        // A row near the end of the rows read, then one near the top.
        click(pushed);
        // The current row and the start of the next Shift range are now here, near the top, where
        // they stay among the rows read.
        click("MANY-0010/001", Qt::ControlModifier);
        ASSERT_FALSE(HasFatalFailure());
        clerkB(manyRows("EARLY", 0, 20, "2026-10-01"));
        refreshGrid();
        ASSERT_EQ(rowOf(pushed), -1) << "the row is past the rows read";
        EXPECT_EQ(current(), "MANY-0010/001");
        switch (then) {
        case Then::ScrollOn:
            scrollToTheEnd();
            EXPECT_EQ(selected(), QStringList({"MANY-0010/001", pushed}));
            EXPECT_EQ(current(), "MANY-0010/001");
            // The next Shift-click runs from the Ctrl-clicked row and keeps
            // the row selected before it.
            click("MANY-0012/001", Qt::ShiftModifier);
            EXPECT_EQ(selected(), QStringList({"MANY-0010/001", "MANY-0011/001", "MANY-0012/001", pushed}));
            break;
        case Then::PlainClickFirst:
            // Replaces the whole selection, including the row not read at the moment, which must
            // then come up unselected.
            click("MANY-0005/001");
            scrollToTheEnd();
            EXPECT_EQ(selected(), QStringList{"MANY-0005/001"});
            break;
        case Then::RowsAboveGoAgain:
            // Brings the pushed row back to its former index, so this refresh reads it without
            // scrolling.
            clerkB("DELETE FROM {T} WHERE \"MR_TASKID\" LIKE 'EARLY-%'");
            refreshGrid();
            EXPECT_EQ(selected(), QStringList({"MANY-0010/001", pushed}));
            EXPECT_EQ(current(), "MANY-0010/001");
            break;
        }
    }
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Databases, ToDoGridReread,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             // GoogleTest puts this at the end of each test's name; it must be
                             // unique and hold only letters, digits and underscores.
                             return info.param == SampleBackend::SQLite ? "SQLite" : "PostgreSQL";
                         });

} // namespace
