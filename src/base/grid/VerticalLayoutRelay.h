#pragma once

// Binds a proxy model that filters or sorts rows only (never columns) to
// its source so that a source's change of the rows' order alone (a layout
// change with the vertical sort hint) reaches the proxy's views as one.
// QSortFilterProxyModel tells its views of any source layout change without
// a hint, and a selection model then keeps a persistent index for every
// selected cell, a row's worth of columns for each selected row, and sorts
// them all back into ranges afterwards; told the hint, it keeps one a row.
// The proxy's own handling (its rows mapped again, its persistent indexes
// moved) runs as ever; only its telling without the hint is held back.

#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QAbstractItemModel>

class QSortFilterProxyModel;

class VerticalLayoutRelay : public QObject {
public:
    // Makes `source` the source model of `proxy`, the relay around it; the
    // relay lives as long as the proxy.
    static void Bind(QSortFilterProxyModel &proxy, QAbstractItemModel &source);

private:
    explicit VerticalLayoutRelay(QSortFilterProxyModel &proxy);

    void beforeAboutToChange(const QList<QPersistentModelIndex> &parents,
                             QAbstractItemModel::LayoutChangeHint hint);
    void afterAboutToChange();
    void beforeChanged();
    void afterChanged();

    QSortFilterProxyModel &m_proxy;
    QList<QPersistentModelIndex> m_parents; // the root's, as the source named them
    bool m_relaying = false;
    bool m_wasBlocked = false;
};
