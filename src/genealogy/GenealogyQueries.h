#pragma once

// The genealogy's questions to the task tables.

#include <QList>
#include <QSet>

struct ProgramState;

class GenealogyQueries {
public:
    // frmStart.ParcelHasGenealogy: true when any transaction row, of any
    // role, names the parcel. Errors are reported and give false.
    static bool ParcelHasGenealogy(ProgramState &state, long masterId);
    // The same question for many parcels in one statement: the ids among
    // them with a transaction row. Throws DatabaseError on failure.
    static QSet<long> ParcelsWithGenealogy(const ProgramState &state, const QList<long> &masterIds);
};
