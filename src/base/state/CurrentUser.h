#pragma once

#include <QString>

struct ProgramState;

// The person running the program, as a row of the project's "Users" table.
class CurrentUser {
public:
    // The "Users" id of the user of the logon name (modGlobals::
    // GetWindowsUserName), adding a row with the machine (modGlobals::
    // GetMachineName) in Machine on first use. 0 after an error, which it
    // reports itself; a register busy past the lock wait
    // (ErrorNumber::RegisterBusy), or one that may only be read where a new
    // user's row cannot be added (ErrorNumber::RegisterReadOnly), it raises
    // to the caller untold. toldPlainly, when given, is set when the error
    // reported was one told in plain words (a full disk, a damaged register
    // file, a lost connection): nothing more need be said of it.
    static long GetUserID(ProgramState &state, bool *toldPlainly = nullptr);
    // The same for a given logon name; an empty one, or "<UNKNOWN>", is the
    // unknown user and warns once the id is found.
    static long GetUserID(ProgramState &state, const QString &logonName, bool *toldPlainly = nullptr);

private:
    static long findOrAdd(ProgramState &state, const QString &userName, const QString &domain);
};
