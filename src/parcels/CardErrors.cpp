/*
 * Turns a caught exception into the program's standard error text and shows it; Report takes the
 * number from NumberOf, which chooses it by the exception's dynamic type.
 */
#include "parcels/CardErrors.h"

#include "platform/DatabaseError.h"
#include "platform/ProgramError.h"
#include "base/ErrorText.h"
#include "base/modMessaging.h"

#include <stdexcept>

long CardErrors::NumberOf(const std::exception &error)
{
    if (const auto *db = dynamic_cast<const DatabaseError *>(&error))
        return db->Number();
    if (const auto *own = dynamic_cast<const ProgramError *>(&error))
        return own->Number();
    if (dynamic_cast<const std::out_of_range *>(&error))
        return 9; // subscript out of range
    // Any other type ends here: a plain std::runtime_error is reported as 5.
    return 5;     // invalid procedure call or argument
}

void CardErrors::Report(ProgramState &state, const QString &procedure, const std::exception &error,
                        const QString &lastQuery, bool flag, ErrorText::Kind kind)
{
    QString description = QString::fromStdString(error.what());
    // A database error supplies its own description in place of what(), from the same object
    // NumberOf asks for the number.
    if (const auto *db = dynamic_cast<const DatabaseError *>(&error))
        description = db->Description();
    modMessaging::ShowError(state,
                            ErrorText::Standard(state, NumberOf(error), description, kind, procedure,
                                                lastQuery),
                            flag);
}
