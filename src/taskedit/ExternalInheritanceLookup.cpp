/*
 * Finds one row of an outside table whose related column equals a master value, and returns its
 * mapped columns as text, paired with their local column names. MasterRecord checks the input,
 * gets the connection from the source and removes it at the end; query binds the value, runs the
 * SELECT built by statement and reads the row. m_lastQuery is shared between them: it is cleared
 * at the start, filled before the statement runs and shown by reportError, so an error raised
 * before that point is reported with an empty query.
 */
#include "taskedit/ExternalInheritanceLookup.h"

#include "base/ErrorBoundary.h"
#include "base/NumberText.h"
#include "base/ProgramState.h"
#include "base/ProjectSql.h"
#include "base/modSQL.h"
#include "platform/DatabaseError.h"
#include "platform/DatabaseType.h"
#include "platform/ProjectConnection.h"
#include "platform/SqlDialect.h"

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
    m_lastQuery.clear();
    if (source.MasterField().isEmpty() || masterValue.isEmpty())
        return {};
    const QString connectionName = source.GetConnection();
    // With no connection name there is nothing to query or remove, so this leaves ahead of the
    // RemoveConnection call below.
    if (connectionName.isEmpty())
        return {Outcome::Unreachable, {}};
    Result result;
    try {
        result = query(source, masterValue, connectionName);
    } catch (const ProgramError &e) {
        // A ProgramError from query ends here as Failed, so control still reaches
        // RemoveConnection.
        reportError(e);
        result.outcome = Outcome::Failed;
    }
    // This must follow query's return: its QSqlQuery is destroyed by then, and Qt requires that no
    // query is still using a connection that is removed.
    ProjectConnection::RemoveConnection(connectionName);
    return result;
}

// For mapped columns A and B, table T and related column K, the text given to ConvertSql is SELECT
// A,B FROM T WHERE K = ?, with each name quoted for the given database type. The master value is
// bound later and is not part of the text.
QString ExternalInheritanceLookup::statement(const clsExtInheritance &source, long type) const
{
    const SqlDialect &dialect = *m_state.sqlDialect;
    QStringList columns;
    for (const auto &pair : source.MappedFields())
        columns << dialect.QuoteIdentifier(type, pair.second);
    return dialect.ConvertSql(
        type, QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
                  dialect.QuoteIdentifier(type, source.TableName()) + QStringLiteral(" WHERE ") +
                  dialect.QuoteIdentifier(type, source.RelatedField()) + QStringLiteral(" = ?"));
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
    m_lastQuery = statement(source, type);
    QVariant value = masterValue;
    // A numeric column gets the value as a number, another column gets the text as it is. Text
    // that cannot be read as a number ends the lookup; m_lastQuery is already set, so the report
    // shows the statement although it did not run.
    if (numeric && !ReadNumber(masterValue, value))
        throw ProgramError(ErrorNumber::TypeMismatch, QStringLiteral("Type mismatch"));

    // The argument false keeps Qt from opening the connection here, so it has to be open already.
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    q.setForwardOnly(true);
    ProjectSql(m_state).Execute(q, m_lastQuery, {value});
    // Only the first matching row is read.
    if (!q.next()) {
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
            reportError(ProgramError(ErrorNumber::ItemNotFound,
                                     QStringLiteral("Item cannot be found in the collection corresponding to "
                                                    "the requested name or ordinal.")));
            // Values appended for earlier pairs stay in the result, so a caller has to check the
            // outcome before using them.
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
    ErrorBoundary::Report(m_state, error, kProcedure,
                          {.form = ErrorBoundary::Form::ShortWithQuery, .lastQuery = m_lastQuery});
}
