#pragma once

// The journal of a SQLite register. Write-ahead ("wal") lets the clerk's
// reads go on while another program writes, but needs memory shared through
// the file's folder, which a network filesystem does not give: there the
// rollback journal is kept. A file in a folder the program may not write, or
// on a filesystem it does not know, keeps the mode it has.

#include <QString>

class QSqlDatabase;

class JournalMode {
public:
    enum class FileSystem { Local, Network, Unknown };
    // The kind of a statfs(2) f_type.
    static FileSystem FileSystemOfType(unsigned long statfsType);
    // The filesystem the path lies on; Unknown when it cannot be asked.
    static FileSystem FileSystemOf(const QString &path);
    // The mode to set on a file whose mode is currentMode (read only where it
    // matters: on a network filesystem), or empty to keep it.
    static QString Chosen(FileSystem fileSystem, bool writable, const QString &currentMode);

    // Gives a newly opened SQLite connection to the file at path its mode:
    // forcedMode when not empty, else the one Chosen for the file. It asks
    // once, without a busy wait: a file another program is using keeps its
    // mode until a later opening finds it free. It leaves the connection's
    // busy timeout at 0; the lock wait is set after it.
    static void Apply(QSqlDatabase &db, const QString &path, const QString &forcedMode);
    // Before a SQLite connection closes: what it wrote into the write-ahead
    // file goes into the main file, so a copy of that file alone is whole
    // while another connection still has it open.
    static void CheckpointBeforeClose(QSqlDatabase &db);
};
