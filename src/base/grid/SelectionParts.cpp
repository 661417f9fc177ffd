#include "base/grid/SelectionParts.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

QList<int> SelectionParts::selectedRows(const QItemSelectionModel &model)
{
    QList<int> rows;
    for (const QItemSelectionRange &range : model.selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows << row;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

SelectionParts SelectionParts::Read(QItemSelectionModel &model)
{
    SelectionParts parts;
    const QList<int> all = selectedRows(model);
    {
        // An empty open part leaves the committed rows alone in sight; the
        // parts are put back at once, and nobody hears of either.
        const QSignalBlocker quiet(&model);
        model.select(QItemSelection(), QItemSelectionModel::SelectCurrent);
        parts.Committed = selectedRows(model);
        QList<int> added, removed;
        std::set_difference(all.begin(), all.end(), parts.Committed.begin(), parts.Committed.end(),
                            std::back_inserter(added));
        std::set_difference(parts.Committed.begin(), parts.Committed.end(), all.begin(), all.end(),
                            std::back_inserter(removed));
        if (!removed.isEmpty() && !added.isEmpty()) {
            parts.OpenCommand = QItemSelectionModel::Toggle;
            std::merge(added.begin(), added.end(), removed.begin(), removed.end(),
                       std::back_inserter(parts.Open));
        } else if (!removed.isEmpty()) {
            parts.OpenCommand = QItemSelectionModel::Deselect;
            parts.Open = removed;
        } else {
            parts.Open = added;
        }
        // With no open part the probe took nothing away: the committed rows
        // stand as they were.
        if (!parts.Open.isEmpty())
            parts.Put(model);
    }
    return parts;
}

void SelectionParts::Put(QItemSelectionModel &model) const
{
    const QAbstractItemModel &rows = *model.model();
    model.select(RowRuns(rows, Committed), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Without Current the rows so far are committed and the open part begins.
    model.select(RowRuns(rows, Open), OpenCommand | QItemSelectionModel::Rows);
}

QItemSelection SelectionParts::RowRuns(const QAbstractItemModel &model, QList<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QItemSelection selection;
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype last = i;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        selection.append(QItemSelectionRange(model.index(rows[i], 0), model.index(rows[last], 0)));
        i = last + 1;
    }
    return selection;
}

void SelectionParts::SetAnchor(QAbstractItemView &view, const QModelIndex &anchor)
{
    QItemSelectionModel *model = view.selectionModel();
    const QPersistentModelIndex current = model->currentIndex();
    const int top = view.verticalScrollBar()->value();
    const int left = view.horizontalScrollBar()->value();
    // A view that selects nothing takes the row it is set on as the start
    // of the next range, and selects nothing.
    const QAbstractItemView::SelectionMode mode = view.selectionMode();
    view.setSelectionMode(QAbstractItemView::NoSelection);
    view.setCurrentIndex(anchor);
    view.setSelectionMode(mode);
    if (model->currentIndex() != current)
        model->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    view.verticalScrollBar()->setValue(top);
    view.horizontalScrollBar()->setValue(left);
}
