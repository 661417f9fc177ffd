/*
 * Keeps a label shown or hidden together with a grid by watching the grid's events.
 */
#include "outside/CaptionBar.h"

#include <QEvent>

CaptionBar::CaptionBar(QWidget *grid, QWidget *parent) : QLabel(parent), m_grid(grid)
{
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
    setForegroundRole(QPalette::BrightText);
    setContentsMargins(4, 3, 4, 3);
    // isHidden, not isVisible: a grid whose window is not up yet is not visible, though nobody has
    // hidden it.
    setVisible(!grid->isHidden());
    grid->installEventFilter(this);
}

bool CaptionBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::ShowToParent)
        show();
    else if (watched == m_grid && event->type() == QEvent::HideToParent)
        hide();
    // Passing the event on, instead of returning true, lets the grid still receive it.
    return QLabel::eventFilter(watched, event);
}
