#pragma once

// Whether a SQLite file may only be read here (the file, its folder or its
// disk may not be written): a write begun and taken back at once tells,
// without waiting for another program's lock (a lock held tells nothing:
// false). Run outside a transaction, on SQLite's own driver.

class QSqlDatabase;

class SqliteWriteProbe {
public:
    static bool RefusesWrites(const QSqlDatabase &db);
    // The same for a connection whose lock wait cannot be shortened (SQLite
    // through ODBC), where a write begun would wait out another program's
    // lock: the connection's own refusal (query_only) and whether this
    // program may write the file and its folder, asked without a lock.
    static bool RefusesWritesUnwaited(const QSqlDatabase &db);
};
