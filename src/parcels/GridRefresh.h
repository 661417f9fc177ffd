#pragma once

// Re-reads the parcel grid (RefreshGrids) after parcels changed elsewhere,
// by running again the statement that filled it (a folder, a search or the
// map selection), and keeps the user's place: the first visible row and the
// current row by number, the selected parcels by id. A parcel that is gone
// drops out of the selection; no parcel is ever selected twice.

#include <QList>
#include <QString>

#include <functional>

struct ProgramState;

class GridRefresh {
public:
    // What the refresh needs of the grid and the tree. Rows are 0-based.
    struct View {
        std::function<int()> rowCount;
        std::function<QList<long>()> selectedIds; // in the order of the selection
        std::function<int()> currentRow;
        std::function<int()> firstVisibleRow;
        std::function<QString()> sourceText;
        // Runs the statement again into the grid; throws DatabaseError.
        std::function<void(const QString &sql)> reload;
        std::function<long(int row)> parcelIdAt;
        std::function<int(long parcelId)> rowOfParcel; // -1 when not shown
        std::function<void(int row)> setFirstVisibleRow;
        std::function<void(int row)> setCurrentRow;
        std::function<void(const QList<int> &rows)> setSelectedRows;
        // Reloads the selected tree folder (after a re-read without rows).
        std::function<void()> refreshTreeNode;
        std::function<void()> updateGridSelection;
    };

    GridRefresh(ProgramState &state, View view);

    void RefreshGrids();

    // The rows to select: the current row first, then the remembered
    // parcels that are still shown, each once.
    static QList<int> RowsToSelect(int currentRow, const QList<long> &selectedIds,
                                   const std::function<int(long)> &rowOfParcel);

private:
    ProgramState &m_state;
    View m_view;
};
