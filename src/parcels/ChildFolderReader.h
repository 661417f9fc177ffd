#pragma once

// Reads the child folders of the root or of a level folder: one entry per
// distinct segment value, in the order of the values, with the folder's key
// (its PIN prefix), the value shown in its caption and its closed image.
// Where the database allows, the folders come from a seek through the PIN
// index that reads a few index entries per folder; elsewhere from the
// distinct (status, active, segment, prefix) rows of the folder's parcels.
// Both give the same folders.

#include <QList>
#include <QString>

class FolderStatements;
class QSqlQuery;
struct OpenConnection;

struct ChildFolder {
    QString prefix; // the PIN prefix through the child's segment
    QString value;  // the segment value
    QString image;  // "closed", "closedlinked" or "closedretired"
};

class ChildFolderReader {
public:
    ChildFolderReader(const OpenConnection &connection, const FolderStatements &sql);

    // The child folders of `key`. Throws DatabaseError, with the statement,
    // when the database refuses it.
    QList<ChildFolder> Read(const QString &key) const;
    // The same from the distinct rows of the folder's parcels, whatever the
    // database: the reference the seek is compared with.
    QList<ChildFolder> ReadByScan(const QString &key) const;

    // The image of a folder from what its parcels hold: an active parcel
    // without a link status, an active linked one.
    static QString Image(bool activeUnlinked, bool activeLinked);

private:
    QList<ChildFolder> fromSeek(QSqlQuery &query, int childIndex) const;
    static QList<ChildFolder> fromScan(QSqlQuery &query);

    const OpenConnection &m_connection;
    const FolderStatements &m_sql;
};
