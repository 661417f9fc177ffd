#pragma once

// Inside the caller's database transaction, a row that another clerk may
// have deleted since the page read it is touched (a column set to itself):
// that finds it and holds it until the transaction ends, so no delete slips
// in between the check and the rows written for it. A row that is gone
// throws DatabaseError 3021 (HeldRow::Gone), and nothing is written.

#include "platform/db/DatabaseError.h"

#include <QString>
#include <QtGlobal>

struct ProgramState;

class HeldRow {
public:
    // A row of the tasks table.
    static void Task(const ProgramState &state, qint64 taskId);
    // A row of the parcel table.
    static void Parcel(const ProgramState &state, qint64 parcelId);

    // The error of a write that found its row deleted in the meantime: 3021,
    // naming the row (what, "task" or "parcel", and its id) and its table,
    // and saying that nothing was saved.
    static DatabaseError Gone(const QString &what, qint64 id, const QString &table, const QString &lastQuery);
};
