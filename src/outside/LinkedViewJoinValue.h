#pragma once

#include <QString>

struct ProgramState;

// The value a linked view joins on for one parcel: the parcel's own column
// named as the view's parent field, read from the parcels' table.
class LinkedViewJoinValue {
public:
    // The parcel's value of parentField as text; empty when no row holds
    // the id.
    static QString Of(ProgramState &state, const QString &parentField, long parcelId);
};
