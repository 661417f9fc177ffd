#pragma once

// What the program keeps on a connection's driver that the levels below the
// connection's owners read: whether a guard's transaction is open on it
// (TransactionGuard sets it), and the path of the SQLite file a watched
// connection reads (UnchangingFile sets it). Reading a mark changes nothing.

#include <QString>

class QSqlDriver;

class DriverMarks {
public:
    // True while a guard's transaction is open on the driver's connection.
    static bool TransactionOpen(const QSqlDriver *driver);
    static void SetTransactionOpen(QSqlDriver *driver, bool open);
    // The file a watched connection reads; empty for any other.
    static QString WatchedPath(const QSqlDriver *driver);
    static void SetWatchedPath(QSqlDriver *driver, const QString &path);
    // True when the driver's connection is watched and a journal lies beside
    // its file.
    static bool JournalBeside(const QSqlDriver *driver);
};
