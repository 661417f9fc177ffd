/*
 * Checks that a selection taken apart into committed and open rows, and put on another selection
 * model, goes on behaving like the first. Qt keeps the latest selection command apart from the
 * earlier ones, and a Shift range replaces that open part alone. Equal selected rows are therefore
 * not enough: two models can look alike and differ at the next Shift-click. Each case plays
 * commands on one model, reads its parts, puts them on a second and sends the same further range
 * to both.
 */
#include "base/grid/SelectionParts.h"

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

using Flags = QItemSelectionModel::SelectionFlags;

// The flags leave out Rows, which run adds to each command.
struct Command {
    QList<int> rows;
    Flags flags;
};

QList<int> selectedRows(const QItemSelectionModel &model)
{
    QList<int> rows;
    for (const QModelIndex &index : model.selectedRows())
        rows << index.row();
    // Sorted because the order in which the model lists its rows follows its ranges, not the row
    // numbers.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void run(QItemSelectionModel &model, const Command &c)
{
    model.select(SelectionParts::RowRuns(*model.model(), c.rows), c.flags | QItemSelectionModel::Rows);
}

// The parts read off a selection, put on another, leave the same rows
// selected, and the next Shift range (which replaces the open part) selects
// on both what it selects on the first: the parts are Qt's own.
TEST(SelectionParts, ReadAndPutKeepWhatTheNextShiftRangeReplaces)
{
    const auto clear = QItemSelectionModel::ClearAndSelect;
    const auto select = QItemSelectionModel::Select;
    const auto shift = QItemSelectionModel::SelectCurrent;
    const auto deselect = QItemSelectionModel::Deselect;
    const auto toggle = QItemSelectionModel::Toggle;
    struct Case {
        const char *name;
        QList<Command> commands;
        QList<int> committed, open;
        Command next;
    };
    // In the first case row 2 is committed and 5 is open; the range 5 to 7 replaces the 5 and
    // leaves 2, 5, 6, 7. Committed rows need not be selected: taking 3 out of 2, 3, 4 leaves 3 as
    // the open part, and the next range, 3 to 5, drops that removal and gives 2, 3, 4, 5.
    const QList<Case> cases = {
        {"a click, a Ctrl-click", {{{2}, clear}, {{5}, select}}, {2}, {5}, {{5, 6, 7}, shift}},
        {"a click, a Ctrl-click, a Shift range shrunk",
         {{{2}, clear}, {{5}, select}, {{5, 6, 7, 8}, shift}},
         {2},
         {5, 6, 7, 8},
         {{5, 6}, shift}},
        // The committed row stays selected either way: it is read as committed alone.
        {"a Shift range over a committed row",
         {{{3}, clear}, {{1}, select}, {{1, 2, 3, 4}, shift}},
         {3},
         {1, 2, 4},
         {{1}, shift}},
        {"a Ctrl-click taking a row out",
         {{{2, 3, 4}, clear}, {{3}, deselect}},
         {2, 3, 4},
         {3},
         {{3, 4, 5}, shift}},
        {"Ctrl+Space toggling", {{{2, 3}, clear}, {{3, 5}, toggle}}, {2, 3}, {3, 5}, {{6}, shift}},
        {"nothing selected", {}, {}, {}, {{1, 2}, shift}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStandardItemModel rows(10, 2);
        QItemSelectionModel first(&rows), second(&rows);
        for (const Command &command : c.commands)
            run(first, command);
        const QList<int> before = selectedRows(first);
        // Connected after the commands, so what it counts comes from Read, which must not disturb
        // the selection it looks at.
        QSignalSpy heard(&first, &QItemSelectionModel::selectionChanged);
        const SelectionParts parts = SelectionParts::Read(first);
        EXPECT_EQ(heard.count(), 0);
        EXPECT_EQ(selectedRows(first), before);
        EXPECT_EQ(parts.Committed, c.committed);
        EXPECT_EQ(parts.Open, c.open);
        parts.Put(second);
        EXPECT_EQ(selectedRows(second), before);
        run(first, c.next);
        run(second, c.next);
        EXPECT_EQ(selectedRows(second), selectedRows(first));
    }
}

} // namespace
