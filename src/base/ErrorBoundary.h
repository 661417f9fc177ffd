#pragma once

#include "base/ErrorText.h"

#include <QString>

#include <exception>

struct ProgramState;

// The one way a procedure of substance reports an error caught at its
// boundary: the program's standard error text handed to the error report.
//
//     } catch (const ProgramError &e) {
//         ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.Proc", lastQuery);
//     }
//
// A ProgramError gives its number and description, another std::exception
// number 0 and its text. The statement shown is a DatabaseError's own when
// it carries one, else lastQuery (the statement the procedure was running).
class ErrorBoundary {
public:
    static void Report(ProgramState &state, const std::exception &error, ErrorText::Kind kind,
                       const QString &procedure, const QString &lastQuery = QString());
    // The error text Report shows.
    static QString Text(const ProgramState &state, const std::exception &error, ErrorText::Kind kind,
                        const QString &procedure, const QString &lastQuery = QString());
};
