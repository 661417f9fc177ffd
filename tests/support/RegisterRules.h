#pragma once

// Rules some offices' registers keep on a table of the sample, as triggers
// that run before (on SQLite: after) an update: one that keeps the row as it
// was whenever an update would change a column (SQLite's RAISE(IGNORE), a
// PostgreSQL trigger function that returns NULL), and one that writes a
// column's text in capitals (the update is taken, its value made another).

#include "SampleProject.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace RegisterRules {

enum class Rule { KeepRow, Capitals };

// Empty when the rule is in place on the column, else what the database said.
inline QString Add(const SampleProject &sample, const QString &tableName, const QString &column, Rule rule)
{
    const QString table = '"' + sample.Table(tableName).replace(".", "\".\"") + '"';
    const QString name = (rule == Rule::KeepRow ? "keep_" : "capitals_") + column.toLower();
    const QString col = '"' + column + '"';
    QStringList sql;
    if (sample.Kind() == SampleProject::Backend::PostgreSQL) {
        const QString function = '"' + sample.Schema() + "\"." + name;
        const QString body = rule == Rule::KeepRow ? "IF NEW." + col + " IS DISTINCT FROM OLD." + col +
                                                         " THEN RETURN NULL; END IF; "
                                                   : "NEW." + col + " := upper(NEW." + col + "); ";
        sql << "CREATE FUNCTION " + function + "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN " + body +
                   "RETURN NEW; END $$"
            << "CREATE TRIGGER " + name + " BEFORE UPDATE ON " + table + " FOR EACH ROW EXECUTE FUNCTION " +
                   function + "()";
    } else if (rule == Rule::KeepRow) {
        sql << "CREATE TRIGGER " + name + " BEFORE UPDATE ON " + table + " WHEN NEW." + col + " IS NOT OLD." +
                   col + " BEGIN SELECT RAISE(IGNORE); END";
    } else {
        sql << "CREATE TRIGGER " + name + " AFTER UPDATE OF " + col + " ON " + table + " WHEN NEW." + col +
                   " <> upper(NEW." + col + ") BEGIN UPDATE " + table + " SET " + col + " = upper(NEW." +
                   col + ") WHERE rowid = NEW.rowid; END";
    }
    QSqlQuery q(sample.Database());
    for (const QString &statement : sql)
        if (!q.exec(statement))
            return q.lastError().text() + " in " + statement;
    return QString();
}

} // namespace RegisterRules
