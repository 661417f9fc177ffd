#include "platform/grid/KeyedSelectionModel.h"

#include "platform/grid/KeyedTableModel.h"

#include <QAbstractProxyModel>

#include <utility>

KeyedSelectionModel::KeyedSelectionModel(QAbstractItemModel *viewModel, KeyedTableModel *source, KeyOf keyOf,
                                         QObject *parent)
    : CommandedSelectionModel(viewModel, parent), m_source(source), m_keyOf(std::move(keyOf))
{
    // Heard after the base class has kept and restored the selection.
    connect(source, &KeyedTableModel::KeyedChangeAboutToBegin, this, &KeyedSelectionModel::changeBegins);
    connect(source, &KeyedTableModel::KeyedChangeDone, this, &KeyedSelectionModel::changeDone);
    connect(viewModel, &QAbstractItemModel::rowsInserted, this, &KeyedSelectionModel::rowsCame);
}

// A clear of the selection (clearSelection too) comes through here.
void KeyedSelectionModel::select(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command)
{
    if (command & Clear)
        m_awaited.clear();
    CommandedSelectionModel::select(selection, command);
}

void KeyedSelectionModel::clear()
{
    m_awaited.clear();
    QItemSelectionModel::clear();
}

void KeyedSelectionModel::reset()
{
    m_awaited.clear();
    QItemSelectionModel::reset();
}

QString KeyedSelectionModel::keyOfViewRow(int row) const
{
    QModelIndex index = model()->index(row, 0);
    while (index.isValid() && index.model() != m_source) {
        const auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model());
        if (!proxy)
            return QString();
        index = proxy->mapToSource(index);
    }
    return index.isValid() ? m_keyOf(index.row()) : QString();
}

QSet<QString> KeyedSelectionModel::selectedKeys() const
{
    QSet<QString> keys;
    for (const QItemSelectionRange &range : selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            keys.insert(keyOfViewRow(row));
    return keys;
}

bool KeyedSelectionModel::sourceHasMore() const
{
    return m_source->canFetchMore(QModelIndex());
}

void KeyedSelectionModel::changeBegins()
{
    m_selectedBefore = selectedKeys();
    m_awaitedBefore = m_awaited;
    m_changing = true;
}

void KeyedSelectionModel::changeDone()
{
    if (!m_changing)
        return;
    m_changing = false;
    QSet<QString> selected = std::exchange(m_selectedBefore, {});
    QSet<QString> awaited = std::exchange(m_awaitedBefore, {});
    m_awaited.clear();
    if (selected.isEmpty() && awaited.isEmpty())
        return;
    QSet<QString> held;
    for (int row = 0; row < m_source->rowCount(); ++row)
        held.insert(m_keyOf(row));
    // A row awaited before and held now is selected again (the rows before
    // it went); a selected row that left the rows held is awaited while more
    // rows may come.
    selected.unite(awaited);
    QSet<QString> again;
    const bool more = sourceHasMore();
    for (const QString &key : std::as_const(selected)) {
        if (held.contains(key)) {
            if (awaited.contains(key))
                again.insert(key);
        } else if (more) {
            m_awaited.insert(key);
        }
    }
    if (!again.isEmpty())
        selectRows(again, 0, model()->rowCount() - 1);
}

void KeyedSelectionModel::rowsCame(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid() || m_changing || m_awaited.isEmpty())
        return;
    selectRows(m_awaited, first, last);
    // Every row read: those still awaited are gone.
    if (!sourceHasMore())
        m_awaited.clear();
}

void KeyedSelectionModel::selectRows(QSet<QString> &keys, int first, int last)
{
    QItemSelection rows;
    for (int row = first; row <= last && !keys.isEmpty(); ++row)
        if (keys.remove(keyOfViewRow(row)))
            rows.select(model()->index(row, 0), model()->index(row, 0));
    if (rows.isEmpty())
        return;
    // Added to the rows the clerk selected, not as the range a Shift-click
    // would change next: the empty selection after takes that place.
    QItemSelectionModel::select(rows, Select | Rows);
    QItemSelectionModel::select(QItemSelection(), Select);
}
