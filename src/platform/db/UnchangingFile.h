#pragma once

// A SQLite register read where the clerk may not write it, or opened as a
// file nothing changes, is watched. Where the clerk may not write the file or
// its folder, the file is opened only to read: nothing there is ever written,
// not even the journal of a save cut short rolled back into the file (which
// could not be removed after); such a save is told in plain words until the
// register is opened once where its folder may be written.
//
// A file in write-ahead mode that cannot be read where it lies (JournalMode)
// is opened as a file nothing changes: it takes no lock and keeps what it
// read, so it is read so only while the file stays as it was when it was
// opened. Before each statement on a watched connection the file is looked
// at again (which file the path names, its header with the change counter
// and the journal mode, its size and time, the files beside it); once it
// changed, the connection is opened again under the same name: by its path
// once the file has left write-ahead mode (another clerk's program gave it
// back the rollback journal), so its reads take their locks and wait for a
// save in progress; as a file nothing changes again, read afresh, when it is
// at rest in write-ahead mode once more; anew when another file (a backup)
// was put in its place. Saved work another program keeps in the -wal file
// beside it cannot be shown here: each read is refused in plain words until
// that work is taken in. A statement whose file changed while its rows were
// read is told as a read that met another clerk's work.
//
// A SQLite register the clerk may write keeps which file it opened: before
// each statement (one stat of the path) a file moved over the path is opened
// instead, once it is a register, so reads and saves go to the file in the
// register's place and never to the one moved away; a command's transaction
// begun on the file moved away is not carried on. Any other connection pays
// one property lookup per statement.

#include <QString>

class QSqlDatabase;
class QSqlDriver;
class QSqlQuery;

class UnchangingFile {
public:
    // True when the connection was opened as a file nothing changes.
    static bool Is(const QSqlDatabase &db);
    // True when the connection is watched (either kind above).
    static bool IsWatched(const QSqlDatabase &db);
    // Opens the connection. A name that is the file's URI as a file nothing
    // changes is opened so while the file rests in write-ahead mode, keeping
    // what the file was as it opened, and by its path otherwise; a SQLite
    // file's path is opened only to read where the clerk may not write it.
    // Any other connection is opened as it is. False when it did not open.
    static bool Open(QSqlDatabase &db);
    // True when the file or its folder may not be written by this program.
    static bool MayNotBeWritten(const QString &path);
    // Before a statement: true when the connection was opened again because
    // the file changed (what was prepared on it is gone). Throws DatabaseError
    // ErrorNumber::UnfinishedWriteAhead when the file cannot be read here as
    // it now stands, RegisterUnreachable when it cannot be opened again.
    static bool ReopenIfChanged(QSqlDatabase &db, const QString &statement);
    // True when a connection is due to be opened again: a watched one, or
    // one that may write its file and was Replaced.
    static bool Changed(const QSqlDatabase &db);
    // True when the path of a connection that may write its file names
    // another file (or none) than the one it opened: a file moved over it.
    static bool Replaced(const QSqlDatabase &db);
    // After the last row of a query: throws ErrorNumber::RegisterBusyReading
    // when its file changed while the rows were read.
    static void CheckRowsRead(const QSqlQuery &query);
    // The path of the file a URI as a file nothing changes names; empty for
    // any other connection name.
    static QString PathOf(const QString &databaseName);
    // True when the driver's connection is watched and a journal lies beside
    // its file.
    static bool JournalBeside(const QSqlDriver *driver);

private:
    // Opens a connection whose file was replaced again by its path, once
    // what lies there is a register; throws DatabaseError otherwise.
    static bool reopenReplaced(QSqlDatabase &db, const QString &statement);
};
