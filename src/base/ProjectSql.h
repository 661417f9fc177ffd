#pragma once

#include <QString>
#include <QVariantList>

class QSqlDatabase;
class QSqlQuery;
struct OpenConnection;

// The project's SQL: the dialect bound to the open connection. Statements are
// written in the base dialect (bracketed names, SUBSTRING, {_}) and
// converted here; names from the configuration are quoted, texts escaped and
// values bound. It reads the connection part of the program state at each
// call, so it follows a change of project.
class ProjectSql {
public:
    explicit ProjectSql(const OpenConnection &connection) : m_connection(connection) {}

    // A table or column name quoted for the open connection.
    QString Quoted(const QString &name) const;
    // A base-dialect statement in the open connection's dialect.
    QString Convert(const QString &sql) const;
    // A text as the inside of a string literal.
    QString Escaped(const QString &text) const;
    // The inside of a LIKE literal that matches the text and then anything:
    // the text escaped with "_" matched as itself (the conversion gives the
    // literal its ESCAPE clause), then "%". "%" in the text stays a wildcard.
    QString LikeStart(const QString &text) const;
    // A whole LIKE literal with its ESCAPE clause that matches the prefix
    // literally ("\", "%" and "_" included) and then anything.
    QString LikePrefix(const QString &prefix) const;

    // The open connection's database (not opened again when closed).
    QSqlDatabase Database() const;
    // Prepares the converted statement on the query, binds the values in
    // order and runs it. Throws DatabaseError (with the statement) when it
    // fails.
    void Execute(QSqlQuery &query, const QString &convertedSql, const QVariantList &values = {}) const;

private:
    const OpenConnection &m_connection;
};
