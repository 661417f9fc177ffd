#pragma once

// A grid's multi-line cell editor: a text input over the cell, at least three
// lines tall, that keeps the keys of the grid's other cell editors. Enter
// ends the edit and hands the text to the grid, Shift+Enter breaks the line,
// Escape and Tab are the item delegate's (cancel, and end and move on).

#include <QPlainTextEdit>

class QAbstractItemDelegate;

class MultiLineCellEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    // The delegate that opened the editor: an ended edit is reported to it.
    MultiLineCellEditor(const QAbstractItemDelegate &delegate, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAbstractItemDelegate &m_delegate;
};
