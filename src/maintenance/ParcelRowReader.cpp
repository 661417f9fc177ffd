/*
 * Reads one parcel in two steps: an empty query yields the column names, then a single statement
 * selects the columns followed by their comparison copies. The result row is cut in half into the
 * two parts of ParcelRead, which share the same column names.
 */
#include "maintenance/ParcelRowReader.h"

#include "base/state/ProgramState.h"
#include "base/sql/ExactNumbers.h"
#include "base/sql/ProjectSql.h"

#include <QSqlQuery>
#include <QSqlRecord>

ParcelRead ParcelRowReader::Read(ProgramState &state, qint64 parcelId)
{
    if (parcelId <= 0)
        return {};
    const ProjectSql sql(state);
    // The columns first; then each column and its copy in one statement,
    // so that both are of one moment.
    QSqlQuery names = sql.Select(sql.Statement("SELECT * FROM {tblParcels} WHERE 1=0"));
    const QStringList columns = ProjectSql::ReadRows(names, 0).fields;
    if (columns.isEmpty())
        return {};
    QStringList selected;
    for (const QString &column : columns)
        selected << sql.Quoted(column);
    for (const QString &column : columns)
        selected << sql.Compared(column);
    QSqlQuery read(sql.Database());
    read.setForwardOnly(true);
    ExactNumbers::Ask(read);
    sql.Execute(
        read,
        sql.Convert("SELECT " + selected.join(", ") + sql.Filled(" FROM {tblParcels} WHERE {colParcelID}=?")),
        {QVariant(parcelId)});
    const ProjectSql::Rows row = ProjectSql::ReadRows(read, 1);
    if (row.values.isEmpty())
        return {};
    const QVector<QVariant> &values = row.values.first();
    // The cut relies on the select order: with 3 columns, values 0 to 2 are the row and 3 to 5 its
    // copies.
    const qsizetype count = columns.size();
    return {ParcelRows(columns, {values.mid(0, count)}, {}), ParcelRows(columns, {values.mid(count)}, {})};
}
