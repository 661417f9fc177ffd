#pragma once

// A SQLite register opened as a file nothing changes (JournalMode: a file in
// write-ahead mode that cannot be read where it lies) takes no lock and keeps
// what it read: it is read so only while the file stays as it was when it
// was opened. Before each statement the file is looked at again (its header
// with the change counter and the journal mode, its size and time, the
// files beside it); once it changed, the connection is opened again under
// the same name the way any register is opened: by its path once the file
// has left write-ahead mode (another clerk's program gave it back the
// rollback journal), so its reads take their locks and wait for a save in
// progress; as a file nothing changes again, read afresh, when it is still
// at rest in write-ahead mode. Saved work another program keeps in the -wal
// file beside it cannot be shown here: each read is refused in plain words
// until that work is taken in. A statement whose file changed while its rows
// were read is told as a read that met another clerk's work.

#include <QString>

class QSqlDatabase;
class QSqlQuery;

class UnchangingFile {
public:
    // True when the connection was opened as a file nothing changes.
    static bool Is(const QSqlDatabase &db);
    // Opens the connection, whose name is the file's URI as a file nothing
    // changes, and keeps what the file was as it opened; false when it did
    // not open.
    static bool Open(QSqlDatabase &db);
    // Before a statement: true when the connection was opened again because
    // the file changed (what was prepared on it is gone). Throws DatabaseError
    // ErrorNumber::UnfinishedWriteAhead when the file cannot be read here as
    // it now stands, RegisterUnreachable when it cannot be opened again.
    static bool ReopenIfChanged(QSqlDatabase &db, const QString &statement);
    // True when the file of a connection opened so has changed since.
    static bool Changed(const QSqlDatabase &db);
    // After the last row of a query: throws ErrorNumber::RegisterBusyReading
    // when its file changed while the rows were read.
    static void CheckRowsRead(const QSqlQuery &query);
    // The path of the file a URI as a file nothing changes names; empty for
    // any other connection name.
    static QString PathOf(const QString &databaseName);
};
