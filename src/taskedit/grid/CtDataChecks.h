#pragma once

// The checks of the data of a task composed on the create-task page: the
// required values of its new children, and whether a parcel number is in
// use already.

#include <QString>

class CtGrid;
class GridArray;
struct ProgramState;

class CtDataChecks {
public:
    CtDataChecks(ProgramState &state, const CtGrid &grid) : m_state(state), m_grid(grid) {}

    // True when every new child (transaction ADD, no parcel id yet) holds a
    // value in each editable field that is required or does not take a Null;
    // otherwise the first missing value is named in an information box.
    bool IsTaskDataValid(const GridArray &rows);
    // True when a parcel of the parcel table holds the PIN; false also after
    // the error report.
    bool ParcelExists(const QString &pin);

private:
    ProgramState &m_state;
    const CtGrid &m_grid;
};
