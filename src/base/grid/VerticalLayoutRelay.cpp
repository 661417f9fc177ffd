#include "base/grid/VerticalLayoutRelay.h"

#include <QSortFilterProxyModel>

#include <algorithm>

VerticalLayoutRelay::VerticalLayoutRelay(QSortFilterProxyModel &proxy) : QObject(&proxy), m_proxy(proxy) {}

void VerticalLayoutRelay::Bind(QSortFilterProxyModel &proxy, QAbstractItemModel &source)
{
    auto *relay = new VerticalLayoutRelay(proxy);
    // A signal reaches its receivers in the order they were connected: the
    // relay's handlers run before and after the proxy's own.
    connect(&source, &QAbstractItemModel::layoutAboutToBeChanged, relay,
            &VerticalLayoutRelay::beforeAboutToChange);
    connect(&source, &QAbstractItemModel::layoutChanged, relay, &VerticalLayoutRelay::beforeChanged);
    proxy.setSourceModel(&source);
    connect(&source, &QAbstractItemModel::layoutAboutToBeChanged, relay,
            &VerticalLayoutRelay::afterAboutToChange);
    connect(&source, &QAbstractItemModel::layoutChanged, relay, &VerticalLayoutRelay::afterChanged);
}

// Rows that only move, come or go (the proxy's filter may take some out or
// let others in) leave every column where it was: the views hear so before
// the proxy saves its persistent indexes, as they would hear it from the
// proxy.
void VerticalLayoutRelay::beforeAboutToChange(const QList<QPersistentModelIndex> &parents,
                                              QAbstractItemModel::LayoutChangeHint hint)
{
    // A table's rows: no parent named, or only the root.
    const bool rootOnly = std::all_of(parents.begin(), parents.end(),
                                      [](const QPersistentModelIndex &parent) { return !parent.isValid(); });
    if (!rootOnly || hint != QAbstractItemModel::VerticalSortHint || m_proxy.signalsBlocked())
        return;
    m_parents = parents;
    emit m_proxy.layoutAboutToBeChanged(m_parents, QAbstractItemModel::VerticalSortHint);
    m_relaying = true;
    m_wasBlocked = m_proxy.blockSignals(true);
}

void VerticalLayoutRelay::afterAboutToChange()
{
    if (m_relaying)
        m_proxy.blockSignals(m_wasBlocked);
}

void VerticalLayoutRelay::beforeChanged()
{
    if (m_relaying)
        m_wasBlocked = m_proxy.blockSignals(true);
}

// After the proxy put its rows and persistent indexes right.
void VerticalLayoutRelay::afterChanged()
{
    if (!m_relaying)
        return;
    m_proxy.blockSignals(m_wasBlocked);
    m_relaying = false;
    emit m_proxy.layoutChanged(m_parents, QAbstractItemModel::VerticalSortHint);
    m_parents.clear();
}
