/*
 * Turns a plain Left or Right key on the outermost shown column of a table into Backtab or Tab, so
 * the table's own Tab handling decides where the current cell goes. Other events pass through
 * unchanged.
 */
#include "platform/grid/ArrowKeysWrap.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

namespace {

// The logical index of the first or last shown column in screen order; -1 none.
int endColumn(const QHeaderView *header, bool last)
{
    const int count = header->count();
    for (int i = 0; i < count; ++i) {
        // Walks screen positions and maps each to its logical index, so moved and hidden columns
        // are respected.
        const int logical = header->logicalIndex(last ? count - 1 - i : i);
        if (!header->isSectionHidden(logical))
            return logical;
    }
    return -1;
}

} // namespace

void ArrowKeysWrap::Install(QAbstractItemView *grid)
{
    grid->installEventFilter(new ArrowKeysWrap(grid));
}

bool ArrowKeysWrap::eventFilter(QObject *watched, QEvent *event)
{
    auto *grid = qobject_cast<QTableView *>(watched);
    // While a cell editor has the focus, the arrow keys stay with it.
    if (!grid || event->type() != QEvent::KeyPress || QApplication::focusWidget() != grid)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<const QKeyEvent *>(event);
    const bool right = key->key() == Qt::Key_Right, left = key->key() == Qt::Key_Left;
    const QModelIndex current = grid->currentIndex();
    if ((!right && !left) || key->modifiers() != Qt::NoModifier || !current.isValid() ||
        current.column() != endColumn(grid->horizontalHeader(), right))
        return QObject::eventFilter(watched, event);
    QKeyEvent tab(QEvent::KeyPress, right ? Qt::Key_Tab : Qt::Key_Backtab,
                  right ? Qt::NoModifier : Qt::ShiftModifier);
    // The sent key passes through this filter again but is no arrow, so it goes on to the grid;
    // returning true then stops the original key.
    QApplication::sendEvent(grid, &tab);
    return true;
}
