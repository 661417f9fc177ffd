#include "maintenance/ParcelRowReader.h"

#include "base/ProgramState.h"
#include "base/ProjectSql.h"

#include <QSqlQuery>
#include <QSqlRecord>

ParcelRows ParcelRowReader::Read(ProgramState &state, qint64 parcelId, QString &lastQuery)
{
    if (parcelId <= 0)
        return {};
    const ProjectSql sql(state);
    lastQuery = sql.Convert("SELECT * FROM " + sql.Quoted(state.tblParcels) + " WHERE " +
                            sql.Quoted(state.colParcelID) + "=?");
    QSqlQuery read(sql.Database());
    read.setForwardOnly(true);
    sql.Execute(read, lastQuery, {QVariant(parcelId)});
    if (!read.next())
        return {};
    const QSqlRecord record = read.record();
    QStringList fields;
    QVector<QVariant> values;
    for (int f = 0; f < record.count(); ++f) {
        fields << record.fieldName(f);
        values << record.value(f);
    }
    return ParcelRows(fields, {values}, {});
}
