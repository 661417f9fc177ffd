#pragma once

#include "platform/db/SqlTokenizer.h"

#include <QList>
#include <QString>

// Rewrites one base-dialect statement for a database kind, token by token:
// bracketed names, SUBSTRING, DATALENGTH, ISDATE, " + " between texts,
// "{_}" in LIKE patterns and SELECT TOP n. Nothing inside a string literal
// changes but the "{_}" of a LIKE pattern. The neighbours of each token and
// the partner of each parenthesis are found once, so the work grows with
// the statement's length only.
class SqlConverter {
public:
    SqlConverter(long type, const QString &sql);
    QString Result() const;

    // A name quoted for the kind: "name" (SQLite, PostgreSQL), "NAME" (Oracle
    // syntax), [name] (the base dialect).
    static QString QuoteName(long type, const QString &name);

private:
    bool translates() const;
    int next(int i) const;     // index of the next non-space token, or -1
    int previous(int i) const; // index of the previous non-space token, or -1
    int matchingClose(int open) const { return m_partner[open]; }
    int matchingOpen(int close) const { return m_partner[close]; }
    void findNeighbours();
    bool isCallOf(int word, const char *name) const;

    void convertLikePatterns();
    void convertNames();
    void convertFunctions();
    void convertTop();
    void convertTextJoins();
    void dropTableAliasAs();

    bool isTextOperand(int index, bool leftSide) const;
    int chainBoundary(int from, int step) const;

    long m_type;
    QList<SqlTokenizer::Token> m_tokens;
    QList<int> m_next;     // the next non-space token of each, or -1
    QList<int> m_previous; // the previous non-space token of each, or -1
    QList<int> m_partner;  // the matching parenthesis of each, or -1
    QList<int> m_scopeEnd; // the ")" that ends the scope of each token, or -1
    QList<QString> m_out;
    QList<QString> m_before;
    QList<QString> m_after;
    QString m_tail;
};
