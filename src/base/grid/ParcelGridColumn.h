#pragma once

#include <QList>
#include <QPair>
#include <QString>

// One column of the parcel grid "dgCards" as the main window's start lays it
// out. The Tag is what a header click sorts by: a SUBSTRING text sorts by a
// segment of the stored PIN, an empty Tag by the column's own name; "LV" and
// "GH" mark the picture columns, which are not sorted.
struct ParcelGridColumn {
    QString dataField;
    QString caption;
    int widthTwips = 1000;
    bool locked = false;
    QString tag;
    // The grid asks for a style per cell (the picture columns).
    bool cellStyles = false;
    bool centred = false;
    // Stored values are shown through a value list (extra columns).
    bool valueList = false;
    // The value list drops down (parcel-type columns), at most 10 items at once.
    bool dropDown = false;
    // Items of the value list: stored value, display text.
    QList<QPair<QString, QString>> valueItems;

    bool operator==(const ParcelGridColumn &) const = default;
};
