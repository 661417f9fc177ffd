#pragma once

#include <QString>

// A selected row of the parcel grid, in the order of the selection: its id
// ACTIVE and STATUS texts, its PIN and its parcel-type value as text.
struct SelectedParcel {
    QString id;
    QString active;
    QString status;
    QString pin;
    QString parcelType;
};
