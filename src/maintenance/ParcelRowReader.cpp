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
    QSqlQuery read =
        sql.Select(sql.Statement("SELECT * FROM {tblParcels} WHERE {colParcelID}=?"), {QVariant(parcelId)});
    const ProjectSql::Rows row = ProjectSql::ReadRows(read, 1);
    if (row.values.isEmpty())
        return {};
    return ParcelRows(row.fields, {row.values.first()}, {});
}
