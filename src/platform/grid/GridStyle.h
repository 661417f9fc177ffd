#pragma once

#include <QColor>
#include <QString>

// A named record style of a grid: the back and text colours a row or a cell
// takes when the grid's style request names it.
struct GridStyle {
    QString name;
    QColor backColor;
    QColor foreColor;
    // The grid control's one Boolean option that every record style sets.
    bool option = false;
};
