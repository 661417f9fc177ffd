/*
 * Watches the mouse events of a table's viewport and sets or unsets the viewport's cursor by the
 * column under the mouse. The constructor installs the filter, and the table's destroyed signal
 * leads to detach, after which events pass through untouched.
 */
#include "platform/grid/HandPointerColumn.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTableView>

HandPointerColumn::HandPointerColumn(QTableView *grid, int column)
    : QObject(grid), m_grid(grid), m_viewport(grid->viewport()), m_column(column)
{
    // Without tracking, move events come only while a button is held.
    m_viewport->setMouseTracking(true);
    m_viewport->installEventFilter(this);
    // A widget says it is going before it deletes its children (the viewport
    // among them), when it is no table any more.
    connect(grid, &QObject::destroyed, this, &HandPointerColumn::detach);
}

void HandPointerColumn::detach()
{
    // The QPointer is null if the viewport has already been deleted.
    if (m_viewport)
        m_viewport->removeEventFilter(this);
    m_viewport = nullptr;
    m_grid = nullptr;
}

bool HandPointerColumn::eventFilter(QObject *watched, QEvent *event)
{
    if (m_grid && watched == m_viewport) {
        if (event->type() == QEvent::MouseMove)
            follow(m_viewport, static_cast<QMouseEvent *>(event)->position().toPoint());
        else if (event->type() == QEvent::Leave)
            m_viewport->unsetCursor();
    }
    return QObject::eventFilter(watched, event);
}

void HandPointerColumn::follow(QWidget *viewport, const QPoint &at)
{
    // indexAt expects viewport coordinates, which the event's position has, as the viewport
    // received it.
    const QModelIndex cell = m_grid->indexAt(at);
    if (cell.isValid() && cell.column() == m_column)
        viewport->setCursor(Qt::PointingHandCursor);
    else
        viewport->unsetCursor();
}
