#pragma once

// The model between a grid and the table it is bound to that shows only the
// rows the grid's filter row lets through (see GridRowFilter), in the
// table's own order; every column is shown. A flat table only: indexes
// under a parent are none of its business.
//
// The views on it hear of the table's changes as the table tells them: rows
// inserted or removed as rows, a change of the rows' layout as one (with its
// hint), so that they keep their selection, anchor and current row on their
// rows. A new filter is one change of the rows' layout too. Through a layout change the proxy moves its
// persistent indexes one at a time, by the table's own answer where it gives one (RowMoveTeller), else by a
// persistent index of the table's held for each. With no filter the proxy's rows are the table's and map
// without a lookup.

#include "base/grid/GridRowFilter.h"

#include <QAbstractProxyModel>
#include <QList>
#include <QMetaObject>
#include <QPersistentModelIndex>

class RowMoveTeller;

class GridFilterProxy : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit GridFilterProxy(QObject *parent = nullptr);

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
    // Puts the filter on the rows; an empty filter shows every row. The
    // views hear one change of the rows' layout (only rows move): what they
    // hold of a row still shown stays on it (a selection's range that a
    // next Shift-click replaces included), what they hold of a row taken
    // out is let go. Nothing where the same rows stay shown; a reset where
    // no row was or is shown (they then hold nothing of a row that stays).
    void SetRowFilter(const GridRowFilter &filter);
    // A mark of the rows shown as they stand, and whether since a mark only
    // filters that narrowed changed them: every row shown now was shown
    // then, and the table's rows are the same rows with the same values.
    quint64 ShownRowsMark() const { return m_change; }
    bool OnlyNarrowedSince(quint64 mark) const { return mark >= m_narrowedFrom; }

    void setSourceModel(QAbstractItemModel *source) override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QItemSelection mapSelectionToSource(const QItemSelection &selection) const override;
    QItemSelection mapSelectionFromSource(const QItemSelection &selection) const override;
    // Every column's header is the source's, shown or not a row.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool accepts(int sourceRow) const;
    // The table's rows changed: a row hidden may show without a filter.
    void rowsHeldChanged() { m_narrowedFrom = ++m_change; }
    // Whether `rows` (or every row) shows a row the filter before hid.
    bool showsRowAnew(bool all, const QList<int> &rows, int sourceRows) const;
    int sourceRowOf(int proxyRow) const { return m_all ? proxyRow : m_rows[proxyRow]; }
    // The proxy row showing a source row, -1 when the filter takes it out.
    int proxyRowOf(int sourceRow) const;
    // The first proxy row whose source row is `sourceRow` or later.
    int firstProxyRowFrom(int sourceRow) const;
    void readRows();
    void removeRejected(int firstSource, int lastSource);
    void insertAccepted(int firstSource, int lastSource);
    void showEveryRow();

    void sourceAboutToBeReset();
    void sourceReset();
    void sourceLayoutAboutToBeChanged(const QList<QPersistentModelIndex> &parents,
                                      QAbstractItemModel::LayoutChangeHint hint);
    void sourceLayoutChanged(const QList<QPersistentModelIndex> &parents,
                             QAbstractItemModel::LayoutChangeHint hint);
    void saveLayout(QAbstractItemModel::LayoutChangeHint hint, bool mayAsk);
    void restoreLayout();
    void sourceRowsInserted(const QModelIndex &parent, int first, int last);
    void sourceRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    void sourceRowsRemoved(const QModelIndex &parent, int first, int last);
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                           const QList<int> &roles);
    void sourceHeaderDataChanged(Qt::Orientation orientation, int first, int last);

    GridRowFilter m_rowFilter;
    const RowMoveTeller *m_teller = nullptr;
    QList<QMetaObject::Connection> m_connections;
    // Every source row shown (no filter, or none yet): proxy rows are the
    // source's, m_rows unused.
    bool m_all = true;
    int m_count = 0;
    // The source row of each proxy row, ascending, while a filter is on.
    QList<int> m_rows;
    // The proxy row of each source row (-1 for one not shown), built when
    // first asked after a change.
    mutable QList<int> m_proxyRows;
    mutable bool m_proxyRowsKnown = false;
    // The changes of the rows shown so far, and the first of those since
    // which every change only narrowed the filter.
    quint64 m_change = 1;
    quint64 m_narrowedFrom = 1;
    // Through a layout change: the persistent indexes and where each goes,
    // as the source's row it will stand on, or a persistent index of the
    // source's held for it.
    QModelIndexList m_savedIndexes;
    QList<int> m_savedRowsAfter;
    QList<QPersistentModelIndex> m_savedSources;
    // Through a removal: the proxy rows going, [first, end).
    int m_removingFirst = -1;
    int m_removingEnd = -1;
};
