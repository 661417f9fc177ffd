#pragma once

// The error report of the parcel tree's and the parcel grid's procedures:
// the program's standard text, naming the procedure and, when a statement
// was running, the statement as the last query.

#include "base/ErrorText.h"

#include <QString>

#include <exception>

struct ProgramState;

class CardErrors {
public:
    static void Report(ProgramState &state, const QString &procedure, const std::exception &error,
                       const QString &lastQuery = QString(), bool flag = true,
                       ErrorText::Kind kind = ErrorText::Kind::Sub);
    // The number the text prints for an error.
    static long NumberOf(const std::exception &error);
};
