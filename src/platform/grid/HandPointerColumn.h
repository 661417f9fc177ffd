#pragma once

// Shows the hand pointer over the cells of one column of a table's data rows
// (the cells a double click opens); elsewhere in the table, over its headers
// or below its last row, the default pointer.
//
// The filter watches the table's viewport, which the table deletes while it
// is itself being destroyed: it asks the table nothing but for a mouse move
// (which no destruction sends), and leaves the viewport's events alone once
// the table has begun to go.

#include <QObject>
#include <QPointer>

class QTableView;
class QWidget;

class HandPointerColumn : public QObject {
public:
    HandPointerColumn(QTableView *grid, int column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(QWidget *viewport, const QPoint &at);
    void detach();

    QTableView *m_grid;
    QPointer<QWidget> m_viewport;
    int m_column;
};
