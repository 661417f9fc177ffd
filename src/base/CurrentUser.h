#pragma once

#include <QString>

struct ProgramState;

// The person running the program, as a row of the project's "Users" table.
class CurrentUser {
public:
    // The "Users" id of the user named by the environment value "USERNAME"
    // ("<UNKNOWN>" when it is empty), adding a row with "USERDOMAIN" in
    // Machine on first use. 0 after an error, which it reports itself.
    static long GetUserID(ProgramState &state);

private:
    static long findOrAdd(ProgramState &state, const QString &userName, const QString &domain, QString &lastQuery);
};
