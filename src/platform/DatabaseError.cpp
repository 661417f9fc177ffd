/*
 * Hands number and description to ProgramError and keeps the failed statement.
 */
#include "DatabaseError.h"

DatabaseError::DatabaseError(long number, const QString &description, const QString &lastQuery)
    : ProgramError(number, description), m_lastQuery(lastQuery)
{
}
