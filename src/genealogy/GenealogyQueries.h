#pragma once

// The genealogy's questions to the task tables.

#include <QList>
#include <QtGlobal>
#include <QSet>

struct ProgramState;

class GenealogyQueries {
public:
    // frmStart.ParcelHasGenealogy: true when any transaction row, of any
    // role, names the parcel. Errors are reported and give false.
    static bool ParcelHasGenealogy(ProgramState &state, long masterId);
    // frmStart.TaskHasComplexGenealogy: true when one of the parcels took
    // part in a task whose type is none of the ADD, RETIRE and UNRETIRE task
    // types, whatever the task's status. It guards deletes, so a question it
    // cannot answer (no parcel given, a failing query, reported) also gives
    // true.
    static bool TaskHasComplexGenealogy(ProgramState &state, const QList<qint64> &masterIds);
    // The same question for many parcels in one statement: the ids among
    // them with a transaction row. Throws DatabaseError on failure.
    static QSet<long> ParcelsWithGenealogy(const ProgramState &state, const QList<long> &masterIds);
};
