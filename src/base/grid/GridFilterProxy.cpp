/*
 * Presents a flat source model with the rows a filter rejects left out and the columns unchanged.
 * Its state takes one of two forms: with m_all set, proxy and source rows are equal and m_rows is
 * empty; otherwise m_rows lists the shown source rows in ascending order, which lets a binary
 * search map source rows to proxy rows. m_count is the number of rows the views have been told of.
 * A new filter and the source's signals both change this state between the matching begin and end
 * notifications, and layout changes save the persistent indexes first and restore them afterwards.
 */
#include "base/grid/GridFilterProxy.h"

#include "base/grid/RowMoveTeller.h"

#include <QItemSelection>

#include <algorithm>
#include <numeric>

GridFilterProxy::GridFilterProxy(QObject *parent) : QAbstractProxyModel(parent) {}

void GridFilterProxy::SetRowFilter(const GridRowFilter &filter)
{
    // Stored first, because accepts() reads m_rowFilter. Without a source it simply waits here
    // until setSourceModel() reads the rows.
    m_rowFilter = filter;
    if (!sourceModel()) {
        m_all = filter.IsEmpty();
        rowsHeldChanged();
        return;
    }
    if (m_all && filter.IsEmpty())
        return;
    const bool all = filter.IsEmpty();
    const int sourceRows = sourceModel()->rowCount();
    // The new rows are gathered apart: m_rows must go on describing what the views show until they
    // have been warned of the change.
    QList<int> rows;
    if (!all) {
        for (int row = 0; row < sourceRows; ++row)
            if (accepts(row))
                rows.append(row);
    }
    ++m_change;
    // Asked while m_all and m_rows still hold the rows shown before.
    if (showsRowAnew(all, rows, sourceRows))
        m_narrowedFrom = m_change;
    const qsizetype shownBefore = m_all ? m_count : m_rows.size();
    // Shown rows are a subset of the source's, so when either side shows every row equal counts
    // mean equal rows: 5 accepted of 5 is the same as no filter. Only two filtered lists have to
    // be compared row by row.
    const bool same = all || m_all ? (all ? sourceRows : rows.size()) == shownBefore : rows == m_rows;
    if (same) {
        // The same rows stay shown: nothing for the views to hear.
        if (all) {
            // Only the form of the state changes here; m_count is already right for both forms.
            showEveryRow();
        } else {
            m_all = false;
            m_rows = std::move(rows);
        }
        return;
    }
    if (shownBefore == 0 || (all ? sourceRows : rows.size()) == 0) {
        // No row shown before or after: the views hold nothing of a row
        // that stays, and start afresh.
        beginResetModel();
        m_all = all;
        m_rows = all ? QList<int>() : std::move(rows);
        m_count = all ? sourceRows : static_cast<int>(m_rows.size());
        endResetModel();
        return;
    }
    // The rows shown change as one change of their layout, not as rows
    // removed and inserted (which would commit the range a next Shift-click
    // replaces): the views keep their selection, Shift anchor and current
    // row on every row still shown, and let go of those the filter takes out.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Listed after the signal above, since selection models may create persistent indexes in
    // answer to it.
    const QModelIndexList saved = persistentIndexList();
    QList<int> savedRows;
    savedRows.reserve(saved.size());
    // The source rows are noted before m_all and m_rows change, because sourceRowOf() depends on
    // them. The source row is what identifies a row across the two filters.
    for (const QModelIndex &index : saved)
        savedRows.append(sourceRowOf(index.row()));
    if (all) {
        showEveryRow();
        m_count = sourceRows;
    } else {
        m_all = false;
        m_rows = std::move(rows);
        m_count = static_cast<int>(m_rows.size());
    }
    // Going from five rows unfiltered to source rows 1 and 3, an index on proxy row 3 moves to
    // proxy row 1, and one on proxy row 2 becomes invalid.
    for (qsizetype i = 0; i < saved.size(); ++i) {
        const int row = proxyRowOf(savedRows[i]);
        const QModelIndex to = row >= 0 ? index(row, saved[i].column()) : QModelIndex();
        if (to != saved[i])
            changePersistentIndex(saved[i], to);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Tells whether the new filter shows a row that was hidden until now. It compares the new rows
// with the current state, so it must run before that state is replaced. If every row was shown,
// none can be new; if every row is shown now, one is new as soon as the source has more rows than
// m_rows.
bool GridFilterProxy::showsRowAnew(bool all, const QList<int> &rows, int sourceRows) const
{
    if (m_all)
        return false;
    if (all)
        return sourceRows > m_rows.size();
    // Both ascending: shown anew unless every row now is among those before.
    return !std::includes(m_rows.cbegin(), m_rows.cend(), rows.cbegin(), rows.cend());
}

void GridFilterProxy::setSourceModel(QAbstractItemModel *source)
{
    rowsHeldChanged();
    beginResetModel();
    // The old source's signals must stop before the new source is set, or they would be applied to
    // rows of another model.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    QAbstractProxyModel::setSourceModel(source);
    // Null when the source does not offer this interface; saveLayout() then follows rows through
    // persistent indexes of the source.
    m_teller = dynamic_cast<const RowMoveTeller *>(source);
    if (source) {
        using M = QAbstractItemModel;
        // Only top-level columns are shown, so column changes below a valid parent are passed
        // over. The about-to and done handlers apply the same test, which keeps each begin call
        // paired with its end call.
        const auto flat = [](const QModelIndex &parent) { return !parent.isValid(); };
        m_connections = {
            connect(source, &M::modelAboutToBeReset, this, &GridFilterProxy::sourceAboutToBeReset),
            connect(source, &M::modelReset, this, &GridFilterProxy::sourceReset),
            connect(source, &M::layoutAboutToBeChanged, this, &GridFilterProxy::sourceLayoutAboutToBeChanged),
            connect(source, &M::layoutChanged, this, &GridFilterProxy::sourceLayoutChanged),
            connect(source, &M::rowsInserted, this, &GridFilterProxy::sourceRowsInserted),
            connect(source, &M::rowsAboutToBeRemoved, this, &GridFilterProxy::sourceRowsAboutToBeRemoved),
            connect(source, &M::rowsRemoved, this, &GridFilterProxy::sourceRowsRemoved),
            connect(source, &M::dataChanged, this, &GridFilterProxy::sourceDataChanged),
            connect(source, &M::headerDataChanged, this, &GridFilterProxy::sourceHeaderDataChanged),
            // Rows moved in the source: where they land is the source's
            // to tell, through persistent indexes.
            connect(source, &M::rowsAboutToBeMoved, this,
                    [this] {
                        // The signal goes first, so that persistent indexes made in answer to it
                        // are saved too. The teller is not asked about moves, hence the false.
                        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
                        saveLayout(QAbstractItemModel::VerticalSortHint, false);
                    }),
            connect(source, &M::rowsMoved, this,
                    [this] {
                        rowsHeldChanged();
                        restoreLayout();
                        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
                    }),
            // Every column is shown, in the source's order.
            connect(source, &M::columnsAboutToBeInserted, this,
                    [this, flat](const QModelIndex &parent, int first, int last) {
                        if (flat(parent))
                            beginInsertColumns(QModelIndex(), first, last);
                    }),
            connect(source, &M::columnsInserted, this,
                    [this, flat](const QModelIndex &parent) {
                        if (flat(parent))
                            endInsertColumns();
                    }),
            connect(source, &M::columnsAboutToBeRemoved, this,
                    [this, flat](const QModelIndex &parent, int first, int last) {
                        if (flat(parent))
                            beginRemoveColumns(QModelIndex(), first, last);
                    }),
            connect(source, &M::columnsRemoved, this,
                    [this, flat](const QModelIndex &parent) {
                        if (flat(parent))
                            endRemoveColumns();
                    }),
            connect(source, &M::columnsAboutToBeMoved, this,
                    [this, flat](const QModelIndex &from, int first, int last, const QModelIndex &to,
                                 int column) {
                        if (flat(from) && flat(to))
                            beginMoveColumns(QModelIndex(), first, last, QModelIndex(), column);
                    }),
            connect(source, &M::columnsMoved, this,
                    [this, flat](const QModelIndex &from, int, int, const QModelIndex &to) {
                        if (flat(from) && flat(to))
                            endMoveColumns();
                    }),
        };
    }
    // Set before readRows(), which chooses by it between counting the rows and filtering them.
    m_all = m_rowFilter.IsEmpty();
    readRows();
    endResetModel();
}

QModelIndex GridFilterProxy::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_count || column < 0 || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex GridFilterProxy::parent(const QModelIndex &) const
{
    return QModelIndex();
}

// The model has no child rows, so the index passed in adds nothing to row and column.
QModelIndex GridFilterProxy::sibling(int row, int column, const QModelIndex &) const
{
    return index(row, column);
}

int GridFilterProxy::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int GridFilterProxy::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

bool GridFilterProxy::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && m_count > 0 && columnCount() > 0;
}

QModelIndex GridFilterProxy::mapToSource(const QModelIndex &proxyIndex) const
{
    // The row is checked against m_count because an index kept from before a change may lie past
    // the end of m_rows.
    if (!sourceModel() || !proxyIndex.isValid() || proxyIndex.model() != this || proxyIndex.row() >= m_count)
        return QModelIndex();
    return sourceModel()->index(sourceRowOf(proxyIndex.row()), proxyIndex.column());
}

QModelIndex GridFilterProxy::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceModel() || !sourceIndex.isValid() || sourceIndex.model() != sourceModel() ||
        sourceIndex.parent().isValid())
        return QModelIndex();
    const int row = proxyRowOf(sourceIndex.row());
    return row >= 0 ? index(row, sourceIndex.column()) : QModelIndex();
}

// Builds source ranges straight from the proxy ranges rather than index by index, so a large
// selection costs one range for each unbroken run. Invalid ranges and those of another model are
// left out.
QItemSelection GridFilterProxy::mapSelectionToSource(const QItemSelection &selection) const
{
    QItemSelection mapped;
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid() || range.model() != this || range.parent().isValid())
            continue;
        // A run of proxy rows is a run of source rows where none between
        // them is taken out.
        for (int row = range.top(); row <= range.bottom();) {
            // With source rows 2, 3 and 7 shown, proxy rows 0 to 2 give the source ranges 2 to 3
            // and 7 to 7.
            int last = row;
            while (last < range.bottom() && sourceRowOf(last + 1) == sourceRowOf(last) + 1)
                ++last;
            mapped.append(QItemSelectionRange(sourceModel()->index(sourceRowOf(row), range.left()),
                                              sourceModel()->index(sourceRowOf(last), range.right())));
            row = last + 1;
        }
    }
    return mapped;
}

QItemSelection GridFilterProxy::mapSelectionFromSource(const QItemSelection &selection) const
{
    QItemSelection mapped;
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid() || range.model() != sourceModel() || range.parent().isValid())
            continue;
        // The rows shown of a run of source rows stand together.
        const int first = firstProxyRowFrom(range.top());
        // The first shown row past the range, less one, is the last shown row within it. With 2, 3
        // and 7 shown, source rows 3 to 6 give proxy row 1 alone; source rows 4 to 6 give first 2
        // and last 1, so nothing is added.
        const int last = firstProxyRowFrom(range.bottom() + 1) - 1;
        if (first <= last)
            mapped.append(QItemSelectionRange(index(first, range.left()), index(last, range.right())));
    }
    return mapped;
}

QVariant GridFilterProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!sourceModel())
        return QVariant();
    if (orientation == Qt::Horizontal)
        return sourceModel()->headerData(section, orientation, role);
    // A row header is asked for by source row, so a row keeps the header the source gives it even
    // when rows above it are filtered out.
    if (section >= 0 && section < m_count)
        return sourceModel()->headerData(sourceRowOf(section), orientation, role);
    return QAbstractItemModel::headerData(section, orientation, role);
}

// Needs a source model, which it dereferences; callers make sure there is one or that there are no
// rows to test.
bool GridFilterProxy::accepts(int sourceRow) const
{
    return m_rowFilter.AcceptsRow(*sourceModel(), sourceRow, QModelIndex());
}

// Returns -1 for a source row that is not shown, and for a negative row, which restoreLayout()
// passes when an index has nowhere to go.
int GridFilterProxy::proxyRowOf(int sourceRow) const
{
    if (sourceRow < 0)
        return -1;
    if (m_all)
        return sourceRow < m_count ? sourceRow : -1;
    const int row = firstProxyRowFrom(sourceRow);
    return row < m_rows.size() && m_rows[row] == sourceRow ? row : -1;
}

// Counts the shown rows that come before sourceRow, which is also the proxy row where sourceRow
// stands or would be inserted. It returns the row count when nothing is shown from there on, so a
// caller must check before using the result as an index.
int GridFilterProxy::firstProxyRowFrom(int sourceRow) const
{
    if (m_all)
        return std::clamp(sourceRow, 0, m_count);
    return static_cast<int>(std::lower_bound(m_rows.cbegin(), m_rows.cend(), sourceRow) - m_rows.cbegin());
}

// Rebuilds the state from the source without telling the views, so it may run only inside a model
// reset or a layout change.
void GridFilterProxy::readRows()
{
    const int sourceRows = sourceModel() ? sourceModel()->rowCount() : 0;
    m_rows.clear();
    if (m_all) {
        m_count = sourceRows;
        return;
    }
    for (int row = 0; row < sourceRows; ++row)
        if (accepts(row))
            m_rows.append(row);
    m_count = static_cast<int>(m_rows.size());
}

// The rows shown among source rows [firstSource, lastSource] that the filter
// now takes out, each run of neighbouring proxy rows as one removal, the
// last run first.
void GridFilterProxy::removeRejected(int firstSource, int lastSource)
{
    // Stays right throughout, since removals happen at or after this row. The function works on
    // m_rows and so must not be called while m_all is set.
    const int stop = firstProxyRowFrom(firstSource);
    int row = firstProxyRowFrom(lastSource + 1) - 1;
    // Going from the bottom up leaves the numbers of the rows still to be tested untouched. With
    // 1, 2, 4 and 5 shown and 2 and 4 now rejected, proxy rows 1 and 2 go in one removal, leaving
    // 1 and 5.
    while (row >= stop) {
        if (accepts(m_rows[row])) {
            --row;
            continue;
        }
        const int last = row;
        while (row > stop && !accepts(m_rows[row - 1]))
            --row;
        beginRemoveRows(QModelIndex(), row, last);
        m_rows.remove(row, last - row + 1);
        m_count = static_cast<int>(m_rows.size());
        endRemoveRows();
        --row;
    }
}

// The rows not shown among source rows [firstSource, lastSource] that the
// filter lets in, those that land between the same two shown rows as one
// insertion.
void GridFilterProxy::insertAccepted(int firstSource, int lastSource)
{
    int source = firstSource;
    while (source <= lastSource) {
        int at = firstProxyRowFrom(source);
        // Where no shown row follows, the row after the range stands in for it, so that the gap
        // reaches to lastSource.
        const int nextShown = at < m_rows.size() ? m_rows[at] : lastSource + 1;
        // A row already shown is stepped over without asking the filter, which is why
        // sourceDataChanged() removes rejected rows first.
        if (nextShown == source) {
            ++source;
            continue;
        }
        // The next shown row may lie beyond the range. With 1 and 5 shown and a range of 2 to 6,
        // the first gap is 2 to 4 and the second is 6.
        const int gapEnd = std::min(nextShown - 1, lastSource);
        QList<int> coming;
        for (; source <= gapEnd; ++source)
            if (accepts(source))
                coming.append(source);
        if (coming.isEmpty())
            continue;
        beginInsertRows(QModelIndex(), at, at + static_cast<int>(coming.size()) - 1);
        // Making room once and then filling it moves the rows behind only a single time, however
        // many are coming.
        m_rows.insert(at, coming.size(), 0);
        std::copy(coming.cbegin(), coming.cend(), m_rows.begin() + at);
        m_count = static_cast<int>(m_rows.size());
        endInsertRows();
    }
}

// Switches to the unfiltered form and frees the list; m_count is left to the caller.
void GridFilterProxy::showEveryRow()
{
    m_all = true;
    m_rows.clear();
    m_rows.squeeze();
}

void GridFilterProxy::sourceAboutToBeReset()
{
    beginResetModel();
}

void GridFilterProxy::sourceReset()
{
    // The filter has not changed, so m_all still holds and only the rows are read again, before
    // endResetModel() lets the views ask for them.
    rowsHeldChanged();
    readRows();
    endResetModel();
}

void GridFilterProxy::sourceLayoutAboutToBeChanged(const QList<QPersistentModelIndex> &,
                                                   QAbstractItemModel::LayoutChangeHint hint)
{
    // Columns are never taken out: the hint holds for the proxy's rows too.
    emit layoutAboutToBeChanged({}, hint);
    // Runs while the source still has its old order, which mapping the saved indexes depends on.
    saveLayout(hint, true);
}

void GridFilterProxy::sourceLayoutChanged(const QList<QPersistentModelIndex> &,
                                          QAbstractItemModel::LayoutChangeHint hint)
{
    rowsHeldChanged();
    restoreLayout();
    emit layoutChanged({}, hint);
}

// Where each persistent index goes: asked of the source where it tells
// (only rows move), else held by a persistent index of the source's.
void GridFilterProxy::saveLayout(QAbstractItemModel::LayoutChangeHint hint, bool mayAsk)
{
    m_savedIndexes = persistentIndexList();
    m_savedRowsAfter.clear();
    m_savedSources.clear();
    // With nothing saved, restoreLayout() only reads the rows again.
    if (m_savedIndexes.isEmpty())
        return;
    // The answer for the first saved row decides for all of them. The teller gives rows only, so
    // it is asked only under a hint that rows alone are moving.
    const bool ask = mayAsk && m_teller && hint == QAbstractItemModel::VerticalSortHint &&
                     m_teller->RowAfterLayoutChange(sourceRowOf(m_savedIndexes.first().row())) !=
                         RowMoveTeller::CannotTell;
    if (ask) {
        m_savedRowsAfter.reserve(m_savedIndexes.size());
        for (const QModelIndex &index : std::as_const(m_savedIndexes))
            m_savedRowsAfter.append(m_teller->RowAfterLayoutChange(sourceRowOf(index.row())));
        return;
    }
    m_savedSources.reserve(m_savedIndexes.size());
    for (const QModelIndex &index : std::as_const(m_savedIndexes))
        m_savedSources.append(QPersistentModelIndex(mapToSource(index)));
}

// The rows read again, and each persistent index moved on its own: Qt's list
// form takes every one out of the model's hash before it puts any back,
// which grows with the square of a large selection.
void GridFilterProxy::restoreLayout()
{
    // Comes first, because proxyRowOf() has to search the new order. The filter is applied afresh,
    // as the source row numbers in m_rows no longer fit.
    readRows();
    const bool asked = !m_savedRowsAfter.isEmpty();
    // The saved lists run in step with m_savedIndexes. If proxy row 1 was source row 2, which a
    // sort takes to source row 0, and source rows 0 and 3 are now shown, the index moves to proxy
    // row 0.
    for (qsizetype i = 0; i < m_savedIndexes.size(); ++i) {
        const QModelIndex &from = m_savedIndexes[i];
        int sourceRow = -1;
        int column = from.column();
        if (asked) {
            sourceRow = m_savedRowsAfter[i];
        } else if (const QPersistentModelIndex &source = m_savedSources[i]; source.isValid()) {
            sourceRow = source.row();
            column = source.column();
        }
        // A source row that is gone leaves sourceRow at -1, and one the filter hides is not found;
        // both make the persistent index invalid.
        const int row = proxyRowOf(sourceRow);
        const QModelIndex to = row >= 0 ? index(row, column) : QModelIndex();
        if (to != from)
            changePersistentIndex(from, to);
    }
    m_savedIndexes.clear();
    m_savedRowsAfter.clear();
    m_savedSources.clear();
}

void GridFilterProxy::sourceRowsInserted(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    rowsHeldChanged();
    const int added = last - first + 1;
    if (m_all) {
        beginInsertRows(QModelIndex(), first, last);
        m_count += added;
        endInsertRows();
        return;
    }
    // Shown rows at or after the insertion get their new source numbers before insertAccepted()
    // searches m_rows. With 1 and 4 shown and rows 2 to 3 inserted, 4 becomes 6. Proxy rows do not
    // move by this, so the views need no signal.
    for (int row = firstProxyRowFrom(first); row < m_rows.size(); ++row)
        m_rows[row] += added;
    insertAccepted(first, last);
}

void GridFilterProxy::sourceRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    // The proxy rows to go, end excluded, are worked out while m_rows still matches the source,
    // and kept for sourceRowsRemoved(). When none of them is shown both values are equal, and no
    // removal is announced.
    m_removingFirst = firstProxyRowFrom(first);
    m_removingEnd = firstProxyRowFrom(last + 1);
    if (m_removingEnd > m_removingFirst)
        beginRemoveRows(QModelIndex(), m_removingFirst, m_removingEnd - 1);
}

void GridFilterProxy::sourceRowsRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    rowsHeldChanged();
    const int removed = last - first + 1;
    // Repeats the test made before the removal, so that endRemoveRows() is called exactly when
    // beginRemoveRows() was.
    const bool told = m_removingEnd > m_removingFirst;
    if (m_all) {
        m_count -= removed;
    } else {
        if (told)
            m_rows.remove(m_removingFirst, m_removingEnd - m_removingFirst);
        // Rows behind the removed ones are renumbered even if no removed row was shown. With 1, 4
        // and 6 shown and source rows 3 to 4 removed, 4 is dropped and 6 becomes 4.
        for (int row = m_removingFirst; row < m_rows.size(); ++row)
            m_rows[row] -= removed;
        m_count = static_cast<int>(m_rows.size());
    }
    m_removingFirst = m_removingEnd = -1;
    if (told)
        endRemoveRows();
}

// A changed row may leave the filter or join it; the rows still shown hear
// of the change as one run.
void GridFilterProxy::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                        const QList<int> &roles)
{
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft.parent().isValid())
        return;
    rowsHeldChanged();
    if (!m_all) {
        // Rejected rows leave before accepted ones join, each with its own signals; the range sent
        // below is then worked out from the final rows.
        removeRejected(topLeft.row(), bottomRight.row());
        insertAccepted(topLeft.row(), bottomRight.row());
    }
    const int first = firstProxyRowFrom(topLeft.row());
    const int last = firstProxyRowFrom(bottomRight.row() + 1) - 1;
    if (first <= last)
        emit dataChanged(index(first, topLeft.column()), index(last, bottomRight.column()), roles);
}

void GridFilterProxy::sourceHeaderDataChanged(Qt::Orientation orientation, int first, int last)
{
    if (orientation == Qt::Horizontal) {
        emit headerDataChanged(orientation, first, last);
        return;
    }
    // Row sections are translated to the shown rows, and nothing is sent when none of them is
    // shown. Column sections above pass unchanged, as the proxy keeps every column.
    const int from = firstProxyRowFrom(first);
    const int to = firstProxyRowFrom(last + 1) - 1;
    if (from <= to)
        emit headerDataChanged(orientation, from, to);
}
