/*
 * Passes quoting, conversion and selection on to a ProjectSql made anew for each call from the
 * program state, so no statement is kept between calls.
 */
#include "taskedit/TaskEditQuery.h"

#include "base/ProgramState.h"
#include "base/ProjectSql.h"
#include "platform/db/DatabaseError.h"

#include <QSqlDatabase>
#include <QSqlError>

QString TaskEditQuery::Quote(const QString &name) const
{
    return ProjectSql(m_state).Quoted(name);
}

QString TaskEditQuery::Convert(const QString &sql) const
{
    return ProjectSql(m_state).Convert(sql);
}

QSqlQuery TaskEditQuery::Run(const QString &convertedSql, const QVariantList &values) const
{
    return ProjectSql(m_state).Select(convertedSql, values);
}
