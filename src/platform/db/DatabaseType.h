#pragma once

// The kinds of database the program speaks to. Kind 0 (no transactions) is
// never reported by a real driver; it is kept for its code paths.
namespace DatabaseType {
constexpr long NoTransactions = 0;
constexpr long SQLite = 1;
constexpr long Odbc = 2;
constexpr long Oracle = 4;
constexpr long PostgreSQL = 5;
} // namespace DatabaseType
