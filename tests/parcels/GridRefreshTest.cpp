// The parcel grid refresh keeps the clerk's place by parcel: the selected
// parcels still shown, each once and no other; the current row on its parcel,
// selected only if it was; the cursor unselected on the old row number when
// its parcel is gone; the current parcel where it stood on the screen. A
// re-read without rows refreshes the tree folder.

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
        v.rowCount = [this] { return int(rows.size()) - hidden; };
        v.readRowCount = [this] { return int(rows.size()); };
        v.selectedIds = [this] {
            QList<long> ids;
            for (int r : selection)
                ids << rows[r];
            return ids;
        };
        v.currentRow = [this] { return current; };
        v.firstVisibleRow = [this] { return first; };
        v.sourceText = [this] { return source; };
        v.reload = [this](const QString &sql) {
            calls << "reload " + sql;
            if (failReload)
                throw DatabaseError(42, "no such table", sql);
            if (keepsPlace) {
                // As Qt keeps a view's place through rows told moved: the
                // selected rows that stay, the whole table where it was
                // selected whole; the current row where its parcel stays.
                const bool whole = selection.size() == rows.size();
                QList<int> kept;
                for (int r = 0; r < rowsAfter.size(); ++r)
                    if (whole || selection.contains(int(rows.indexOf(rowsAfter[r]))))
                        kept << r;
                selection = kept;
                current = current >= 0 ? int(rowsAfter.indexOf(rows[current])) : -1;
            }
            rows = rowsAfter;
        };
        v.parcelIdAt = [this](int r) { return rows[r]; };
        v.rowOfParcel = [this](long id) { return int(rows.indexOf(id)); };
        v.setFirstVisibleRow = [this](int r) { first = r; };
        v.setSelection = [this](const QList<int> &r, int c) {
            if (failSelection)
                throw ProgramError(9, "Subscript out of range");
            selection = r;
            current = c;
            ++selectionsPut;
        };
        v.placeKept = [this] { return keepsPlace; };
        v.setCurrent = [this](int c) { current = c; };
        v.refreshTreeNode = [this] { calls << "tree"; };
        v.updateGridSelection = [this] { calls << "hub"; };
        return GridRefresh(state, v);
    }

    QString source = "SELECT * FROM PARCELS";
    QList<long> rows, rowsAfter;
    QList<int> selection;
    int current = 0, first = 0;
    int hidden = 0; // rows a filter hides, all but the shown ones
    bool failReload = false, failSelection = false;
    // The view keeps its own place through a reload, as the parcel grid does
    // where rows moved; setSelection is then called only where it must be.
    bool keepsPlace = false;
    int selectionsPut = 0;
    QStringList calls;
};

} // namespace

namespace {

// Lots 1 to 9 of a folder, as the grid shows them.
const QList<long> kLots{1, 2, 3, 4, 5, 6, 7, 8, 9};
QList<long> without(QList<long> rows, long id)
{
    rows.removeAll(id);
    return rows;
}
QList<long> with(QList<long> rows, int at, long id)
{
    rows.insert(at, id);
    return rows;
}

// The clerk's selection and cursor before, the rows the re-read gives, and
// what is selected (by parcel, in order), which parcel is current and which
// row is first on the screen afterwards.
struct PlaceCase {
    const char *name;
    QList<long> selected;
    long current;
    int first;
    QList<long> rowsAfter;
    QList<long> selectedAfter;
    long currentAfter;
    int firstAfter;
};

} // namespace

TEST_F(GridRefreshTest, KeepsTheClerksParcelsAndNoOther)
{
    const PlaceCase cases[] = {
        {"nothing else changed", {5}, 5, 0, kLots, {5}, 5, 0},
        {"a parcel added before", {5}, 5, 0, with(kLots, 4, 45), {5}, 5, 1},
        {"a parcel deleted before", {5}, 5, 0, without(kLots, 2), {5}, 5, 0},
        {"several selected, one deleted between", {5, 9}, 9, 0, without(kLots, 6), {5, 9}, 9, 0},
        {"the current row Ctrl-clicked out", {5, 7}, 9, 0, with(kLots, 0, 45), {5, 7}, 9, 1},
        {"sorted on the changed field", {5}, 5, 0, {1, 2, 3, 4, 6, 7, 8, 9, 5}, {5}, 5, 4},
        {"the current parcel gone, another selected", {5, 9}, 5, 0, without(kLots, 5), {9}, 6, 0},
        {"the current parcel gone, nothing left", {5}, 5, 0, without(kLots, 5), {}, 6, 0},
        {"selected parcels filtered out", {8, 9}, 9, 0, {1, 2, 3, 4, 5, 6, 7}, {}, 7, 0},
        {"the current parcel kept where it stood", {9}, 9, 5, with(with(kLots, 0, 40), 0, 41), {9}, 9, 7},
        {"the first row kept when the current parcel is gone", {9}, 9, 5, {1, 2, 3, 4}, {}, 4, 3},
        {"every row selected, a parcel added", kLots, 9, 0, with(kLots, 4, 45), kLots, 9, 1},
    };
    for (const bool kept : {false, true}) {
        for (const PlaceCase &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (kept ? ", the view keeping its place" : ""));
            keepsPlace = kept;
            selectionsPut = 0;
            rows = kLots;
            selection.clear();
            for (long id : c.selected)
                selection << int(rows.indexOf(id));
            current = int(rows.indexOf(c.current));
            first = c.first;
            rowsAfter = c.rowsAfter;
            calls.clear();
            refresh().RefreshGrids();
            EXPECT_EQ(calls, (QStringList{"reload SELECT * FROM PARCELS", "hub"}));
            QList<long> selectedAfter;
            for (int r : selection)
                selectedAfter << rows[r];
            EXPECT_EQ(selectedAfter, c.selectedAfter);
            ASSERT_GE(current, 0);
            EXPECT_EQ(rows[current], c.currentAfter);
            EXPECT_EQ(first, c.firstAfter);
            // Where the view kept its place the selection is not put anew,
            // unless Qt took in what came with a whole-table selection.
            if (kept) {
                EXPECT_EQ(selectionsPut, c.selected.size() == kLots.size() ? 1 : 0);
            }
        }
    }
}

TEST_F(GridRefreshTest, EachParcelIsSelectedOnceInTheClerksOrder)
{
    const GridRefresh::Place before{{7, 3, 7, 12}, 3, 2, 0};
    const GridRefresh::Rows after =
        GridRefresh::RowsAfter(before, 5, [](long id) { return id == 12 ? -1 : int(id % 5); });
    EXPECT_EQ(after.selected, (QList<int>{2, 3}));
    EXPECT_EQ(after.current, 3);
    // No current row before: the cursor rests on the first row, unselected.
    EXPECT_EQ(GridRefresh::RowsAfter({{}, 0, -1, -1}, 5, [](long) { return 0; }),
              (GridRefresh::Rows{{}, 0, 0}));
}

// A grid without a statement is left alone. A folder that read no rows is
// read again (another clerk may have added a parcel there), selecting none;
// a re-read that leaves no rows where there were some refreshes the folder.
TEST_F(GridRefreshTest, AnEmptyGridIsReadAgainAndNoRowsLeftRefreshTheFolder)
{
    source.clear();
    refresh().RefreshGrids();
    EXPECT_TRUE(calls.isEmpty());

    source = "SELECT * FROM PARCELS";
    current = -1;
    rowsAfter = {12};
    refresh().RefreshGrids();
    EXPECT_EQ(calls, (QStringList{"reload SELECT * FROM PARCELS", "hub"}));
    EXPECT_EQ(rows, (QList<long>{12}));
    EXPECT_TRUE(selection.isEmpty());

    calls.clear();
    rows = {};
    rowsAfter = {};
    current = -1;
    selection = {};
    refresh().RefreshGrids();
    EXPECT_EQ(calls, (QStringList{"reload SELECT * FROM PARCELS", "hub"}));

    calls.clear();
    rows = {10};
    current = 0;
    refresh().RefreshGrids();
    EXPECT_EQ(calls, (QStringList{"reload SELECT * FROM PARCELS", "tree", "hub"}));
}

// A filter that hides every row: the statement's rows are read again (another
// clerk's parcel may match the filter now), nothing is selected, and the
// folder stays as it is.
TEST_F(GridRefreshTest, AGridWhoseFilterHidesEveryRowIsReadAgain)
{
    rows = {10, 11};
    hidden = 2;
    current = -1;
    selection = {};
    rowsAfter = {10, 11, 12};
    refresh().RefreshGrids();
    EXPECT_EQ(calls, (QStringList{"reload SELECT * FROM PARCELS", "hub"}));
    EXPECT_TRUE(selection.isEmpty());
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
