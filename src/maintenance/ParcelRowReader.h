#pragma once

// The current parcel's whole row, read afresh by its id: the parcel grid
// holds only the columns it shows, while the maintenance pages show and
// compare every field. The row and each column's comparison copy come from
// one statement through the id's index.

#include "maintenance/ParcelRead.h"

struct ProgramState;

class ParcelRowReader {
public:
    // The row of the parcel (one row, every column) with its comparison
    // copies; empty for an id of no row or 0. Throws DatabaseError when a
    // statement fails.
    static ParcelRead Read(ProgramState &state, qint64 parcelId);
};
