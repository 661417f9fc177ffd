#pragma once

// Shows the hand pointer over the cells of one column of a table's data rows
// (the cells a double click opens); elsewhere in the table, over its headers
// or below its last row, the default pointer.

#include <QObject>

class QTableView;

class HandPointerColumn : public QObject {
public:
    HandPointerColumn(QTableView *grid, int column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(const QPoint &at);

    QTableView *m_grid;
    int m_column;
};
