#pragma once

// The statements of the open connection kept prepared for the reads the
// program runs over and over with other values (the genealogy's, at every
// node of the tree): SQLite spent as long preparing such a statement as
// running it, and PostgreSQL two round trips of three. ProjectSql::Kept
// finds or prepares one here and runs it through ProjectSql::Rerun.
//
// The kept statements belong to one connection: asked for another (another
// name, another driver, or one no longer open) the cache drops them all
// first, and ProjectSql::ForgetKept drops them before the program closes its
// connection or changes the schema. At most Capacity statements are kept;
// the one used longest ago leaves first. A statement in use (a KeptQuery
// still reading it) is never handed out twice nor dropped under its reader.

#include <QHash>
#include <QString>

#include <memory>

class QSqlDatabase;
class QSqlDriver;
class QSqlQuery;

class StatementCache {
public:
    static constexpr int Capacity = 64;

    StatementCache();
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // True for a connection whose driver may keep statements prepared while
    // it closes (SQLite, PostgreSQL). An ODBC statement must be freed before
    // its connection closes, so none is kept there.
    static bool Keeps(const QSqlDatabase &db);

    // The statement kept for the connection, not in use; null when none is
    // (or it is in use). Drops every statement kept for another connection.
    std::shared_ptr<QSqlQuery> Find(const QString &connection, const QSqlDatabase &db, const QString &sql);
    // Keeps a statement prepared on the connection Find was last asked for;
    // nothing when one of that text is kept already.
    void Add(const QString &sql, std::shared_ptr<QSqlQuery> query);
    // Drops the statement of that text when query is the one kept.
    void Remove(const QString &sql, const std::shared_ptr<QSqlQuery> &query);
    // Drops every statement.
    void Clear();
    int Count() const { return int(m_kept.size()); }

private:
    struct Kept {
        std::shared_ptr<QSqlQuery> query;
        quint64 lastUse = 0;
    };
    void dropOldest();

    QString m_connection;
    const QSqlDriver *m_driver = nullptr;
    int m_generation = 0;
    QHash<QString, Kept> m_kept;
    quint64 m_uses = 0;
};
