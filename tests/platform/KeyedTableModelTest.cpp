// A re-read of a keyed model keeps what the clerk did in the grid: the
// selection, the current row and the row a Shift range runs from stay on
// their rows by key, through rows added before, inside and after them and
// rows deleted; the clerk's next click or key then acts as with no re-read.
// Qt 6.4's view keeps the row a Shift-click or Shift+arrow range runs from
// as a persistent index, not as the point pressed, so the layout change
// carries it: the cases with rows added or deleted above the anchor show it.

#include "QtPrinters.h"

#include "platform/grid/KeyedTableModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Rows known by their text, two columns.
class KeyedRows : public KeyedTableModel {
public:
    // The keys as the grid now shows them, one a row, in row order; only the swap inside
    // ReplaceRows changes them.
    QStringList keys;
    // The new keys moved into place by the swap, as a model's own are.
    void Set(QStringList rows, bool sameColumns = true)
    {
        // The lambda holds rows by reference and moves from it, so a ReplaceRows that takes its
        // new keys by reference has to be done with them before it runs the swap.
        ReplaceRows(keys, rows, sameColumns, [&] { keys = std::move(rows); });
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(keys.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Each cell reads as its key with the column number behind it: "lot05" in column 1 is
        // "lot051". The helpers of Grid find a row by that text and chop the last character to get
        // the key back.
        return role == Qt::DisplayRole ? QVariant(keys.value(index.row()) + QString::number(index.column()))
                                       : QVariant();
    }
};

// Keys padded to two digits: lots(20) runs from lot00 to lot19, so at the start the number in a
// key is also its row.
QStringList lots(int count)
{
    QStringList rows;
    for (int lot = 0; lot < count; ++lot)
        rows << QStringLiteral("lot%1").arg(lot, 2, 10, QLatin1Char('0'));
    return rows;
}

// A grid as the clerk uses one, over a filter proxy or straight on the model.
struct Grid {
    // The model and the proxy are declared before the view, so they are destroyed after it and the
    // view never outlives what it shows.
    KeyedRows model;
    QSortFilterProxyModel proxy;
    QTableView view;

    explicit Grid(bool throughProxy)
    {
        model.Set(lots(20));
        proxy.setSourceModel(&model);
        // Both arms need one pointer type; with the proxy cast to the base class, the model's
        // pointer converts to it by itself.
        view.setModel(throughProxy ? static_cast<QAbstractItemModel *>(&proxy) : &model);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Rows of 20 pixels in a view 700 high: the 20 or 21 rows of the cases take at most 420,
        // so clicks need no scrolling.
        view.verticalHeader()->setDefaultSectionSize(20);
        view.resize(300, 700);
        view.show();
        view.setFocus();
    }
    // Looks the row up in the view's own model, the proxy or the model itself, so the number fits
    // the view either way; -1 when the key is not shown.
    int rowOf(const QString &key) const
    {
        for (int row = 0; row < view.model()->rowCount(); ++row)
            if (view.model()->index(row, 0).data().toString() == key + "0")
                return row;
        return -1;
    }
    // Clicks the middle of the row's second cell. A missing key fails the ASSERT, which leaves
    // only this function; the steps that called it run on, and the test looks for the failure
    // itself.
    void click(const QString &key, Qt::KeyboardModifiers modifiers = {})
    {
        const int row = rowOf(key);
        ASSERT_GE(row, 0) << key.toStdString();
        view.scrollTo(view.model()->index(row, 0));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers,
                          view.visualRect(view.model()->index(row, 1)).center());
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(&view, key, modifiers); }
    // The keys of the rows selected over their whole width, in view order rather than in the order
    // they were clicked.
    QStringList selected() const
    {
        QStringList rows;
        for (int row = 0; row < view.model()->rowCount(); ++row)
            if (view.selectionModel()->isRowSelected(row, {}))
                rows << view.model()->index(row, 0).data().toString().chopped(1);
        return rows;
    }
    // The key of the current row, whichever column was clicked, or an empty string when there is
    // no current row.
    QString current() const
    {
        const QModelIndex index = view.currentIndex();
        return index.isValid() ? index.data().toString().chopped(1) : QString();
    }
};

using Steps = std::function<void(Grid &)>;

// Removes each copy of the key; a key that is not there leaves the rows as they were.
QStringList without(QStringList rows, const QString &gone)
{
    rows.removeAll(gone);
    return rows;
}
// Puts the added key right behind the other: after "lot04" at 4 it lands at 5 and pushes lot05 to
// 6. A key not found gives -1 + 1 = 0, the top of the grid.
QStringList with(QStringList rows, const QString &after, const QString &added)
{
    rows.insert(rows.indexOf(after) + 1, added);
    return rows;
}

// One story of a clerk: clicks, a re-read, clicks, and what is then selected and current. An empty
// reread means that no re-read takes place.
struct Case {
    const char *name;
    Steps before;       // the clerk's clicks before the re-read
    QStringList reread; // the rows read again
    Steps after;        // the clerk's clicks after it
    QStringList selected;
    QString current;
};

class KeyedReread : public ::testing::TestWithParam<bool> {};

TEST_P(KeyedReread, TheNextClickActsAsWithoutTheReread)
{
    const QStringList rows = lots(20);
    // Leaves lot05 as the anchor, lot09 as the current row and the five rows from one to the other
    // selected.
    const auto clickShift = [](Grid &g) {
        g.click("lot05");
        g.click("lot09", Qt::ShiftModifier);
    };
    // The inner lambda copies the pointer, not the text, so shiftTo is given string literals,
    // which live as long as the program.
    const auto shiftTo = [](const char *key) { return [=](Grid &g) { g.click(key, Qt::ShiftModifier); }; };
    const auto nothing = [](Grid &) {};
    // The first case traced: lot01a comes in at row 2, so lot05 moves from row 5 to 6. An anchor
    // that stayed at row 5 would now be lot04, and the Shift-click on lot07 would select four rows
    // instead of three.
    const QList<Case> cases = {
        {"added before, Shift-click shrinks",
         clickShift,
         with(rows, "lot01", "lot01a"),
         shiftTo("lot07"),
         {"lot05", "lot06", "lot07"},
         "lot07"},
        {"added just before the anchor",
         clickShift,
         with(rows, "lot04", "lot04a"),
         shiftTo("lot07"),
         {"lot05", "lot06", "lot07"},
         "lot07"},
        {"added inside, the range spans it",
         clickShift,
         with(rows, "lot06", "lot06a"),
         shiftTo("lot08"),
         {"lot05", "lot06", "lot06a", "lot07", "lot08"},
         "lot08"},
        {"added after",
         clickShift,
         with(rows, "lot12", "lot12a"),
         shiftTo("lot07"),
         {"lot05", "lot06", "lot07"},
         "lot07"},
        {"deleted before",
         clickShift,
         without(rows, "lot02"),
         shiftTo("lot07"),
         {"lot05", "lot06", "lot07"},
         "lot07"},
        {"deleted inside",
         clickShift,
         without(rows, "lot07"),
         shiftTo("lot08"),
         {"lot05", "lot06", "lot08"},
         "lot08"},
        {"kept as it was", clickShift, {}, nothing, {"lot05", "lot06", "lot07", "lot08", "lot09"}, "lot09"},
        {"Ctrl-click kept through a later Shift range",
         [](Grid &g) {
             // The Ctrl-click adds lot09 and makes it the anchor. The later Shift range runs from
             // there to lot12, and lot05, outside that range, has to stay selected.
             g.click("lot05");
             g.click("lot09", Qt::ControlModifier);
         },
         rows,
         shiftTo("lot12"),
         {"lot05", "lot09", "lot10", "lot11", "lot12"},
         "lot12"},
        {"Ctrl-click kept, rows added before",
         [](Grid &g) {
             g.click("lot05");
             g.click("lot09", Qt::ControlModifier);
         },
         with(rows, "lot00", "lot00a"),
         shiftTo("lot12"),
         {"lot05", "lot09", "lot10", "lot11", "lot12"},
         "lot12"},
        {"Shift+Down then a deletion above, Shift+Up",
         [](Grid &g) {
             // Three steps down reach lot08. With lot02 gone each of these rows sits one higher,
             // and one step up must shrink the range to lot07, not start a new one.
             g.click("lot05");
             for (int i = 0; i < 3; ++i)
                 g.key(Qt::Key_Down, Qt::ShiftModifier);
         },
         without(rows, "lot02"),
         [](Grid &g) { g.key(Qt::Key_Up, Qt::ShiftModifier); },
         {"lot05", "lot06", "lot07"},
         "lot07"},
        {"Shift+Down then an addition above, Shift+Down",
         [](Grid &g) {
             g.click("lot05");
             for (int i = 0; i < 2; ++i)
                 g.key(Qt::Key_Down, Qt::ShiftModifier);
         },
         with(rows, "lot01", "lot01a"),
         [](Grid &g) { g.key(Qt::Key_Down, Qt::ShiftModifier); },
         {"lot05", "lot06", "lot07", "lot08"},
         "lot08"},
        {"the current row gone leaves no current row",
         [](Grid &g) {
             // lot09 is selected and current when it is deleted: no neighbour takes over as
             // current, and lot05 stays selected.
             g.click("lot05");
             g.click("lot09", Qt::ControlModifier);
         },
         without(rows, "lot09"),
         nothing,
         {"lot05"},
         QString()},
        {"the only row gone leaves nothing selected",
         [](Grid &g) { g.click("lot05"); },
         without(rows, "lot05"),
         nothing,
         {},
         QString()},
        {"a plain click after the re-read",
         clickShift,
         with(rows, "lot03", "lot03a"),
         [](Grid &g) { g.click("lot03a"); },
         {"lot03a"},
         "lot03a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a grid of its own, so no selection or anchor is carried from one case to
        // the next.
        Grid grid(GetParam());
        c.before(grid);
        // A row that click could not find ends the test here, before the re-read is judged on
        // clicks that never happened.
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        if (!c.reread.isEmpty())
            grid.model.Set(c.reread);
        // The header counts its sections for itself, so this shows that it has followed the rows
        // added or deleted.
        EXPECT_EQ(grid.view.verticalHeader()->count(), grid.view.model()->rowCount());
        c.after(grid);
        EXPECT_EQ(grid.selected(), c.selected);
        EXPECT_EQ(grid.current(), c.current);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, KeyedReread, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "ThroughProxy" : "OnTheModel"; });

// NewRowsOf gives, for each old row, the new row of the same key or -1 when it is gone: of a, b, c
// against c, x, a, a is now at 2, b is gone and c is at 0.
TEST(KeyedTableModel, PairsRowsByKeyInOrder)
{
    EXPECT_EQ(KeyedTableModel::NewRowsOf({"a", "b", "c"}, {"c", "x", "a"}), QList<int>({2, -1, 0}));
    // Equal keys pair up in order: the first a goes to 0, the second to 2, and the new a at 3 is
    // left without an old row.
    EXPECT_EQ(KeyedTableModel::NewRowsOf({"a", "a", "b"}, {"a", "b", "a", "a"}), QList<int>({0, 2, 1}));
    EXPECT_EQ(KeyedTableModel::NewRowsOf({}, {"a"}), QList<int>());
}

TEST(KeyedTableModel, ResetsWhenNothingStaysOrTheColumnsChange)
{
    Grid grid(false);
    grid.click("lot05");
    // lot05 is in both lists, yet with the columns changed the model resets and the selection
    // goes.
    grid.model.Set({"new1", "lot05"}, false);
    EXPECT_EQ(grid.selected(), QStringList());
    // The reset took the selection away, so a row is selected again before the second reset, where
    // no key stays.
    grid.click("lot05");
    grid.model.Set({"new1", "new2"});
    EXPECT_EQ(grid.selected(), QStringList());
    EXPECT_EQ(grid.current(), QString());
    EXPECT_EQ(grid.view.verticalHeader()->count(), 2);
}

} // namespace
