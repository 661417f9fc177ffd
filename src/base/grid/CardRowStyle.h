#pragma once

#include <QString>

// The record style of a parcel's row in the parcel grid and the create-task
// grid, from the parcel's ACTIVE and STATUS texts and whether its PIN is
// complete. Comparisons are exact.
class CardRowStyle {
public:
    static QString Choose(const QString &active, bool pinComplete, const QString &status);
};
