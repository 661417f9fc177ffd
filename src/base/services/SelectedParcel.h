#pragma once

#include <QString>

// A selected row of the parcel grid, in the order of the selection: its id
// and its ACTIVE and STATUS texts.
struct SelectedParcel {
    QString id;
    QString active;
    QString status;
};
