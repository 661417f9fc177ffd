// The row array behind the unbound grids.

#include "platform/grid/GridArray.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(GridArray, RowsAreInsertedDeletedAndFoundByIndexFromZero)
{
    GridArray rows(3);
    EXPECT_EQ(rows.Count(), 0);
    EXPECT_EQ(rows.UpperBound(), -1);
    EXPECT_EQ(rows.Find(0, 1, "x"), -1);
    rows.AppendRows(2);
    rows.SetValue(0, 1, "a");
    rows.SetValue(1, 1, "b");
    // Inserting one row at 1 pushes "b" down to row 2, and the new row then gets a second "a" for
    // the searches below.
    rows.InsertRows(1, 1);
    rows.SetValue(1, 1, "a");
    EXPECT_EQ(rows.Row(2).value(1), QVariant("b"));
    // Find takes the starting row, the column and the value. The starting row itself is searched,
    // so starting at 1 finds row 1, and starting at 2 gives -1.
    EXPECT_EQ(rows.Find(0, 1, "a"), 0);
    EXPECT_EQ(rows.Find(1, 1, "a"), 1);
    EXPECT_EQ(rows.Find(2, 1, "a"), -1);
    // The second argument is a number of rows, not a last index: two of three go and "b" moves up
    // to row 0.
    rows.DeleteRows(0, 2);
    EXPECT_EQ(rows.Count(), 1);
    EXPECT_EQ(rows.Value(0, 1), QVariant("b"));
    EXPECT_FALSE(rows.Value(0, 2).isValid()) << "new cells are empty";

    rows.LoadRows({{1, 2, 3, 4}, {5}});
    EXPECT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows.Row(0).size(), 3) << "cut to the array's columns";
    EXPECT_FALSE(rows.Value(1, 2).isValid()) << "padded";
    // Changing the column count also drops the rows.
    rows.ReDim(2);
    EXPECT_EQ(rows.Count(), 0);
    EXPECT_EQ(rows.ColumnCount(), 2);
}

TEST(GridArray, IndexesOutsideTheArrayThrow)
{
    GridArray rows(2);
    rows.AppendRows(1);
    EXPECT_THROW(rows.Value(1, 0), std::out_of_range);
    EXPECT_THROW(rows.Value(0, 2), std::out_of_range);
    EXPECT_THROW(rows.SetValue(-1, 0, 1), std::out_of_range);
    EXPECT_THROW(rows.InsertRows(3, 1), std::out_of_range);
    EXPECT_THROW(rows.DeleteRows(0, 2), std::out_of_range);
    // The refused delete asked for two rows where one exists, and must not remove even that one.
    EXPECT_EQ(rows.Count(), 1);
}

// An edited cell keeps the value it held before its first edit, and the
// record moves with its row as rows come and go, is copied with it, and is
// forgotten with the rows.
TEST(GridArray, AnEditedCellKeepsWhatWasReadBesideItsValue)
{
    GridArray rows(2);
    rows.LoadRows({{"read", "x"}, {"other", "y"}});
    rows.SetEdited(0, 0, "typed");
    rows.SetEdited(0, 0, "typed again");
    EXPECT_EQ(rows.Value(0, 0), QVariant("typed again"));
    EXPECT_EQ(rows.EditedCells(0), (QHash<int, QVariant>{{0, "read"}}));
    EXPECT_TRUE(rows.EditedCells(1).isEmpty());

    rows.InsertRows(0, 1);
    EXPECT_TRUE(rows.EditedCells(0).isEmpty());
    EXPECT_EQ(rows.EditedCells(1), (QHash<int, QVariant>{{0, "read"}}));
    // The source row comes first, the target second; the "typed again" still in row 0 after the
    // delete shows the direction.
    rows.CopyRow(1, 0);
    EXPECT_EQ(rows.Row(0), rows.Row(1));
    EXPECT_EQ(rows.EditedCells(0), rows.EditedCells(1));
    rows.DeleteRows(0, 1);
    // Replaces the remembered value alone; the cell's current value stays.
    rows.SetReadBeforeEdit(0, 0, "another's");
    EXPECT_EQ(rows.EditedCells(0), (QHash<int, QVariant>{{0, "another's"}}));
    EXPECT_EQ(rows.Value(0, 0), QVariant("typed again"));

    const GridArray copy = rows;
    EXPECT_EQ(copy.EditedCells(0), rows.EditedCells(0));
    // Loading discards the edit records along with the old rows, so the fresh row 0 doesn't
    // inherit "another's".
    rows.LoadRows({{"fresh", "z"}});
    EXPECT_TRUE(rows.EditedCells(0).isEmpty());
    EXPECT_THROW(rows.SetEdited(0, 2, 1), std::out_of_range);
}
