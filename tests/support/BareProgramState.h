#pragma once

// A fresh program state with no project of its own: the scripted prompter,
// the product's title and version that messages and error texts name, and
// the SQL dialect. A test that needs a different value sets it afterwards.
// The object owns the in-memory database it opens.

#include "ScriptedPrompter.h"
#include "TestDatabases.h"
#include "base/state/ProgramState.h"

#include <QString>

class BareProgramState {
public:
    BareProgramState();
    ~BareProgramState();
    BareProgramState(const BareProgramState &) = delete;
    BareProgramState &operator=(const BareProgramState &) = delete;

    // Opens a new, empty database of the kind as the current project, its
    // database type read from the connection and the default table names
    // set: the connection name, empty when it could not be opened.
    QString OpenProject(TestDatabases &databases, TestDatabases::Kind kind);
    // Opens an empty in-memory SQLite database of that connection name as the
    // state's connection, with the default table names; false when it could
    // not be opened. It is closed and removed with this object.
    bool OpenMemoryDatabase(const QString &connectionName);

    ScriptedPrompter prompter;
    ProgramState state;

private:
    QString m_memoryConnection;
};
