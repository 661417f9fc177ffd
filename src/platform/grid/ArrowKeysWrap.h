#pragma once

// The arrow keys wrap a grid's current cell around the ends of its rows:
// Right in the last shown column goes on to the first cell of the next row,
// Left in the first shown column back to the last cell of the row before, as
// Tab and Shift+Tab go. Keys with a modifier and keys an open cell editor
// takes are left alone.

#include <QObject>

class QAbstractItemView;

class ArrowKeysWrap : public QObject {
    Q_OBJECT
public:
    // Owned by the grid.
    static void Install(QAbstractItemView *grid);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
