#pragma once

// The model between a grid and the rows it is bound to that shows only the
// rows the grid's filter row lets through (see GridRowFilter).

#include "base/grid/GridRowFilter.h"

#include <QSortFilterProxyModel>

class GridFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // Header role of a source model that is not an SQL query model: the ADO
    // data type of the column's field (an int; text when absent). Such a
    // model names its fields by its horizontal header's display text.
    static constexpr int AdoTypeRole = Qt::UserRole + 1;
    // Header role of such a model whose captions are not its field names:
    // the field the column shows (a text; empty for a column without one).
    static constexpr int DataFieldRole = Qt::UserRole + 2;
    // Header role of a date column whose field has a date form of its own,
    // the form the column shows (a text; empty or absent for the window's).
    static constexpr int DateFormatRole = Qt::UserRole + 3;

    const GridRowFilter &RowFilter() const { return m_rowFilter; }
    // Puts the filter on the rows; an empty filter shows every row.
    void SetRowFilter(const GridRowFilter &filter);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    GridRowFilter m_rowFilter;
};
