#pragma once

#include <QString>

#include <stdexcept>

// A failure of the database client or of a database component: the error
// number and description that the program's error texts print, and the
// statement that failed when there was one.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(long number, const QString &description, const QString &lastQuery = QString());

    long Number() const { return m_number; }
    QString Description() const { return m_description; }
    QString LastQuery() const { return m_lastQuery; }

private:
    long m_number;
    QString m_description;
    QString m_lastQuery;
};
