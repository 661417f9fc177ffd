#pragma once

#include "ProgramError.h"

#include <QString>

// A failure of the database client or of a database component: the error
// number and description that the program's error texts print, and the
// statement that failed when there was one.
class DatabaseError : public ProgramError {
public:
    DatabaseError(long number, const QString &description, const QString &lastQuery = QString());

    QString LastQuery() const { return m_lastQuery; }

private:
    QString m_lastQuery;
};
