#pragma once

#include "base/grid/ParcelGridColumn.h"

#include <QList>

class QTableView;

// The parcel grid's column headings and widths as the start laid them out.
class ParcelGridHeadings {
public:
    // Shows the headings over an empty grid (until a parcel grid takes the
    // columns over).
    static void ShowEmpty(QTableView &dgCards, const QList<ParcelGridColumn> &columns);
    // Shows every column at its laid-out width.
    static void ShowWidths(QTableView &dgCards, const QList<ParcelGridColumn> &columns);
};
