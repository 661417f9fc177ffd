#pragma once

// Whether the statements of a Qt SQLite driver's connection may be stepped
// through the SQLite library this program links: only when the driver's
// plug-in runs on that very library (it takes SQLite's functions from it, and
// holds no copy of its own). A Qt built with its own SQLite inside the
// plug-in keeps statements this library must never touch. Asked of the
// driver's plug-in once; any doubt answers no.

class QSqlDriver;

class LinkedSqlite {
public:
    static bool Runs(const QSqlDriver &driver);
};
