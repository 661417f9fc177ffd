/*
 * Turns a trapped exception into the standard error text, choosing number and description by the
 * exception's type, and hands that text to ShowError.
 */
#include "taskedit/TaskEditErrors.h"

#include "base/modMessaging.h"
#include "platform/DatabaseError.h"

QString TaskEditErrors::Text(ProgramState &state, const std::exception &error, ErrorText::Kind kind,
                             const QString &procedure, const QString &lastQuery)
{
    // A database error's own statement takes precedence; the caller's lastQuery is used only when
    // the error carries none.
    if (auto *db = dynamic_cast<const DatabaseError *>(&error))
        return ErrorText::Standard(state, db->Number(), db->Description(), kind, procedure,
                                   db->LastQuery().isEmpty() ? lastQuery : db->LastQuery());
    if (auto *pe = dynamic_cast<const ProgramError *>(&error))
        return ErrorText::Standard(state, pe->Number(), pe->Description(), kind, procedure, lastQuery);
    // An exception of another type has no number of its own and is given 5.
    return ErrorText::Standard(state, 5, QString::fromStdString(error.what()), kind, procedure, lastQuery);
}

void TaskEditErrors::Report(ProgramState &state, const std::exception &error, ErrorText::Kind kind,
                            const QString &procedure, bool flag, const QString &lastQuery)
{
    modMessaging::ShowError(state, Text(state, error, kind, procedure, lastQuery), flag);
}
