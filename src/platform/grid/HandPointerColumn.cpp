#include "platform/grid/HandPointerColumn.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTableView>

HandPointerColumn::HandPointerColumn(QTableView *grid, int column)
    : QObject(grid), m_grid(grid), m_column(column)
{
    m_grid->viewport()->setMouseTracking(true);
    m_grid->viewport()->installEventFilter(this);
}

bool HandPointerColumn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->viewport()) {
        if (event->type() == QEvent::MouseMove)
            follow(static_cast<QMouseEvent *>(event)->position().toPoint());
        else if (event->type() == QEvent::Leave)
            m_grid->viewport()->unsetCursor();
    }
    return QObject::eventFilter(watched, event);
}

void HandPointerColumn::follow(const QPoint &at)
{
    const QModelIndex cell = m_grid->indexAt(at);
    if (cell.isValid() && cell.column() == m_column)
        m_grid->viewport()->setCursor(Qt::PointingHandCursor);
    else
        m_grid->viewport()->unsetCursor();
}
