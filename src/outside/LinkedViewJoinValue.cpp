#include "outside/LinkedViewJoinValue.h"

#include "base/ProgramState.h"
#include "base/ProjectSql.h"
#include "platform/db/SqlDialect.h"

#include <QSqlQuery>

QString LinkedViewJoinValue::Of(ProgramState &state, const QString &parentField, long parcelId)
{
    ProjectSql sql(state.Connection());
    QSqlQuery q(sql.Database());
    sql.Execute(q,
                sql.Convert(QStringLiteral("SELECT ") + sql.Quoted(parentField) + QStringLiteral(" FROM ") +
                            sql.Quoted(state.tblParcels) + QStringLiteral(" WHERE ") + sql.Quoted(state.colParcelID) +
                            QStringLiteral(" = ?")),
                {qlonglong(parcelId)});
    return q.next() ? state.sqlDialect->PinToText(q.value(0)) : QString();
}
