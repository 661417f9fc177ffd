/*
 * Fetches one row from an outside database and hands back its mapped columns as text. MasterRecord
 * opens a named connection through the source, passes the name to query and removes the connection
 * when query has ended. query works out how the outside database quotes names and whether the
 * compared column is numeric, then runs the statement and copies the columns. Most trouble travels
 * up as a ProgramError, which MasterRecord reports and turns into Outcome::Failed.
 */
#include "taskedit/parcels/ExternalInheritanceLookup.h"

#include "base/errors/ErrorBoundary.h"
#include "base/text/NumberText.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/sql/modSQL.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DatabaseType.h"
#include "platform/db/ProjectConnection.h"
#include "platform/db/QueryRows.h"
#include "platform/db/SqlDialect.h"

#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace {

const QString kProcedure = QStringLiteral("frmStart.GetExternalInheritanceValues");

} // namespace

bool ExternalInheritanceLookup::ReadNumber(const QString &text, QVariant &number)
{
    return NumberText::ReadBoundNumber(text, number);
}

ExternalInheritanceLookup::Result ExternalInheritanceLookup::MasterRecord(const clsExtInheritance &source,
                                                                          const QString &masterValue)
{
    // Tested before the connection is opened, so a parent without a value costs no time-out; the
    // empty result carries the default outcome, NotAsked.
    if (source.MasterField().isEmpty() || masterValue.isEmpty())
        return {};
    const QString connectionName = source.GetConnection();
    if (connectionName.isEmpty())
        return {Outcome::Unreachable, {}};
    Result result;
    try {
        result = query(source, masterValue, connectionName);
    } catch (const ProgramError &e) {
        // A DatabaseError shows the statement it carries.
        reportError(e);
        // The throw left result unassigned, so values is empty on this path.
        result.outcome = Outcome::Failed;
    }
    // By now the QSqlQuery and database handle of query are destroyed, by return or by unwinding;
    // Qt requires that before a connection is removed.
    ProjectConnection::RemoveConnection(connectionName);
    return result;
}

// Names cannot be bound, so each goes through Quoted and only the master value is a placeholder.
// With A mapped to X and B to Y, the column list is X,Y, each quoted, in field map order.
QString ExternalInheritanceLookup::statement(const clsExtInheritance &source, const ProjectSql &sql)
{
    QStringList columns;
    for (const auto &pair : source.MappedFields())
        columns << sql.Quoted(pair.second);
    return sql.Convert(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
                       sql.Quoted(source.TableName()) + QStringLiteral(" WHERE ") +
                       sql.Quoted(source.RelatedField()) + QStringLiteral(" = ?"));
}

ExternalInheritanceLookup::Result ExternalInheritanceLookup::query(const clsExtInheritance &source,
                                                                   const QString &masterValue,
                                                                   const QString &connectionName)
{
    Result result;
    // The outside database's own kind decides the quoting; its error text is not needed.
    QString ignored;
    const long type = m_state.sqlDialect->GetDatabaseType(connectionName, ignored);
    const bool numeric =
        modSQL::IsNumericColumn(m_state, source.RelatedField(), source.TableName(), connectionName);
    const ProjectSql sql = ProjectSql(m_state).OfKind(type);
    const QString select = statement(source, sql);
    QVariant value = masterValue;
    if (numeric && !ReadNumber(masterValue, value))
        throw DatabaseError::Of(ErrorNumber::TypeMismatch, select);

    // The false keeps Qt from opening the connection by itself; GetConnection has done that
    // already.
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    q.setForwardOnly(true);
    sql.Execute(q, select, {value});
    if (!QueryRows::Next(q)) {
        result.outcome = Outcome::NoRow;
        return result;
    }
    // SQLite reads a quoted name that is no column as a text literal, so there
    // the table's own columns tell whether the row holds the mapped column.
    const QStringList tableColumns = type == DatabaseType::SQLite
                                         ? modSQL::GetColumnNames(m_state, source.TableName(), connectionName)
                                         : QStringList();
    const QSqlRecord record = q.record();
    for (const auto &[local, outside] : source.MappedFields()) {
        const int index = record.indexOf(outside);
        if (index < 0 ||
            (type == DatabaseType::SQLite && !tableColumns.contains(outside, Qt::CaseInsensitive))) {
            // Reported here instead of thrown, so that the values already copied stay in the
            // result: if the third mapped column is missing, the first two are returned with
            // Failed.
            reportError(DatabaseError::Of(ErrorNumber::ItemNotFound, select));
            result.outcome = Outcome::Failed;
            return result;
        }
        result.values.append({local, m_state.sqlDialect->VariantToText(record.value(index))});
    }
    result.outcome = Outcome::Found;
    return result;
}

void ExternalInheritanceLookup::reportError(const ProgramError &error)
{
    ErrorBoundary::Report(m_state, error, kProcedure, {.form = ErrorBoundary::Form::ShortWithQuery});
}
