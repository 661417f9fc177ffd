#pragma once

// Re-reads the parcel grid (RefreshGrids) after parcels changed elsewhere,
// by running again the statement that filled it (a folder, a search or the
// map selection), and keeps the clerk's place by parcel id, not by row
// number: rows before the clerk's parcel may have come, gone or moved (another
// clerk's writes, a sort or a filter on a changed column). The selection is
// the parcels the clerk had selected that are still shown, each once, and no
// other; the current row stays on its parcel, selected only if it was. When
// the current parcel is gone the cursor rests, unselected, on the row at its
// old number. The first visible row keeps the current parcel where it was
// on the screen.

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
        // Selects exactly these rows, in that order, and makes `current` the
        // current row (-1: none) without selecting it.
        std::function<void(const QList<int> &rows, int current)> setSelection;
        // Reloads the selected tree folder (after a re-read without rows).
        std::function<void()> refreshTreeNode;
        std::function<void()> updateGridSelection;
    };

    // The clerk's place in the grid, by parcel.
    struct Place {
        QList<long> selectedIds; // in the order of the selection
        long currentId = 0;      // 0: no current row
        int currentRow = -1;
        int firstVisibleRow = -1;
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
