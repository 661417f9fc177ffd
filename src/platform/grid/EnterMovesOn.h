#pragma once

// Enter moves a grid's current cell on in the direction Tab does. On a cell
// at rest Enter is taken as Tab; in a cell editor Enter ends the edit as the
// editor does by itself (the typed value goes through the grid's checks),
// and once the editor has closed the current cell moves on without opening
// the next cell's editor. An edit the grid refuses keeps its editor open and
// the cell where it is. Shift+Enter is left to the editor (a line break in a
// multi-line one).

#include <QObject>

class QAbstractItemView;
class QEvent;
class QWidget;

class EnterMovesOn : public QObject {
    Q_OBJECT
public:
    // Takes Enter on the grid's cells at rest; owned by the grid.
    static void Install(QAbstractItemView *grid);
    // Whether the event is a press of Enter or Return without Shift.
    static bool IsEnter(const QEvent *event);
    // For a cell editor's Enter: moves the grid on once the editor has closed.
    static void AfterEditorCloses(QWidget *editor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    static void moveOn(QAbstractItemView *grid);
};
