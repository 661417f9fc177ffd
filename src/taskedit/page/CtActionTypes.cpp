/*
 * Reads the id and name of each transaction type that can be chosen by hand.
 */
#include "taskedit/page/CtActionTypes.h"

#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "platform/db/QueryRows.h"

#include <QSqlQuery>

CtActionTypes::Types CtActionTypes::Read(ProgramState &state)
{
    const ProjectSql project(state);
    // The two ids are let in by the IN list even if their types are marked as system types. There
    // is no ORDER BY, so the rows come in whatever order the database returns them.
    const QString sql = project.Convert(
        project.Filled("SELECT * FROM {tblTransTypes} WHERE {colTransTypesID} IN (") +
        QString::number(state.retireTransTypeID) + "," + QString::number(state.unretireTransTypeID) +
        project.Filled(") OR {colTransTypesSystem}=0"));
    QSqlQuery rows = project.Select(sql);
    Types types;
    while (QueryRows::Next(rows))
        types << qMakePair(long(rows.value(state.colTransTypesID).toLongLong()),
                           rows.value(state.colTransTypesName).toString());
    return types;
}
