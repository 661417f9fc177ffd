/*
 * Turns the rows of one of two SQL statements into a list of child folders sorted by segment
 * value. Read asks FolderStatements for the seek statement and hands its rows to fromSeek; an
 * empty statement is the sign to go through ReadByScan and fromScan instead. Both paths take their
 * picture from Image. Nothing is kept between calls, but the object holds only references to the
 * connection and the statements, so both must outlive it.
 */
#include "parcels/ChildFolderReader.h"
#include "base/text/TaskVocabulary.h"

#include "base/sql/ProjectSql.h"
#include "parcels/FolderStatements.h"
#include "platform/db/QueryRows.h"
#include "platform/pin/PinGlyph.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

ChildFolderReader::ChildFolderReader(const OpenConnection &connection, const FolderStatements &sql)
    : m_connection(connection), m_sql(sql)
{
}

QString ChildFolderReader::Image(bool activeUnlinked, bool activeLinked)
{
    // The unlinked flag wins where a folder holds both kinds; with neither, the folder shows as
    // retired.
    if (activeUnlinked)
        return QStringLiteral("closed");
    return activeLinked ? QStringLiteral("closedlinked") : QStringLiteral("closedretired");
}

QList<ChildFolder> ChildFolderReader::Read(const QString &key) const
{
    const QString statement = m_sql.ChildFolderSeek(key);
    if (statement.isEmpty())
        return ReadByScan(key);
    QSqlQuery query = ProjectSql(m_connection).WhileOpen().Select(statement);
    return fromSeek(query, m_sql.ChildLevelIndex(key));
}

QList<ChildFolder> ChildFolderReader::ReadByScan(const QString &key) const
{
    const QString statement = m_sql.ChildFolders(key);
    if (statement.isEmpty())
        return {};
    QSqlQuery query = ProjectSql(m_connection).WhileOpen().Select(statement);
    return fromScan(query);
}

// Rows of (key, 2 active unlinked / 1 active linked / 0) in key order. The folders
// go by segment value, the first key of a value naming its folder.
QList<ChildFolder> ChildFolderReader::fromSeek(QSqlQuery &query, int childIndex) const
{
    const GlyphField &child = m_sql.Glyph().Fields().Item(childIndex);
    // StartPosition counts from 1 and mid from 0: start 3 with offset 0 gives 2, so key "0102"
    // with length 2 yields "02".
    const int begin = child.StartPosition() + child.DatabaseOffset() - 1;
    QList<ChildFolder> rows;
    while (QueryRows::Next(query)) {
        const QString prefix = query.value(0).toString();
        const int holds = query.value(1).toInt();
        rows.push_back({prefix, prefix.mid(begin, child.DatabaseLength()), Image(holds == 2, holds == 1)});
    }
    // Key order need not be value order when the segment skips characters of the key. The sort is
    // stable, so keys of equal value stay in key order and the loop below keeps the first.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ChildFolder &a, const ChildFolder &b) { return a.value < b.value; });
    QList<ChildFolder> folders;
    for (const ChildFolder &row : rows)
        if (folders.isEmpty() || folders.last().value != row.value)
            folders.push_back(row);
    return folders;
}

// Rows of (status, active, segment value, key) ordered by the value: a
// folder for each new value, its image from the rows of its key.
QList<ChildFolder> ChildFolderReader::fromScan(QSqlQuery &query)
{
    QList<ChildFolder> folders;
    QHash<QString, QPair<bool, bool>> flags;
    while (QueryRows::Next(query)) {
        const QString prefix = query.value(3).toString();
        const QString value = query.value(2).toString();
        if (folders.isEmpty() || folders.last().value != value)
            folders.push_back({prefix, value, QString()});
        const QVariant status = query.value(0);
        const bool active = query.value(1).toString() == ParcelActive::Yes;
        // Flags are gathered by key, not by value. The images wait for the last row, since one key
        // can have several rows.
        auto &[unlinked, linked] = flags[prefix];
        unlinked = unlinked || (active && status.isNull());
        linked = linked || (active && IsLinked(status.toString()));
    }
    for (ChildFolder &folder : folders) {
        const auto f = flags.value(folder.prefix);
        folder.image = Image(f.first, f.second);
    }
    return folders;
}
