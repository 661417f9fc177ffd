/*
 * Turns names, dates, texts and whole statements into the SQL of the connected database, and turns
 * column values and schema rows into the program's own terms. A caller gets the kind from
 * GetDatabaseType and hands it to the methods that write SQL. Whole statements go on to
 * SqlConverter, while date texts are parsed and written out again in the literal form of the kind.
 * The methods keep nothing in the object; what outlasts a call is ConvertSql's memory of converted
 * statements, held per thread.
 */
#include "platform/db/SqlDialect.h"

#include "platform/db/AdoType.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DatabaseType.h"
#include "platform/fields/DecimalText.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/db/OdbcDriverManager.h"
#include "platform/db/SchemaRecordset.h"
#include "platform/db/SqlConverter.h"

#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>

#include <cmath>

namespace {

// The digits of `text` from `at`, `count` of them, as a number; -1 when one
// is not a digit.
int digits(const QString &text, int at, int count)
{
    int n = 0;
    for (int i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// The stored form "yyyy-MM-dd HH:mm:ss" (or its date alone) read without
// the format parser, which a task's commit would run for every row; an
// invalid QDateTime for any other text.
QDateTime parseStoredForm(const QString &t)
{
    // The length is tested before any position is read, so the fixed offsets stay inside the text.
    // A US text can also have 19 characters, such as "3/5/2024 2:07:00 PM"; its fifth character is
    // "2" and not "-", so it is turned down here and left to the format list.
    if ((t.size() != 19 && t.size() != 10) || t[4] != u'-' || t[7] != u'-')
        return {};
    const QDate day(digits(t, 0, 4), digits(t, 5, 2), digits(t, 8, 2));
    // digits() gives -1 for a non-digit, and QDate accepts -1 as a year (1 BC), so a valid day
    // alone does not prove that digits were read.
    if (!day.isValid() || digits(t, 0, 4) < 0 || digits(t, 5, 2) < 0 || digits(t, 8, 2) < 0)
        return {};
    if (t.size() == 10)
        return QDateTime(day, QTime(0, 0));
    if (t[10] != u' ' || t[13] != u':' || t[16] != u':')
        return {};
    const int h = digits(t, 11, 2), m = digits(t, 14, 2), s = digits(t, 17, 2);
    const QTime time(h, m, s);
    if (h < 0 || m < 0 || s < 0 || !time.isValid())
        return {};
    const QDateTime when(day, time);
    // Local time skips an hour when clocks go forward, and QDateTime may then move the time. A
    // result that differs from what was read counts as not parsed.
    return when.date() == day && when.time() == time ? when : QDateTime();
}

// Tries the stored form, then the date-and-time formats, then the bare dates; the first that fits
// the whole text wins. Texts with slashes are read month first, so "3/5/2024" is 5 March, and a
// date alone becomes midnight. The result is invalid when nothing fits.
QDateTime parseDateText(const QString &text)
{
    if (const QDateTime stored = parseStoredForm(text); stored.isValid())
        return stored;
    static const char *const dateTimeFormats[] = {
        "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss.zzz",
        "M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP",    "M/d/yyyy H:mm:ss", "M/d/yyyy H:mm"};
    static const char *const dateFormats[] = {"yyyy-MM-dd", "M/d/yyyy"};
    const QString t = text.trimmed();
    for (const char *f : dateTimeFormats) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    for (const char *f : dateFormats) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    return {};
}

// Looks for a part of the reported name, in lower case, so a longer product name still matches. A
// name that fits none of them, an empty one included, gives the generic kind and not an error.
long kindBehindOdbc(const QSqlDatabase &db)
{
    const QString dbms = OdbcDriverManager::DbmsName(db).toLower();
    if (dbms.contains(QLatin1String("sqlite")))
        return DatabaseType::SQLite;
    if (dbms.contains(QLatin1String("postgres")))
        return DatabaseType::PostgreSQL;
    if (dbms.contains(QLatin1String("oracle")))
        return DatabaseType::Oracle;
    return DatabaseType::Odbc;
}

// Gives 1 for numbers, 2 for dates and times, and 3 for any other type, unknown ones included.
// FillFieldDefinition fills in a missing precision for kind 1 alone.
int dataKindOf(int adoType)
{
    if (AdoType::IsNumeric(adoType))
        return 1;
    switch (adoType) {
    case AdoType::Date:
    case AdoType::DBDate:
    case AdoType::DBTime:
    case AdoType::DBTimeStamp:
        return 2;
    default:
        return 3;
    }
}

// The digits of a numeric type whose schema row gives none.
bool isDecimalType(int adoType)
{
    return adoType == AdoType::Decimal || adoType == AdoType::Numeric || adoType == 139; // adVarNumeric
}

// The small integer types get the digit count of their largest value: 255 has 3, 32767 has 5,
// 2147483647 has 10. Types without a case, Decimal and Numeric among them, get 18.
int defaultPrecision(int adoType)
{
    switch (adoType) {
    case AdoType::TinyInt:
    case AdoType::UnsignedTinyInt:
        return 3;
    case AdoType::SmallInt:
    case AdoType::UnsignedSmallInt:
        return 5;
    case AdoType::Integer:
    case AdoType::UnsignedInt:
        return 10;
    case AdoType::BigInt:
    case AdoType::UnsignedBigInt:
        return 19;
    case AdoType::Single:
        return 7;
    case AdoType::Double:
        return 15;
    case AdoType::Currency:
        return 19;
    default:
        return 18;
    }
}

} // namespace

long SqlDialect::GetDatabaseType(const QString &connectionName, QString &errorText) const
{
    errorText.clear();
    if (connectionName.isEmpty() || !QSqlDatabase::contains(connectionName)) {
        errorText = QStringLiteral("There is no database connection.");
        return UnknownType;
    }
    // Passing false keeps Qt from opening a closed connection here, so the check below sees the
    // state the connection was left in.
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isOpen()) {
        errorText = QStringLiteral("The database connection is not open.");
        return UnknownType;
    }
    const QString driver = db.driverName();
    if (driver == QLatin1String("QSQLITE"))
        return DatabaseType::SQLite;
    if (driver == QLatin1String("QPSQL"))
        return DatabaseType::PostgreSQL;
    if (driver == QLatin1String("QODBC"))
        return kindBehindOdbc(db);
    errorText = QStringLiteral("The database driver %1 is not supported.").arg(driver);
    return UnknownType;
}

QString SqlDialect::QuoteIdentifier(long type, const QString &name) const
{
    QStringList parts;
    for (QString part : name.split('.')) {
        part = part.trimmed();
        // Quotes already present come off first, or they would become part of the name:
        // "dbo.[Parcel]" reaches QuoteName as dbo and then Parcel.
        if ((part.startsWith('[') && part.endsWith(']')) || (part.startsWith('"') && part.endsWith('"')))
            part = part.mid(1, part.size() - 2);
        parts << SqlConverter::QuoteName(type, part);
    }
    return parts.join('.');
}

QString SqlDialect::ConvertSql(long type, const QString &sql) const
{
    // The program builds the same statements again and again (each level of
    // the genealogy tree, each row of a task commit), and rewriting one costs
    // far more than finding it. One memory per thread (a background count
    // converts on its own thread), emptied when it reaches its bound.
    constexpr qsizetype Bound = 512;
    thread_local QHash<QPair<long, QString>, QString> converted;
    // The kind belongs to the key because the same text converts differently for another kind.
    // Literals are part of the text, so two statements that differ in one value take two entries.
    const QPair<long, QString> key(type, sql);
    if (const auto it = converted.constFind(key); it != converted.constEnd())
        return *it;
    QString result = SqlConverter(type, sql).Result();
    // With 512 entries held, the next new statement drops them all and becomes the first entry
    // again. The result is a local string, so clearing does not touch it.
    if (converted.size() >= Bound)
        converted.clear();
    converted.insert(key, result);
    return result;
}

QString SqlDialect::DateLiteral(long type, const QString &dateText, bool withTime) const
{
    const QDateTime dt = parseDateText(dateText);
    // The fallback is escaped as well, so a quote in the text cannot end the literal early.
    if (!dt.isValid())
        return QLatin1Char('\'') + EscapeText(type, dateText) + QLatin1Char('\'');
    // Written from the parsed value, not from the caller's text: "3/5/2024 2:07:00 PM" gives
    // 2024-03-05 14:07:00, or 2024-03-05 when withTime is false.
    const QString text =
        dt.toString(withTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
    switch (type) {
    case DatabaseType::SQLite:
        return QStringLiteral("'%1'").arg(text);
    case DatabaseType::PostgreSQL:
        return QStringLiteral("%1 '%2'").arg(withTime ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATE"),
                                             text);
    case DatabaseType::Oracle:
        return QStringLiteral("TO_DATE('%1', '%2')")
            .arg(text, withTime ? QStringLiteral("YYYY-MM-DD HH24:MI:SS") : QStringLiteral("YYYY-MM-DD"));
    // The ODBC escape forms, which an ODBC driver turns into the date syntax of its own database.
    default:
        return QStringLiteral("{%1 '%2'}").arg(withTime ? QStringLiteral("ts") : QStringLiteral("d"), text);
    }
}

// Doubles the quotes in the same way whatever the kind: O'Brien becomes O''Brien. Pass the raw
// text once; a second pass would double the quotes again and change the value.
QString SqlDialect::EscapeText(long type, const QString &text) const
{
    Q_UNUSED(type);
    QString safe = text;
    safe.remove(QChar(0)); // no database takes a NUL inside a literal
    return safe.replace(QLatin1String("'"), QLatin1String("''"));
}

// The name is pasted in as it stands, so it must be quoted beforehand. On SQLite the text '12'
// gives T:3132 and the number 3132 gives 3132; without the prefix the two would compare equal. A
// null there becomes the text NULL, while the PostgreSQL cast leaves it null.
QString SqlDialect::ComparisonForm(long type, const QString &quotedName) const
{
    switch (type) {
    case DatabaseType::SQLite:
        // "T:" keeps a text's digits apart from any other value's quote().
        return QLatin1String("CASE WHEN typeof(") + quotedName + QLatin1String(")='text' THEN 'T:'||hex(") +
               quotedName + QLatin1String(") ELSE quote(") + quotedName + QLatin1String(") END");
    case DatabaseType::PostgreSQL:
        return QLatin1String("CAST(") + quotedName + QLatin1String(" AS TEXT)");
    default:
        return quotedName;
    }
}

QString SqlDialect::VariantToText(const QVariant &value) const
{
    // Typed nulls must leave before the switch, where toBool() would turn a null Bool into
    // "False".
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        // Every digit the double holds, in plain decimals.
        return DecimalText::FromDouble(value.toDouble());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        // Whole seconds are the finest step here; any fraction is dropped.
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

QString SqlDialect::PinToText(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    QString text;
    const int id = value.typeId();
    // A whole number held as a double is written as an integer, 12345.0 as 12345. The 1e18 bound
    // keeps the cast within qint64; infinity and NaN fail these tests and go through
    // VariantToText.
    if ((id == QMetaType::Double || id == QMetaType::Float) &&
        std::floor(value.toDouble()) == value.toDouble() && std::fabs(value.toDouble()) < 1e18)
        text = QString::number(qint64(value.toDouble()));
    else
        text = VariantToText(value);
    while (text.endsWith(' '))
        text.chop(1);
    return text;
}

void SqlDialect::FillFieldDefinition(const SchemaRecordset &columns, long type, const QString &table,
                                     FieldDefinition &field) const
{
    for (int row = 0; row < columns.Count(); ++row) {
        if (columns.Text(row, QStringLiteral("COLUMN_NAME"))
                .compare(field.ColumnName(), Qt::CaseInsensitive) != 0)
            continue;
        const int adoType = columns.Value(row, QStringLiteral("DATA_TYPE")).toInt();
        const int kind = dataKindOf(adoType);
        int precision = columns.Value(row, QStringLiteral("NUMERIC_PRECISION")).toInt();
        int scale = columns.Value(row, QStringLiteral("NUMERIC_SCALE")).toInt();
        // Must be worked out before the default replaces the missing precision. A Decimal without
        // one is flagged and gets 18; an Integer gets 10 and is not flagged.
        field.setPrecisionUndeclared(kind == 1 && precision <= 0 && isDecimalType(adoType));
        if (kind == 1 && precision <= 0)
            precision = defaultPrecision(adoType);
        // Keeps the scale between 0 and the precision: precision 5 with scale 8 gives 5. The inner
        // qMax stops a negative precision from putting the upper bound below the lower one.
        scale = qBound(0, scale, qMax(precision, 0));
        field.setAdoType(adoType);
        field.setDecimalsAsReals(type == DatabaseType::SQLite);
        field.setDataKind(kind);
        field.setPrecision(precision);
        field.setScale(scale);
        field.setLength(qMax(0, columns.Value(row, QStringLiteral("CHARACTER_MAXIMUM_LENGTH")).toInt()));
        return;
    }
    // Reached when no row matched; the field has not been changed by then.
    throw DatabaseError(
        ErrorNumber::ItemNotFound,
        QStringLiteral("Column '%1' was not found in table '%2'.").arg(field.ColumnName(), table));
}
