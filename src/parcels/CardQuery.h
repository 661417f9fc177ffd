#pragma once

// Runs a statement of the parcel tree or grid on the open project's
// connection, forward-only so that the client keeps no copy of the rows.

#include <QSqlQuery>
#include <QString>

struct OpenConnection;

class CardQuery {
public:
    // The executed query. Throws DatabaseError, carrying the statement, when
    // the connection is not open or the database refuses the statement.
    static QSqlQuery Run(const OpenConnection &connection, const QString &sql);
    // The whole number a count statement gives, as text; empty without a row.
    static QString Count(const OpenConnection &connection, const QString &sql);
};
