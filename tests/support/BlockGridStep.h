#pragma once

// A step of the clerk's in the parcel grid of block 0104001: a click on a
// lot's row (with modifiers), a key on the grid, or a click on a column's
// heading.

#include <QString>
#include <Qt>

struct BlockGridStep {
    enum Kind { Click, Key, Heading } kind;
    int lot = 0; // Click
    Qt::KeyboardModifiers modifiers = {};
    Qt::Key key = Qt::Key_unknown; // Key
    QString field = {};            // Heading

    // The PIN of a lot of the block.
    static QString Lot(int n) { return "0104001" + QString("%1").arg(n, 3, 10, QChar('0')) + "000"; }
};

inline BlockGridStep clickLot(int n, Qt::KeyboardModifiers m = {})
{
    return {BlockGridStep::Click, n, m};
}
inline BlockGridStep keyOn(Qt::Key k, Qt::KeyboardModifiers m = {})
{
    return {BlockGridStep::Key, 0, m, k};
}
inline BlockGridStep headingOf(const QString &field)
{
    return {BlockGridStep::Heading, 0, {}, Qt::Key_unknown, field};
}
