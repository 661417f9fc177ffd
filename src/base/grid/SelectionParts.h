#pragma once

// A view's selection as its selection model holds it, in two parts: the
// committed rows, and the open part that the next Shift-click or Shift+arrow
// replaces (a plain click's row, a Ctrl-click's row, a Shift range), made by
// its own command (select, deselect or toggle). Read takes them without
// changing what is selected; Put makes them anew, so that a grid that read
// its rows again or filtered them puts back the selection as the clerk left
// it, and the next Shift-click acts as it would have. The views select whole
// rows; rows are the view model's rows.

#include <QItemSelectionModel>
#include <QList>

class QAbstractItemView;

class SelectionParts {
public:
    QList<int> Committed;
    QList<int> Open;
    QItemSelectionModel::SelectionFlags OpenCommand = QItemSelectionModel::Select;

    static SelectionParts Read(QItemSelectionModel &model);
    // Puts the parts on the selection model (Committed and Open rows of its
    // model), as a Ctrl-click or Shift-click would have left them.
    void Put(QItemSelectionModel &model) const;
    // The rows as runs of neighbours, one range each.
    static QItemSelection RowRuns(const QAbstractItemModel &model, QList<int> rows);
    // Makes `anchor` the row the view's next Shift-click or Shift+arrow runs
    // from, leaving the selection, the current row and the scrolling as they
    // are.
    static void SetAnchor(QAbstractItemView &view, const QModelIndex &anchor);

private:
    static QList<int> selectedRows(const QItemSelectionModel &model);
};
