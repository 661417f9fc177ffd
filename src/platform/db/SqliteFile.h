#pragma once

// A SQLite register's file as it lies on disk, before any connection reads
// it: what its header says of its journal, whether this program may write it
// or its folder, how it is named to be opened read-only as a file nothing
// changes, and the plain words for a file that cannot be read as it stands.

#include <QString>

class SqliteFile {
public:
    // True when the SQLite file at path says it is in write-ahead mode (its
    // header's read and write versions are 2).
    static bool FileIsWriteAhead(const QString &path);
    // True when the file or its folder may not be written by this program.
    static bool MayNotBeWritten(const QString &path);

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
