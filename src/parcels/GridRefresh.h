#pragma once

// Re-reads the parcel grid (RefreshGrids) after parcels changed elsewhere,
// by running again the statement that filled it (a folder, a search or the
// map selection). The grid's model tells the view which rows came, went or
// moved (by parcel id), so the view keeps its own selection, Shift anchor
// and current row on the clerk's parcels, as Qt keeps them for any model.
// What is left here is what Qt cannot know: the first visible row (the
// current parcel stays where it stood on the screen), the cursor's row when
// the current parcel is gone (it rests, unselected, on the row at its old
// number, and nothing takes its place in the selection), the selection put
// back by parcel where the rows had to be loaded anew (other fields), and
// the selection hub's run. Nothing the clerk did not choose is selected.

#include <QList>
#include <QString>

#include <functional>

struct ProgramState;

class GridRefresh {
public:
    // What the refresh needs of the grid and the tree. Rows are 0-based.
    struct View {
        std::function<int()> rowCount; // the rows shown (a filter may hide some)
        // The rows the statement gave, shown or hidden by a filter.
        std::function<int()> readRowCount;
        std::function<QList<long>()> selectedIds; // in the order of the selection
        std::function<int()> currentRow;
        std::function<int()> firstVisibleRow;
        std::function<QString()> sourceText;
        // Runs the statement again into the grid; throws DatabaseError.
        std::function<void(const QString &sql)> reload;
        std::function<long(int row)> parcelIdAt;
        std::function<int(long parcelId)> rowOfParcel; // -1 when not shown
        std::function<void(int row)> setFirstVisibleRow;
        // Leaves exactly these rows selected (in that order where they have
        // to be selected anew) and `current` the current row (-1: none)
        // without selecting it; a selection the view kept as it is stays
        // untouched, with its anchor and its uncommitted Shift range.
        std::function<void(const QList<int> &rows, int current)> setSelection;
        // True when the last reload told the view its rows moved (or changed
        // in place), so that the view kept the selection on the clerk's
        // parcels itself: only the current and the first visible row are
        // put back, through setCurrent (`current` the current row, not
        // selected). Unset: never.
        std::function<bool()> placeKept;
        std::function<void(int current)> setCurrent;
        // Reloads the selected tree folder (after a re-read that left no
        // rows where there were some).
        std::function<void()> refreshTreeNode;
        std::function<void()> updateGridSelection;
    };

    // The clerk's place in the grid, by parcel.
    struct Place {
        QList<long> selectedIds; // in the order of the selection
        long currentId = 0;      // 0: no current row
        int currentRow = -1;
        int firstVisibleRow = -1;
        int readRows = 0; // the rows the statement gave
        int shownRows = 0;
    };
    // That place among the rows read again.
    struct Rows {
        QList<int> selected; // in the order of the selection, each once
        int current = -1;
        int firstVisible = -1;
        bool operator==(const Rows &) const = default;
    };

    GridRefresh(ProgramState &state, View view);

    void RefreshGrids();

    // The clerk's place now; and, after the rows were read again by the
    // caller, that place put back and the selection hub run (the tree's
    // folder refreshed first when no row is left).
    Place Remember() const;
    void Restore(const Place &before);

    // Where the place lands among `rowCount` rows, `rowOfParcel` giving each
    // parcel's row (-1 when not shown). One lookup per remembered parcel.
    static Rows RowsAfter(const Place &before, int rowCount, const std::function<int(long)> &rowOfParcel);

private:
    ProgramState &m_state;
    View m_view;
};
