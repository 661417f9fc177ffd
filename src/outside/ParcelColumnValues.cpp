/*
 * Composes and runs the SELECT that takes column values from the chosen parcels' rows. Statement
 * only builds the text; Read runs the text it is given and finds the value by the column's name in
 * the result.
 */
#include "outside/ParcelColumnValues.h"

#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/state/modGlobals.h"
#include "platform/db/QueryRows.h"
#include "platform/system/ProgramError.h"
#include "platform/db/SqlDialect.h"

#include <QSqlQuery>
#include <QSqlRecord>

QString ParcelColumnValues::Statement(const QString &column, const QStringList &ids) const
{
    ProjectSql sql(m_state);
    QStringList names;
    // Each part of "A,B" is quoted by itself, since quoting the whole would make one name of it.
    // Blanks beside a comma stay part of the name.
    for (const QString &name : column.split(QLatin1Char(',')))
        names << sql.Quoted(name);
    return sql.Convert(QStringLiteral("SELECT ") + names.join(QLatin1Char(',')) +
                       sql.Filled(QStringLiteral(" FROM {tblParcels} WHERE {colParcelID} IN (")) +
                       ProjectSql::IdList(ids) + QStringLiteral(")"));
}

QStringList ParcelColumnValues::Read(const QString &statement, const QString &column,
                                     bool allowMultiple) const
{
    // A quoted name that is no column may read as a text (SQLite): the
    // table's own columns decide.
    bool known = true;
    // After the first unknown name the remaining ones are not looked up.
    for (const QString &name : column.split(QLatin1Char(',')))
        known = known && modGlobals::ColumnExists(m_state, name, m_state.tblParcels, m_state.adoConnection);
    ProjectSql sql(m_state.Connection());
    QSqlQuery q = sql.Select(statement);
    const int field = q.record().indexOf(column);
    if (field < 0 || !known)
        throw ProgramError(ErrorNumber::ItemNotFound);
    QStringList values;
    // No matching row gives an empty list, not an error.
    while (QueryRows::Next(q)) {
        values << m_state.sqlDialect->PinToText(q.value(field));
        if (!allowMultiple)
            break;
    }
    return values;
}
