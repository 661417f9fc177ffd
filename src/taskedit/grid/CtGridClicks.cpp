#include "taskedit/grid/CtGridClicks.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTableView>

void CtGridClicks::Install(QTableView *grid, Enterable enterable)
{
    new CtGridClicks(grid, std::move(enterable));
}

CtGridClicks::CtGridClicks(QTableView *grid, Enterable enterable)
    : QObject(grid), m_grid(grid), m_cells(grid->viewport()), m_enterable(std::move(enterable))
{
    m_cells->installEventFilter(this);
    grid->installEventFilter(this);
    // The grid marks a pressed row number's row itself first (these run after it).
    QHeaderView *numbers = grid->verticalHeader();
    connect(numbers, &QHeaderView::sectionPressed, this, &CtGridClicks::rowNumberPressed);
    connect(numbers, &QHeaderView::sectionEntered, this, &CtGridClicks::rowNumberPressed);
}

bool CtGridClicks::eventFilter(QObject *watched, QEvent *event)
{
    // Only the mouse's own events: nothing else asks the grid anything.
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    const bool drag =
        type == QEvent::MouseMove && static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton;
    const bool release = type == QEvent::MouseButtonRelease && watched == m_cells;
    const bool key = type == QEvent::KeyPress && watched == m_grid;
    if ((release || key) && !m_handingOn) {
        // The grid may mark the row the button is let go over (a press on
        // the marked row marks at the release), or the cell a key moved to
        // before the cursor went on past it: the grid takes the event, then
        // the mark goes back to the cursor's row.
        {
            const QScopedValueRollback<bool> handingOn(m_handingOn, true);
            QCoreApplication::sendEvent(watched, event);
        }
        markCursorRow();
        return true;
    }
    if ((!press && !drag) || watched != m_cells)
        return QObject::eventFilter(watched, event);
    const QModelIndex cell = m_grid->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
    return !cell.isValid() || !m_enterable(cell.row(), cell.column());
}

void CtGridClicks::markCursorRow()
{
    QItemSelectionModel *marks = m_grid ? m_grid->selectionModel() : nullptr;
    if (!marks)
        return;
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid()) {
        marks->clearSelection();
        return;
    }
    for (const QModelIndex &cell : marks->selectedIndexes())
        if (cell.row() != current.row()) {
            marks->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return;
        }
}

QModelIndex CtGridClicks::cellOfRow(int row) const
{
    const QModelIndex current = m_grid->currentIndex();
    if (current.isValid() && m_enterable(row, current.column()))
        return m_grid->model()->index(row, current.column());
    const QHeaderView *columns = m_grid->horizontalHeader();
    for (int visual = 0; visual < columns->count(); ++visual) {
        const int column = columns->logicalIndex(visual);
        if (!columns->isSectionHidden(column) && m_enterable(row, column))
            return m_grid->model()->index(row, column);
    }
    return {};
}

void CtGridClicks::rowNumberPressed(int row)
{
    if (!m_grid->model() || !m_grid->selectionModel())
        return;
    QModelIndex to = cellOfRow(row);
    if (!to.isValid())
        to = m_grid->currentIndex();
    // Setting the current cell marks its row, the one row marked.
    if (to.isValid())
        m_grid->setCurrentIndex(to);
    else
        m_grid->selectionModel()->clearSelection();
}
