#pragma once

// What the program asks of a PostgreSQL server, natively or behind ODBC,
// beyond the register's own tables: whether it may only be read, and which
// server (which system, on which timeline) a connection is on.

#include <QString>

class QSqlDatabase;

class PostgresServer {
public:
    // True when the connection's server is PostgreSQL (natively or behind
    // ODBC).
    static bool Speaks(const QSqlDatabase &db);
    // One row, one true or false: the server may only be read (a standby in
    // recovery, or transactions read only by default).
    static QString ReadOnlyQuery();
    // The same as an expression, for a read that asks more beside it.
    static QString ReadOnlyExpression();
    // An expression naming the server a primary's connection is on: its
    // system identifier and its timeline. A standby promoted after a
    // fail-over shares the system but begins a timeline of its own, and hands
    // out transaction numbers the old primary had handed out already. Fails
    // on a server in recovery.
    static QString IdentityExpression();
};
