#include "genealogy/GenealogyQueries.h"

#include "platform/SqlDialect.h"
#include "base/ErrorText.h"
#include "base/ProgramState.h"
#include "base/ProjectSql.h"
#include "base/modMessaging.h"

#include <QSqlError>
#include <QSqlQuery>

bool GenealogyQueries::ParcelHasGenealogy(ProgramState &state, long masterId)
{
    const SqlDialect &dialect = *state.sqlDialect;
    const ProjectSql project(state);
    // The id is a whole number, so it is written into the statement as one.
    const QString sql =
        project.Convert("SELECT COUNT(" + project.Quoted(state.colTransactionsTaskID) + ") FROM " +
                        project.Quoted(state.tblTransactions) + " WHERE " +
                        project.Quoted(state.colTransactionsMasterID) + " = " + QString::number(masterId));
    QSqlQuery query(QSqlDatabase::database(state.adoConnection, false));
    query.setForwardOnly(true);
    if (query.exec(sql) && query.next())
        return dialect.VariantToText(query.value(0)).toDouble() > 0;
    const QSqlError error = query.lastError();
    modMessaging::ShowError(state,
                            ErrorText::Standard(state, error.nativeErrorCode().toLong(), error.text(),
                                                ErrorText::Kind::Function, "frmStart.ParcelHasGenealogy", sql),
                            false);
    return false;
}
