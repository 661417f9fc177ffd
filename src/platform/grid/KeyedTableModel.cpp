/*
 * Swaps the rows of a model while carrying the views' persistent indexes over by row key.
 * NewRowsOf maps old rows to new ones, beginChange saves the indexes, the rows are changed, and
 * endChange moves the indexes by that map. ReplaceRows does this in one call; BeginKeyedChange and
 * EndKeyedChange must be called as a pair around the owner's own change.
 */
#include "platform/grid/KeyedTableModel.h"

#include <QHash>

#include <algorithm>

QList<int> KeyedTableModel::NewRowsOf(const QList<QString> &oldKeys, const QList<QString> &newKeys)
{
    // Each key's new rows as a chain: the first row of the key in the hash,
    // each row's next row of the same key in `next`.
    QHash<QString, int> first;
    first.reserve(newKeys.size());
    QList<int> next(newKeys.size(), -1);
    // Read from the end, so each chain starts at the key's lowest row: new keys A, A, C give A the
    // first row 0 and next[0] = 1.
    for (qsizetype row = newKeys.size() - 1; row >= 0; --row) {
        auto found = first.find(newKeys[row]);
        if (found == first.end()) {
            first.insert(newKeys[row], int(row));
        } else {
            next[row] = *found;
            *found = int(row);
        }
    }
    QList<int> newRows(oldKeys.size(), -1);
    for (qsizetype row = 0; row < oldKeys.size(); ++row) {
        auto found = first.find(oldKeys[row]);
        if (found == first.end() || *found < 0)
            continue;
        // Takes the row and moves the key on to its next one. Old keys A, B, A against new A, A, C
        // give 0, -1, 1; a further A would find the chain used up and get -1.
        newRows[row] = *found;
        *found = next[*found];
    }
    return newRows;
}

void KeyedTableModel::ReplaceRows(const QList<QString> &oldKeys, const QList<QString> &newKeys,
                                  bool sameColumns, const std::function<void()> &swap)
{
    // Worked out before the swap, which may take the keys.
    const QList<int> newRows = sameColumns ? NewRowsOf(oldKeys, newKeys) : QList<int>();
    // Also false for an empty map, so changed columns and a model without old rows lead to the
    // reset.
    const bool anyStays = std::any_of(newRows.cbegin(), newRows.cend(), [](int row) { return row >= 0; });
    emit KeyedChangeAboutToBegin();
    if (!anyStays) {
        beginResetModel();
        swap();
        endResetModel();
    } else {
        beginChange();
        swap();
        endChange(newRows);
    }
    emit KeyedChangeDone();
}

void KeyedTableModel::BeginKeyedChange(const QList<QString> &oldKeys)
{
    m_oldKeys = oldKeys;
    emit KeyedChangeAboutToBegin();
    beginChange();
}

void KeyedTableModel::EndKeyedChange(const QList<QString> &newKeys)
{
    const QList<int> newRows = NewRowsOf(m_oldKeys, newKeys);
    m_oldKeys.clear();
    endChange(newRows);
    emit KeyedChangeDone();
}

void KeyedTableModel::beginChange()
{
    // Whole rows move together: the views keep one index a row.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Taken before the rows change, while the indexes still hold their old row numbers.
    m_before = persistentIndexList();
}

void KeyedTableModel::endChange(const QList<int> &newRows)
{
    QModelIndexList after;
    after.reserve(m_before.size());
    const int columns = columnCount();
    for (const QModelIndex &index : std::as_const(m_before)) {
        // An old row beyond the map counts as gone, as does an index whose column no longer
        // exists.
        const int row = index.row() < newRows.size() ? newRows[index.row()] : -1;
        after << (row >= 0 && index.column() < columns ? this->index(row, index.column()) : QModelIndex());
    }
    changePersistentIndexList(m_before, after);
    m_before.clear();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
