/*
 * Turns a caught exception into the standard error text, with Text choosing the number,
 * description and statement and Report showing the result.
 */
#include "base/ErrorBoundary.h"

#include "base/modMessaging.h"
#include "platform/DatabaseError.h"

QString ErrorBoundary::Text(const ProgramState &state, const std::exception &error, ErrorText::Kind kind,
                            const QString &procedure, const QString &lastQuery)
{
    // The cast gives null for an exception of another type, so the pointer is tested before
    // LastQuery is read.
    const auto *database = dynamic_cast<const DatabaseError *>(&error);
    const QString statement =
        database && !database->LastQuery().isEmpty() ? database->LastQuery() : lastQuery;
    if (const auto *own = dynamic_cast<const ProgramError *>(&error))
        return ErrorText::Standard(state, own->Number(), own->Description(), kind, procedure, statement);
    // what() carries plain bytes, read here in the system's 8-bit encoding.
    return ErrorText::Standard(state, 0, QString::fromLocal8Bit(error.what()), kind, procedure, statement);
}

void ErrorBoundary::Report(ProgramState &state, const std::exception &error, ErrorText::Kind kind,
                           const QString &procedure, const QString &lastQuery)
{
    modMessaging::ShowError(state, Text(state, error, kind, procedure, lastQuery));
}
