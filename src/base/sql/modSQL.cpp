/*
 * Reads facts about table columns from cached schema rows, deletes rows by a numeric id, and gives
 * the present moment as the modification-date column takes it. The column functions get their rows
 * from modGlobals::GetCachedSchema, read them and close them again before they return. The
 * modification date comes in two forms, SQL text and bound value; both choose by the same field
 * definition and share StampText for text columns.
 */
#include "base/sql/modSQL.h"

#include "platform/db/AdoType.h"
#include "platform/db/DatabaseError.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "platform/db/SchemaCache.h"
#include "platform/db/SchemaRecordset.h"
#include "platform/db/SqlDialect.h"
#include "base/state/modGlobals.h"
#include "base/errors/modMessaging.h"

#include "platform/fields/FieldDefinition.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/fields/FieldFormat.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace modSQL {

namespace {

// Accepts a null pointer and rows already closed, so callers need not test before they clean up.
void closeRows(const std::shared_ptr<SchemaRecordset> &rows)
{
    if (rows && rows->IsOpen())
        rows->Close();
}

} // namespace

short GetColumnDataType(ProgramState &state, const QString &columnName, const QString &tableName,
                        const QString &connectionName)
{
    const auto rows = modGlobals::GetCachedSchema(state, SchemaCache::Column, connectionName, tableName);
    // Stays -1 both when no schema rows came back and when no name matches; IsNumericColumn passes
    // that -1 on to the type test as it is.
    short type = -1;
    for (int row = 0; rows && row < rows->Count(); ++row) {
        if (rows->Text(row, "COLUMN_NAME").compare(columnName, Qt::CaseInsensitive) == 0) {
            type = short(rows->Value(row, "DATA_TYPE").toInt());
            break;
        }
    }
    closeRows(rows);
    return type;
}

bool IsNumericColumn(ProgramState &state, const QString &columnName, const QString &tableName,
                     const QString &connectionName)
{
    return AdoType::IsNumeric(GetColumnDataType(state, columnName, tableName, connectionName));
}

QStringList GetColumnNames(ProgramState &state, const QString &tableName, const QString &connectionName)
{
    const auto rows = modGlobals::GetCachedSchema(state, SchemaCache::Column, connectionName, tableName);
    QStringList names;
    // A table whose schema rows are missing gives an empty list, not an error.
    for (int row = 0; rows && row < rows->Count(); ++row)
        names << rows->Text(row, "COLUMN_NAME");
    closeRows(rows);
    return modGlobals::SortCollection(names, modGlobals::CompareText);
}

void LoadColumnDefinitions(ProgramState &state, const QString &tableName, FieldDefinition &field)
{
    const auto rows = modGlobals::GetCachedSchema(state, SchemaCache::Column, state.adoConnection, tableName);
    if (!rows)
        throw DatabaseError(ErrorNumber::DatabaseFailure,
                            QStringLiteral("The columns of table '%1' cannot be read.").arg(tableName));
    // Filling the field may throw; the rows are closed on that path too and the same exception
    // goes on to the caller.
    try {
        state.sqlDialect->FillFieldDefinition(*rows, state.databaseType, tableName, field);
    } catch (...) {
        closeRows(rows);
        throw;
    }
    closeRows(rows);
}

QString BuildIsDateExpression(long databaseType, QString &expression)
{
    // The argument is both input and output, so a second call on the same variable wraps it again:
    // for kind 1, "d" becomes " ISDATE(d) " and then " ISDATE( ISDATE(d) ) ".
    expression = databaseType == 4 ? QStringLiteral(" NVL2(%1, 1, 0) ").arg(expression)
                                   : QStringLiteral(" ISDATE(%1) ").arg(expression);
    return expression;
}

bool DeleteRecordsByID(ProgramState &state, const QString &tableName, const QString &columnName,
                       const QString &id)
{
    const QString procedure = QStringLiteral("frmStart.DeleteRecordsByID");
    bool ok = false;
    // Blanks around the id are allowed: " 25 " gives 25, while "25a" or an empty text leaves ok
    // false and is reported before any statement is built. The statement later takes the parsed
    // number, not the caller's text.
    const qlonglong number = id.trimmed().toLongLong(&ok);
    if (!ok) {
        ErrorBoundary::Report(state, ProgramError(ErrorNumber::TypeMismatch), ErrorText::Kind::Function,
                              procedure);
        return false;
    }
    const ProjectSql project(state);
    const QString sql = project.Convert(
        QStringLiteral("DELETE FROM %1 WHERE %2=%3")
            .arg(project.Quoted(tableName), project.Quoted(columnName), QString::number(number)));
    try {
        // What the delete matched is not looked at: true means that no DatabaseError was thrown,
        // not that a row was removed. Exceptions of other types pass through to the caller.
        project.Change(sql);
    } catch (const DatabaseError &error) {
        ErrorBoundary::Report(state, error, ErrorText::Kind::Function, procedure, sql);
        return false;
    }
    return true;
}

QString StampText(const FieldDefinition &field, const QDateTime &when)
{
    // A format of blanks alone counts as none configured, but a real format is used untrimmed, so
    // blanks around it appear in the stamp.
    const QString format = field.Format().DateFormat();
    return when.toString(format.trimmed().isEmpty() ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : format);
}

QString GetModDateSqlValue(const ProgramState &state)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Null when no parcel fields are loaded or none has the modification column's name; both tests
    // below then fail and the plain text is returned.
    const auto field = state.parcelFields ? state.parcelFields->ItemByName(state.colModDate) : nullptr;
    if (field && field->DataKind() == FieldDefinition::Text)
        return QLatin1Char('\'') + StampText(*field, now) + QLatin1Char('\'');
    if (field && field->DataKind() == FieldDefinition::DateTime)
        return state.sqlDialect->DateLiteral(state.databaseType,
                                             now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), true);
    return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Makes the same choice as GetModDateSqlValue for use with a placeholder, so a text stamp carries
// no apostrophes here. Each call reads the clock itself: a command that needs one moment in
// several rows must take the value once and reuse it.
QVariant ModDateValue(const ProgramState &state)
{
    const QDateTime now = QDateTime::currentDateTime();
    const auto field = state.parcelFields ? state.parcelFields->ItemByName(state.colModDate) : nullptr;
    if (field && field->DataKind() == FieldDefinition::Text)
        return StampText(*field, now);
    if (field && field->DataKind() == FieldDefinition::DateTime)
        return ProjectSql(state).DateValue(now);
    return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace modSQL
