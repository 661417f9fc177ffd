#pragma once

// The texts of the statements the genealogy runs at every node of the tree,
// built once for the names and the kind of database they were built with:
// quoting some thirty names and joining them cost SQLite a quarter of a
// level. The texts are kept per thread, and start afresh whenever the
// state's table and column names or its kind of database differ from the
// ones they were built with (another project, a test's own names).

#include "base/TableColumnNames.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <utility>

struct ProgramState;

class GenealogyStatementTexts {
public:
    // A statement's converted text and the values it binds, in order; the
    // value at idAt (when not negative) is the id the caller binds.
    struct Statement {
        QString sql;
        QVariantList values;
        int idAt = -1;
    };

    // The statement of that key, built by build() the first time for the
    // state's names and kind of database (a copy: a later one may move the
    // kept ones).
    template <class Build> static Statement Get(const ProgramState &state, int key, Build &&build)
    {
        GenealogyStatementTexts &texts = forState(state);
        auto found = texts.m_statements.constFind(key);
        if (found == texts.m_statements.constEnd())
            found = texts.m_statements.insert(key, std::forward<Build>(build)());
        return *found;
    }
    // Its values with the id in its place.
    static QVariantList ValuesWith(const Statement &statement, const QVariant &id);

private:
    static GenealogyStatementTexts &forState(const ProgramState &state);

    TableColumnNames m_names;
    long m_databaseType = -1;
    QHash<int, Statement> m_statements;
};
