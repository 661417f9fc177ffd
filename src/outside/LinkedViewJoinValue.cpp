/*
 * Looks up a single value: the column name is quoted into the SQL text, because a name cannot be
 * bound, while the parcel id is passed as a parameter.
 */
#include "outside/LinkedViewJoinValue.h"

#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "platform/db/QueryRows.h"
#include "platform/db/SqlDialect.h"

#include <QSqlQuery>

QString LinkedViewJoinValue::Of(ProgramState &state, const QString &parentField, long parcelId)
{
    const ProjectSql sql(state);
    QSqlQuery q = sql.Select(sql.Convert("SELECT " + sql.Quoted(parentField) +
                                         sql.Filled(" FROM {tblParcels} WHERE {colParcelID} = ?")),
                             {qlonglong(parcelId)});
    return QueryRows::Next(q) ? state.sqlDialect->PinToText(q.value(0)) : QString();
}
