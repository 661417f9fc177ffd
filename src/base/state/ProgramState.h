#pragma once

// The state of the running program between start and shut-down. One object is
// made at start and passed by reference; a test makes a fresh one. Members
// carry the names of the program's globals without their "g_" prefix.
//
// The state is made of named parts, each its own struct, so that a class
// can be handed only the part it uses: the running program (ProgramRun),
// the projects and the open connection (OpenConnection), the table and
// column names (TableColumnNames), the project's configuration
// (ProjectConfiguration) and the pages' shared state (PageState). Every
// member is reached on the state itself as well (state.tblParcels).

#include "base/state/OpenConnection.h"
#include "base/state/PageState.h"
#include "base/state/ProgramRun.h"
#include "base/state/ProjectConfiguration.h"
#include "base/state/TableColumnNames.h"

struct ProgramState : ProgramRun, OpenConnection, PageState, TableColumnNames, ProjectConfiguration {
    ProgramState();
    ~ProgramState();
    ProgramState(const ProgramState &) = delete;
    ProgramState &operator=(const ProgramState &) = delete;

    ProgramRun &Run() { return *this; }
    OpenConnection &Connection() { return *this; }
    const OpenConnection &Connection() const { return *this; }
    PageState &Pages() { return *this; }
    TableColumnNames &Names() { return *this; }
    const TableColumnNames &Names() const { return *this; }
    ProjectConfiguration &Configuration() { return *this; }
    const ProjectConfiguration &Configuration() const { return *this; }
};
