#include "genealogy/GenealogyQueries.h"

#include "platform/DatabaseError.h"
#include "platform/SqlDialect.h"
#include "base/ErrorText.h"
#include "base/ProgramState.h"
#include "base/ProjectSql.h"
#include "base/modMessaging.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

bool GenealogyQueries::ParcelHasGenealogy(ProgramState &state, long masterId)
{
    const SqlDialect &dialect = *state.sqlDialect;
    const ProjectSql project(state);
    // The id is a whole number, so it is written into the statement as one.
    const QString sql =
        project.Convert("SELECT COUNT(" + project.Quoted(state.colTransactionsTaskID) + ") FROM " +
                        project.Quoted(state.tblTransactions) + " WHERE " +
                        project.Quoted(state.colTransactionsMasterID) + " = " + QString::number(masterId));
    QSqlQuery query(project.Database());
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

bool GenealogyQueries::TaskHasComplexGenealogy(ProgramState &state, const QList<qint64> &masterIds)
{
    const SqlDialect &dialect = *state.sqlDialect;
    const ProjectSql project(state);
    QStringList ids;
    for (qint64 id : masterIds)
        ids << QString::number(id);
    const QString tasks = project.Quoted(state.tblTasks);
    const QString transactions = project.Quoted(state.tblTransactions);
    const QString sql = project.Convert(
        "SELECT DISTINCT " + tasks + ".[" + state.colTasksType + "] FROM " + transactions + " INNER JOIN " + tasks +
        " ON " + transactions + ".[" + state.colTransactionsTaskID + "] = " + tasks + ".[" + state.colTasksID +
        "] WHERE " + transactions + ".[" + state.colTransactionsMasterID + "] IN (" + ids.join(QLatin1Char(',')) + ")");
    QSqlQuery query(project.Database());
    query.setForwardOnly(true);
    if (!ids.isEmpty() && query.exec(sql)) {
        while (query.next()) {
            const long type = dialect.VariantToText(query.value(0)).toDouble();
            if (type != state.addTaskTypeID && type != state.retireTaskTypeID && type != state.unretireTaskTypeID)
                return true;
        }
        if (query.lastError().type() == QSqlError::NoError)
            return false;
    }
    const QSqlError error = query.lastError();
    modMessaging::ShowError(state, ErrorText::Standard(state, error.nativeErrorCode().toLong(), error.text(),
                                                       ErrorText::Kind::Function, "frmStart.TaskHasComplexGenealogy",
                                                       sql));
    return true;
}

QSet<long> GenealogyQueries::ParcelsWithGenealogy(const ProgramState &state, const QList<long> &masterIds)
{
    QSet<long> found;
    if (masterIds.isEmpty())
        return found;
    const SqlDialect &dialect = *state.sqlDialect;
    const ProjectSql project(state);
    const QString master = project.Quoted(state.colTransactionsMasterID);
    // Ids are whole numbers; lists of at most a thousand suit every database.
    QStringList lists;
    for (qsizetype first = 0; first < masterIds.size(); first += 1000) {
        QStringList ids;
        for (long id : masterIds.mid(first, 1000))
            ids << QString::number(id);
        lists << master + " IN (" + ids.join(',') + ')';
    }
    const QString sql = project.Convert("SELECT DISTINCT " + master + " FROM " + project.Quoted(state.tblTransactions) +
                                        " WHERE " + project.Quoted(state.colTransactionsTaskID) + " IS NOT NULL AND (" +
                                        lists.join(" OR ") + ')');
    QSqlQuery query(project.Database());
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        const QSqlError error = query.lastError();
        throw DatabaseError(error.nativeErrorCode().toLong(), error.text(), sql);
    }
    while (query.next())
        found.insert(static_cast<long>(dialect.VariantToText(query.value(0)).toLongLong()));
    return found;
}
