#include "parcels/PickListTransTypes.h"

#include "platform/DatabaseError.h"
#include "platform/SqlDialect.h"
#include "base/ProgramState.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QSqlQuery runQuery(const ProgramState &state, const QString &convertedSql)
{
    QSqlQuery query(QSqlDatabase::database(state.adoConnection, false));
    query.setForwardOnly(true);
    if (!query.exec(convertedSql))
        throw DatabaseError(-2147217865, query.lastError().text(), convertedSql);
    return query;
}

} // namespace

QList<PickListTransTypes::Choice> PickListTransTypes::Load(ProgramState &state, long taskTypeId, long mode)
{
    const SqlDialect &dialect = *state.sqlDialect;
    const long type = state.databaseType;
    const QString ID = dialect.QuoteIdentifier(type, state.colTransTypesID);
    const QString Name = dialect.QuoteIdentifier(type, state.colTransTypesName);
    const QString TT = dialect.QuoteIdentifier(type, state.tblTransTypes);
    const QString select = QStringLiteral("SELECT ") + ID + QStringLiteral(",") + Name + QStringLiteral(" FROM ") + TT +
                           QStringLiteral(" WHERE ") + ID;
    QString sql;
    if (mode == 2) {
        sql = select + QStringLiteral("=") + QString::number(state.addTransTypeID);
    } else {
        const QString q = dialect.ConvertSql(
            type, QStringLiteral("SELECT ") + dialect.QuoteIdentifier(type, state.colTaskTypesPTransID) +
                      QStringLiteral(" FROM ") + dialect.QuoteIdentifier(type, state.tblTaskTypes) +
                      QStringLiteral(" WHERE ") + dialect.QuoteIdentifier(type, state.colTaskTypesID) +
                      QStringLiteral("=") + QString::number(taskTypeId));
        QString parentTrans;
        {
            QSqlQuery query = runQuery(state, q);
            if (query.next())
                parentTrans = dialect.VariantToText(query.value(state.colTaskTypesPTransID));
        }
        if (parentTrans.isEmpty() || parentTrans == QLatin1String("-1"))
            sql = select + QStringLiteral("<>") + QString::number(state.addTransTypeID) + QStringLiteral(" AND ") + ID +
                  QStringLiteral("<>") + QString::number(state.linkTransTypeID) + QStringLiteral(" AND ") + ID +
                  QStringLiteral("<>") + QString::number(state.modifyTransTypeID);
        else
            sql = select + QStringLiteral("=(") + q + QStringLiteral(")");
    }
    QList<Choice> choices;
    QSqlQuery query = runQuery(state, dialect.ConvertSql(type, sql));
    while (query.next())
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
