// The parcel grid refresh keeps the user's place: first visible and current
// row by number, the selected parcels by id, each once; parcels that are gone
// drop out; a re-read without rows refreshes the tree folder.

#include "BareProgramState.h"

#include "platform/db/DatabaseError.h"
#include "platform/system/ProgramError.h"
#include "parcels/GridRefresh.h"
#include "base/state/ProgramState.h"

#include <gtest/gtest.h>

namespace {

class GridRefreshTest : public ::testing::Test, protected BareProgramState {
protected:
    GridRefresh refresh()
    {
        GridRefresh::View v;
        v.rowCount = [this] { return int(rows.size()); };
        v.selectedIds = [this] {
            QList<long> ids;
            for (int r : selection)
                ids << rows[r];
            return ids;
        };
        v.currentRow = [this] { return current; };
        v.firstVisibleRow = [this] { return first; };
        v.sourceText = [] { return QString("SELECT * FROM PARCELS"); };
        v.reload = [this](const QString &sql) {
            calls << "reload " + sql;
            if (failReload)
                throw DatabaseError(42, "no such table", sql);
            rows = rowsAfter;
        };
        v.parcelIdAt = [this](int r) { return rows[r]; };
        v.rowOfParcel = [this](long id) { return int(rows.indexOf(id)); };
        v.setFirstVisibleRow = [this](int r) { first = r; };
        v.setCurrentRow = [this](int r) { current = r; };
        v.setSelectedRows = [this](const QList<int> &r) {
            if (failSelection)
                throw ProgramError(9, "Subscript out of range");
            selection = r;
        };
        v.refreshTreeNode = [this] { calls << "tree"; };
        v.updateGridSelection = [this] { calls << "hub"; };
        return GridRefresh(state, v);
    }

    QList<long> rows, rowsAfter;
    QList<int> selection;
    int current = 0, first = 0;
    bool failReload = false, failSelection = false;
    QStringList calls;
};

} // namespace

TEST_F(GridRefreshTest, KeepsPlaceAndSelectionDroppingParcelsThatAreGone)
{
    rows = {10, 11, 12, 13, 14};
    selection = {1, 4, 3};
    current = 3;
    first = 2;
    rowsAfter = {10, 12, 13, 14}; // 11 is gone
    refresh().RefreshGrids();
    EXPECT_EQ(calls, (QStringList{"reload SELECT * FROM PARCELS", "hub"}));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(current, 3);
    // The current row (now parcel 14) first and once, then 13; 11 dropped.
    EXPECT_EQ(selection, (QList<int>{3, 2}));
}

TEST_F(GridRefreshTest, ACurrentRowBeyondTheNewEndBecomesTheLast)
{
    rows = {10, 11, 12, 13};
    selection = {3};
    current = 3;
    rowsAfter = {10, 11};
    refresh().RefreshGrids();
    EXPECT_EQ(current, 1);
    EXPECT_EQ(selection, QList<int>{1});
}

TEST_F(GridRefreshTest, EmptyGridIsLeftAloneAndNoRowsRefreshTheFolder)
{
    refresh().RefreshGrids();
    EXPECT_TRUE(calls.isEmpty());

    rows = {10};
    rowsAfter = {};
    refresh().RefreshGrids();
    EXPECT_EQ(calls, (QStringList{"reload SELECT * FROM PARCELS", "tree", "hub"}));
}

TEST_F(GridRefreshTest, AFailedReadIsReportedWithItsStatement)
{
    rows = {10};
    failReload = true;
    refresh().RefreshGrids();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.shown()[0].text.contains("modUtilities.RefreshGrids"));
    EXPECT_TRUE(prompter.shown()[0].text.contains("Last Query: SELECT * FROM PARCELS"));
    EXPECT_FALSE(calls.contains("hub"));

    // Any other failure is reported the same way.
    prompter.clear();
    failReload = false;
    failSelection = true;
    rowsAfter = {10};
    refresh().RefreshGrids();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.shown()[0].text.contains("Function, modUtilities.RefreshGrids"));
    EXPECT_TRUE(prompter.shown()[0].text.contains("Last Query: SELECT * FROM PARCELS"));
}
