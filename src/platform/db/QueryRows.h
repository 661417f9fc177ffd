#pragma once

class QSqlQuery;

// Reading a statement's rows. A statement can fail after its first rows
// (a value that cannot be computed or cast, a time-out, a session ended):
// PostgreSQL streams the rows of a forward-only query, SQLite computes each
// at its step, and the driver reports the failure at next(), which then
// reads as the end of the rows. Every read of rows moves through Next, so
// that a failed statement is never taken for a short one.
//     while (QueryRows::Next(query)) ... query.value(0) ...
class QueryRows {
public:
    // Moves to the next row: true on a row, false at the end of the rows.
    // A statement that failed on the way raises the driver's DatabaseError
    // with the statement.
    static bool Next(QSqlQuery &query);
};
