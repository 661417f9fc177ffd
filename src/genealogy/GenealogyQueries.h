#pragma once

// The genealogy's questions to the task tables.

struct ProgramState;

class GenealogyQueries {
public:
    // frmStart.ParcelHasGenealogy: true when any transaction row, of any
    // role, names the parcel. Errors are reported and give false.
    static bool ParcelHasGenealogy(ProgramState &state, long masterId);
};
