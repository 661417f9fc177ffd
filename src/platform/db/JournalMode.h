#pragma once

// The journal of a SQLite register: the rollback journal ("delete"). At rest
// the register is then its one file, holding everything saved: a copy of it
// is whole, a file put in its place is that file, it is safe on a network
// share, and it opens for reading where nothing may be written. A file left
// in write-ahead mode ("wal", by an earlier program) is given back the
// rollback journal as it is opened, where the file may be written and no
// other program has it open.

#include <QString>

class QSqlDatabase;

class JournalMode {
public:
    // True when the SQLite file at path says it is in write-ahead mode (its
    // header's read and write versions are 2).
    static bool FileIsWriteAhead(const QString &path);

    // Gives a newly opened SQLite connection to the file at path its
    // journal: forcedMode when not empty (tests), else the rollback journal
    // for a file in write-ahead mode. The change is asked once, without a
    // busy wait: a file another program is using keeps its mode until a
    // later opening finds it free. A write-ahead file this connection cannot
    // read (its shared-memory file cannot be made beside it: a folder that
    // may not be written, a read-only disk) is opened again read-only as a
    // file nothing changes, when no write-ahead file beside it holds more.
    // It leaves the connection's busy timeout at 0; the lock wait is set
    // after it. Returns UnfinishedWriteAheadText() when the file cannot be
    // read here at all because a write-ahead file beside it holds saved
    // work it lacks, InterruptedSaveText() when a save cut short left a
    // journal beside it that this connection cannot roll back; empty
    // otherwise. A file opened as one nothing changes is read so only while
    // it stays so (UnchangingFile).
    static QString Apply(QSqlDatabase &db, const QString &path, const QString &forcedMode);
    // The same for the file at path before another driver (SQLite's ODBC
    // driver) opens it: asked through a connection of its own, closed
    // again before that driver's connection opens. Nothing for a file that
    // is not there.
    static QString ApplyBeforeOpening(const QString &path, const QString &forcedMode);

    // Why a write-ahead file with saved work beside it cannot be opened where
    // its folder may not be written, in plain words.
    static QString UnfinishedWriteAheadText();
    // Why a register whose save was cut short cannot be opened where its
    // journal cannot be rolled back, in plain words.
    static QString InterruptedSaveText();

    // The connect options that open a file read-only by a URI, kept with
    // options already given (the lock wait).
    static QString ReadOnlyUriOptions(const QString &options);
    // The URI of the file at path, opened as a file nothing changes.
    static QString ImmutableUri(const QString &path);
};
