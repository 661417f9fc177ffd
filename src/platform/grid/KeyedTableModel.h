#pragma once

// A table model whose rows are known by a key. ReplaceRows puts a new read of
// the rows in place of the old and tells the views which rows stayed, moved
// or went as one layout change: a row whose key is read again keeps its
// persistent indexes (and so a view's selection, its current row and the row
// a Shift range runs from), a row whose key is gone leaves them invalid, and
// a row that came is new to the view. Rows with the same key pair off in
// their order. Where the columns change, or no row of the old read is in the
// new one, the model is reset instead.

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <functional>

class KeyedTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The row of each old row in the new read, -1 for one that is gone: one
    // hash look-up per row.
    static QList<int> NewRowsOf(const QList<QString> &oldKeys, const QList<QString> &newKeys);

signals:
    // Around a new read of the rows (ReplaceRows, or the two halves below):
    // before the views hear of it, and after they have.
    void KeyedChangeAboutToBegin();
    void KeyedChangeDone();

protected:
    // Replaces the rows keyed by oldKeys with the rows keyed by newKeys;
    // `swap` puts the new rows (and columns) in place. `sameColumns` tells
    // whether the columns stay as they are.
    void ReplaceRows(const QList<QString> &oldKeys, const QList<QString> &newKeys, bool sameColumns,
                     const std::function<void()> &swap);
    // The same in two halves, for rows changed in between by their owner:
    // BeginKeyedChange before the rows change, with the keys of the rows
    // held; EndKeyedChange after, with the keys of the new rows. The columns
    // stay; where no row stays the views keep nothing.
    void BeginKeyedChange(const QList<QString> &oldKeys);
    void EndKeyedChange(const QList<QString> &newKeys);

private:
    void beginChange();
    // Moves each persistent index to the new row of its old row (-1: gone).
    void endChange(const QList<int> &newRows);

    QList<QString> m_oldKeys;
    QModelIndexList m_before;
};
