#pragma once

// The parcel's row as a maintenance view read it: the values the view shows,
// and each column's comparison copy (ProjectSql::Compared), the value as the
// database itself compares it, read in the same statement. A save expects
// the row still to hold the copies of the fields it writes: what the driver
// makes of a value on its way to the page (a wide number read as a double,
// a double read to fifteen digits, a time without its microseconds, in the
// machine's zone) never reaches the comparison.

#include "base/grid/ParcelRows.h"

struct ParcelRead {
    ParcelRows values;
    ParcelRows compared;

    bool IsEmpty() const { return values.IsEmpty(); }
};
