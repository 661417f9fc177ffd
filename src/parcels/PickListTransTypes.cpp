/*
 * Builds one SELECT on the transaction types, runs it and reads the rows into id and name pairs.
 * For parents, a first query reads the parent type of the task type, and that value alone decides
 * the filter of the second one. RoleOf works apart from this, by comparing an id with the type ids
 * held in the program state.
 */
#include "parcels/PickListTransTypes.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/QueryRows.h"
#include "platform/db/SqlDialect.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

QList<PickListTransTypes::Choice> PickListTransTypes::Load(ProgramState &state, long taskTypeId, long mode)
{
    const SqlDialect &dialect = *state.sqlDialect;
    const ProjectSql project(state);
    const QString select = project.Filled(
        "SELECT {colTransTypesID},{colTransTypesName} FROM {tblTransTypes} WHERE {colTransTypesID}");
    QString sql;
    // Only mode 2 is tested, so any other value takes the parents' way.
    if (mode == 2) {
        sql = select + QStringLiteral("=") + QString::number(state.addTransTypeID);
    } else {
        const QString q = project.Convert(
            project.Filled("SELECT {colTaskTypesPTransID} FROM {tblTaskTypes} WHERE {colTaskTypesID}=") +
            QString::number(taskTypeId));
        // Stays empty when the task type has no row, which then counts as naming no parent type.
        QString parentTrans;
        {
            QSqlQuery query = ProjectSql(state).FailingAs(ErrorNumber::NoSuchTable).Select(q);
            if (QueryRows::Next(query))
                parentTrans = dialect.VariantToText(query.value(state.colTaskTypesPTransID));
        }
        // A stored "7" leads to the last branch, where the same query goes in as a subquery; empty
        // or "-1" leads to the list with three exclusions.
        if (parentTrans.isEmpty() || parentTrans == QLatin1String("-1"))
            sql = select + QStringLiteral("<>") + QString::number(state.addTransTypeID) +
                  project.Filled(" AND {colTransTypesID}<>") + QString::number(state.linkTransTypeID) +
                  project.Filled(" AND {colTransTypesID}<>") + QString::number(state.modifyTransTypeID);
        else
            sql = select + QStringLiteral("=(") + q + QStringLiteral(")");
    }
    QList<Choice> choices;
    QSqlQuery query = project.FailingAs(ErrorNumber::NoSuchTable).Select(project.Convert(sql));
    while (QueryRows::Next(query))
        choices << Choice{query.value(0).toString().toLong(), dialect.VariantToText(query.value(1))};
    return choices;
}

long PickListTransTypes::RoleOf(const ProgramState &state, long transTypeId)
{
    if (transTypeId == state.deleteTransTypeID || transTypeId == state.retireTransTypeID ||
        transTypeId == state.unretireTransTypeID)
        return 1;
    if (transTypeId == state.addTransTypeID)
        return 2;
    return 3;
}
