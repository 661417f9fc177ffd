#pragma once

// The mouse over the create-task grid kept to the cells the cursor may
// enter, so that the current row's mark (its frame and bold row number) and
// the cell cursor always stand on the same row. A press, double click or
// drag onto a cell the cursor may not enter (the header row; the role,
// change-mark and map-feature columns) or beside the cells is passed over
// whole: neither the cursor nor the mark moves; after a release or a key the
// mark is on the cursor's row. A click on a row's number
// makes that row current, the cursor in its column when the row's cell there
// may be entered, else in the row's first such cell; on a row without one
// (the header row) both stay where they were.

#include <QModelIndex>
#include <QObject>
#include <QPointer>

#include <functional>

class QTableView;
class QWidget;

class CtGridClicks : public QObject {
public:
    // Whether the cursor may enter the cell of that row and column.
    using Enterable = std::function<bool(int row, int column)>;

    // Owned by the grid.
    static void Install(QTableView *grid, Enterable enterable);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CtGridClicks(QTableView *grid, Enterable enterable);
    // After the grid has taken a press on a row's number.
    void rowNumberPressed(int row);
    // The cell of the row the cursor goes to; invalid for none.
    QModelIndex cellOfRow(int row) const;
    // The cursor's row marked, and no other.
    void markCursorRow();

    QTableView *m_grid;
    // The cells' area; asked first, as the grid's own parts go before it
    // while the grid is being destroyed.
    QPointer<QWidget> m_cells;
    Enterable m_enterable;
    // While the grid takes an event handed on to it.
    bool m_handingOn = false;
};
