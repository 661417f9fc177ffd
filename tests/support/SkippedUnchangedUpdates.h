#pragma once

// A trigger on one of the sample's tables that skips every update changing
// nothing, as some offices' registers have: PostgreSQL's own
// suppress_redundant_updates_trigger, or on SQLite one that ignores an
// update leaving every column as it was.

#include "SampleProject.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

// Empty when the trigger is in place, else what the database said.
inline QString SkipUpdatesChangingNothing(const SampleProject &sample, const QString &tableName)
{
    const QString table = '"' + sample.Table(tableName).replace(".", "\".\"") + '"';
    QString sql;
    QSqlQuery q(sample.Database());
    if (sample.Kind() == SampleProject::Backend::PostgreSQL) {
        sql = "CREATE TRIGGER skip_unchanged BEFORE UPDATE ON " + table +
              " FOR EACH ROW EXECUTE FUNCTION suppress_redundant_updates_trigger()";
    } else {
        if (!q.exec("SELECT name FROM pragma_table_info('" + tableName + "')"))
            return q.lastError().text();
        QStringList same;
        while (q.next())
            same << "OLD.\"" + q.value(0).toString() + "\" IS NEW.\"" + q.value(0).toString() + '"';
        sql = "CREATE TRIGGER skip_unchanged_" + tableName + " BEFORE UPDATE ON " + table + " WHEN " +
              same.join(" AND ") + " BEGIN SELECT RAISE(IGNORE); END";
    }
    if (!q.exec(sql))
        return q.lastError().text() + " in " + sql;
    return QString();
}
