#include "maintenance/ParcelRowReader.h"

#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"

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
    const ProjectSql::Rows row = ProjectSql::ReadRows(read, 1);
    if (row.values.isEmpty())
        return {};
    return ParcelRows(row.fields, {row.values.first()}, {});
}
