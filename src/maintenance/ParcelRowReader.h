#pragma once

// The current parcel's whole row, read afresh by its id: the parcel grid
// holds only the columns it shows, while the maintenance pages show and
// compare every field. One statement through the id's index.

#include "base/grid/ParcelRows.h"

struct ProgramState;

class ParcelRowReader {
public:
    // The row of the parcel (one row, every column); empty for an id of no
    // row or 0. Throws DatabaseError when the statement fails.
    static ParcelRows Read(ProgramState &state, qint64 parcelId);
};
