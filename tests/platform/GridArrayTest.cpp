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
    rows.InsertRows(1, 1);
    rows.SetValue(1, 1, "a");
    EXPECT_EQ(rows.Row(2).value(1), QVariant("b"));
    EXPECT_EQ(rows.Find(0, 1, "a"), 0);
    EXPECT_EQ(rows.Find(1, 1, "a"), 1);
    EXPECT_EQ(rows.Find(2, 1, "a"), -1);
    rows.DeleteRows(0, 2);
    EXPECT_EQ(rows.Count(), 1);
    EXPECT_EQ(rows.Value(0, 1), QVariant("b"));
    EXPECT_FALSE(rows.Value(0, 2).isValid()) << "new cells are empty";

    rows.LoadRows({{1, 2, 3, 4}, {5}});
    EXPECT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows.Row(0).size(), 3) << "cut to the array's columns";
    EXPECT_FALSE(rows.Value(1, 2).isValid()) << "padded";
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
    EXPECT_EQ(rows.Count(), 1);
}
