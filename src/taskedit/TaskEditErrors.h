#pragma once

#include "base/ErrorText.h"

#include <QString>

#include <exception>

struct ProgramState;

// Reports an error a task-editing routine trapped: the standard error text
// with the error's number and description (and, for a database error, its
// statement) handed to the error route.
class TaskEditErrors {
public:
    static void Report(ProgramState &state, const std::exception &error, ErrorText::Kind kind,
                       const QString &procedure, bool flag = true, const QString &lastQuery = QString());
    // The same text without showing it.
    static QString Text(ProgramState &state, const std::exception &error, ErrorText::Kind kind,
                        const QString &procedure, const QString &lastQuery = QString());
};
