#pragma once

#include <QString>
#include <QVariant>

class FieldDefinition;
class SchemaRecordset;

// Fits the program's base-dialect SQL to the project's database.
//
// The base dialect: names in square brackets ("].[" between owner and table),
// text literals in single quotes with inner quotes doubled, SUBSTRING(x, from,
// length), DATALENGTH(x) as stored bytes, ISDATE(x), " + " to join texts,
// "{_}" for an underscore meant literally in a LIKE pattern, SELECT TOP n.
//
// Database kinds (DatabaseType.h): 0 no transactions (base dialect), 1 SQLite,
// 2 generic ODBC (base dialect), 4 Oracle syntax, 5 PostgreSQL. -1 is "no
// kind known".
class SqlDialect {
public:
    static constexpr long UnknownType = -1;

    // The kind of the open connection of that name. On failure the result is
    // -1 and errorText says why; on success errorText is left empty.
    long GetDatabaseType(const QString &connectionName, QString &errorText) const;

    // A table or column name quoted for the kind; an owner-qualified table
    // ("schema.table") has each part quoted.
    QString QuoteIdentifier(long type, const QString &name) const;

    // One whole base-dialect statement rewritten for the kind. String
    // literals are left as they are (but for "{_}" in LIKE patterns).
    QString ConvertSql(long type, const QString &sql) const;

    // A complete date (withTime false) or date-and-time literal, quotes
    // included, for a date text in ISO form ("yyyy-MM-dd[ HH:mm:ss]") or US
    // form ("M/d/yyyy[ h:mm:ss AP]"). A text that is no date is returned as
    // a quoted text literal.
    QString DateLiteral(long type, const QString &dateText, bool withTime) const;

    // A column's value as the database itself compares it, for a copy read
    // beside the value and compared with the column in the same form later:
    // PostgreSQL's own text of it (every digit of a numeric, a double that
    // reads back the same, every fraction of a second, a time with its zone
    // in the session's zone), on SQLite the hexadecimal digits of every byte
    // of a text (quote() ends a text at its first NUL) and quote() of any
    // other value (a double that reads back the same, where its plain text
    // and its ODBC driver keep fifteen digits; every byte of a blob).
    // Other kinds: the column itself, the value as the driver gives it.
    QString ComparisonForm(long type, const QString &quotedName) const;

    // The text made safe to stand between single quotes that the caller adds.
    QString EscapeText(long type, const QString &text) const;

    // A field or cell value as text; the empty text for null.
    QString VariantToText(const QVariant &value) const;
    // A parcel number as it is shown, compared and sent to the map listener:
    // its text without the padding of a fixed-width column; empty for null.
    QString PinToText(const QVariant &value) const;

    // Fills the field's kind of data, precision, scale, length and ADO type
    // from the column rows of the table (SchemaReader::Columns). Throws
    // DatabaseError when the rows lack the field's column.
    void FillFieldDefinition(const SchemaRecordset &columns, long type, const QString &table,
                             FieldDefinition &field) const;
};
