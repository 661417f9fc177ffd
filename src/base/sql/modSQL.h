#pragma once

// Schema and SQL helpers over the project database.

#include <QString>
#include <QVariant>
#include <QStringList>

class FieldDefinition;
class QDateTime;
struct ProgramState;

namespace modSQL {

// The column's ADO data type; -1 when the table has no such column.
short GetColumnDataType(ProgramState &state, const QString &columnName, const QString &tableName,
                        const QString &connectionName);
// The column's data type is one of the numeric ADO types.
bool IsNumericColumn(ProgramState &state, const QString &columnName, const QString &tableName,
                     const QString &connectionName);
// The names of the table's columns, sorted ascending with letter case ignored.
QStringList GetColumnNames(ProgramState &state, const QString &tableName, const QString &connectionName);
// Fills the field's schema facts from the project connection; throws
// DatabaseError when the table lacks the field's column.
void LoadColumnDefinitions(ProgramState &state, const QString &tableName, FieldDefinition &field);
// The date test of an expression for the database kind, also written back
// into the expression: " NVL2(x, 1, 0) " for kind 4, " ISDATE(x) " otherwise.
QString BuildIsDateExpression(long databaseType, QString &expression);

// A moment the program stamps into a text column (the modification date,
// the active date): in the field's date format, or where none is configured
// as the full date and time "yyyy-MM-dd HH:mm:ss"; never empty.
QString StampText(const FieldDefinition &field, const QDateTime &when);
// frmStart.GetModDateSqlValue: the present moment as the modification-date
// column takes it, by that column's field definition: a text column its
// StampText between apostrophes, a date column the database's
// date-time literal, any other column (or none defined) the plain text.
QString GetModDateSqlValue(const ProgramState &state);
// The same moment as a bound value: StampText for a text column,
// ProjectSql::DateValue for a date column, else the text
// "yyyy-MM-dd HH:mm:ss".
QVariant ModDateValue(const ProgramState &state);

// Deletes the rows of the table whose column equals the id (the main
// window's frmStart.DeleteRecordsByID). The id must be a whole number; the
// result is false, after the error report, when it is not or the delete fails.
bool DeleteRecordsByID(ProgramState &state, const QString &tableName, const QString &columnName,
                       const QString &id);

} // namespace modSQL
