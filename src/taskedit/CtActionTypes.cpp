/*
 * Reads the id and name of each transaction type whose system column is 0, along with the retire
 * and unretire types, in whatever order the database returns them.
 */
#include "taskedit/CtActionTypes.h"

#include "base/ProgramState.h"
#include "taskedit/TaskEditQuery.h"

#include <QSqlQuery>

CtActionTypes::Types CtActionTypes::Read(ProgramState &state)
{
    TaskEditQuery query(state);
    // The two ids are joined by OR, so these types are listed even when their system column is not
    // 0.
    const QString sql = query.Convert("SELECT * FROM " + query.Quote(state.tblTransTypes) + " WHERE " +
                                      query.Quote(state.colTransTypesID) + " IN (" +
                                      QString::number(state.retireTransTypeID) + "," +
                                      QString::number(state.unretireTransTypeID) + ") OR " +
                                      query.Quote(state.colTransTypesSystem) + "=0");
    QSqlQuery rows = query.Run(sql);
    Types types;
    while (rows.next())
        types << qMakePair(long(rows.value(state.colTransTypesID).toLongLong()),
                           rows.value(state.colTransTypesName).toString());
    return types;
}
