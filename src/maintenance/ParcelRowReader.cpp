#include "maintenance/ParcelRowReader.h"

#include "base/ProgramState.h"
#include "base/ProjectSql.h"

#include <QSqlQuery>
#include <QSqlRecord>

ParcelRows ParcelRowReader::Read(ProgramState &state, qint64 parcelId)
{
    if (parcelId <= 0)
        return {};
    const ProjectSql sql(state);
    QSqlQuery read = sql.Select(sql.Convert("SELECT * FROM " + sql.Quoted(state.tblParcels) + " WHERE " +
                                            sql.Quoted(state.colParcelID) + "=?"),
                                {QVariant(parcelId)});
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
