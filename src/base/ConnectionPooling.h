#pragma once

struct ProgramState;

// Process-wide ODBC connection pooling, on while a main window is loaded.
class ConnectionPooling {
public:
    // Turns pooling on or off; a failure with an explanation is shown as an
    // error, and the caller goes on.
    static void Toggle(ProgramState &state, bool enable);
};
