#include "platform/grid/EnterMovesOn.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

void EnterMovesOn::Install(QAbstractItemView *grid)
{
    grid->installEventFilter(new EnterMovesOn(grid));
}

bool EnterMovesOn::IsEnter(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & Qt::ShiftModifier);
}

void EnterMovesOn::AfterEditorCloses(QWidget *editor)
{
    // The editor lives in the grid's viewport.
    QWidget *viewport = editor ? editor->parentWidget() : nullptr;
    auto *grid = viewport ? qobject_cast<QAbstractItemView *>(viewport->parentWidget()) : nullptr;
    if (!grid)
        return;
    // The delegate ends the edit after the key has reached the editor.
    QMetaObject::invokeMethod(
        grid,
        [grid = QPointer<QAbstractItemView>(grid), editor = QPointer<QWidget>(editor)] {
            if (grid && (!editor || editor->isHidden()))
                moveOn(grid);
        },
        Qt::QueuedConnection);
}

bool EnterMovesOn::eventFilter(QObject *watched, QEvent *event)
{
    // Only a key the grid itself takes: an editor's key that it leaves
    // passes the grid on its way up.
    auto *grid = qobject_cast<QAbstractItemView *>(watched);
    if (grid && IsEnter(event) && QApplication::focusWidget() == grid) {
        moveOn(grid);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void EnterMovesOn::moveOn(QAbstractItemView *grid)
{
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(grid, &tab);
}
