#pragma once

// A grid's multi-line cell editor: a text input over the cell, at least three
// lines tall, that keeps the keys of the grid's other cell editors. Enter
// ends the edit and hands the text to the grid, Shift+Enter breaks the line,
// Tab and Shift+Tab end it and move to the next or the previous cell, Escape
// cancels. It opens with its whole text selected, so a typed key replaces
// the text as in any other cell, and it stays inside the grid's visible
// area: over the last rows it reaches up from the cell's bottom.

#include <QPlainTextEdit>

class QAbstractItemDelegate;

class MultiLineCellEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    // The delegate that opened the editor: an ended edit is reported to it.
    MultiLineCellEditor(const QAbstractItemDelegate &delegate, QWidget *parent);

    // The cell's text, all of it selected.
    void SetText(const QString &text);
    // Places the editor over the cell's rectangle, within its parent.
    void Place(const QRect &cell);
    // The place over a cell of a parent of that height: the cell's top and
    // width, the editor's height, moved up as far as it would reach below
    // the parent (never above the parent's top).
    static QRect PlaceFor(const QRect &cell, int height, int parentHeight);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAbstractItemDelegate &m_delegate;
};
