#pragma once

#include <QStringList>

struct ProgramState;

// The main window's start on a register another program may hold. The
// start's steps report their own errors and go on, so a held table would
// have each of its reads wait the lock wait and show a box; a read of none
// of the rows of each table the start reads takes the same locks and meets
// the hold first.
class StartTableReads {
public:
    // Reads none of the rows of each table (placeholders such as
    // "{tblSetup}"; a table not configured yet is passed over). Raises the
    // first ErrorNumber::RegisterBusy, and the first refusal of the
    // register's file (DatabaseError::IsRegisterFileNumber: a damaged file);
    // any other failure (a table the register lacks) is the start's steps'
    // to tell.
    static void WaitForTables(const ProgramState &state, const QStringList &placeholders);
    // The task tables, which the start reads before the Setup table names
    // the parcel table.
    static QStringList TaskTables();
};
