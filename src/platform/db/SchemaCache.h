#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class SchemaRecordset;

// The program's one cache of schema rows. An entry is keyed by the kind of
// request, the connection and the object name. Callers close the rows they
// get when done, which marks the entry stale: the next request for the same
// key reads the schema again, so callers always see the current tables.
// A caller that keeps its rows open is served a copy of them.
class SchemaCache {
public:
    // Kinds of request that read something; any other kind with an object
    // name reads nothing (nullptr).
    static constexpr const char *Table = "Table";
    static constexpr const char *Column = "Column";

    // The rows for the request. Without an object name: every table of the
    // connection, whatever the kind. With one, split at its first point into
    // owner and table (further parts ignored): kind "Table" gives that table's
    // row, kind "Column" its columns. A read that fails gives nullptr.
    std::shared_ptr<SchemaRecordset> Get(const QString &kind, const QString &connectionName,
                                         const std::optional<QString> &objectName);

    int EntryCount() const { return int(m_keys.size()); }

private:
    static std::shared_ptr<SchemaRecordset> Fetch(const QString &kind, const QString &connectionName,
                                                  const std::optional<QString> &objectName);

    QList<QString> m_keys;
    QList<std::shared_ptr<SchemaRecordset>> m_rows;
};
