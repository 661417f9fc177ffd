#pragma once

#include "base/state/modGlobals.h"

struct ProgramState;

// Process-wide ODBC connection pooling, on while a main window is loaded.
class ConnectionPooling {
public:
    // Turns pooling on or off; a failure (the driver manager's error or its
    // missing library) is shown with its error text, and the caller goes on.
    // `setPooling` stands in for the driver manager in tests.
    static void Toggle(ProgramState &state, bool enable, const modGlobals::PoolingSwitch &setPooling = {});
};
