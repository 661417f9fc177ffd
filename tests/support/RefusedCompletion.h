#pragma once

// A trigger on the sample's Tasks table that refuses to mark a task
// completed, so that the completion update fails on the database itself
// (PostgreSQL then refuses every later statement of its transaction).

#include "SampleProject.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

// Empty when the trigger is in place, else what the database said.
inline QString RefuseTaskCompletion(const SampleProject &sample)
{
    const QString tasks = '"' + sample.Table("Tasks").replace(".", "\".\"") + '"';
    QStringList statements;
    if (sample.Kind() == SampleProject::Backend::PostgreSQL) {
        const QString function = '"' + sample.Schema() + "\".refuse_completion";
        statements
            << "CREATE FUNCTION " + function +
                   "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'completion refused'; "
                   "END $$"
            << "CREATE TRIGGER refuse_completion BEFORE UPDATE ON " + tasks +
                   " FOR EACH ROW WHEN (NEW.\"Status\" = 'C') EXECUTE FUNCTION " + function + "()";
    } else {
        statements << "CREATE TRIGGER refuse_completion BEFORE UPDATE OF \"Status\" ON " + tasks +
                          " WHEN NEW.\"Status\" = 'C' BEGIN SELECT RAISE(ABORT, 'completion refused'); END";
    }
    for (const QString &sql : statements) {
        QSqlQuery q(sample.Database());
        if (!q.exec(sql))
            return q.lastError().text() + " in " + sql;
    }
    return QString();
}
