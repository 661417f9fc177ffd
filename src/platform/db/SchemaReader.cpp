#include "platform/db/SchemaReader.h"

#include "platform/db/AdoType.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DatabaseType.h"
#include "platform/db/OdbcDriverManager.h"
#include "platform/db/QueryRows.h"
#include "platform/db/SchemaRecordset.h"
#include "platform/db/SqlConverter.h"
#include "platform/db/StatementFailure.h"

#include <algorithm>

#include <QMap>
#include <QSet>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// What a declared type comes to. An invalid length, precision or scale means that the size was not
// given or does not apply to the type. A type name that no test recognises keeps VarWChar.
struct ColumnType {
    int adoType = AdoType::VarWChar;
    QVariant length;
    QVariant precision;
    QVariant scale;
};

// SQLite keeps the declared type text ("VARCHAR(20)", "NUMERIC(10,2)"); its
// name and size give the column's ADO type.
ColumnType sqliteColumnType(const QString &declared)
{
    // Finds one or two whole numbers in brackets anywhere in the text: "VARCHAR(20)" gives 20,
    // "NUMERIC(10, 2)" gives 10 and 2. Something like "VARCHAR(MAX)" does not match and leaves
    // both sizes invalid.
    static const QRegularExpression sizeRe(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    const QString t = declared.toUpper();
    const auto size = sizeRe.match(t);
    ColumnType c;
    QVariant first = size.hasMatch() ? QVariant(size.captured(1).toInt()) : QVariant();
    // A second number that is not there is captured as empty text. Testing for that keeps
    // "DECIMAL(10)" apart from "DECIMAL(10,0)".
    QVariant second =
        size.hasMatch() && !size.captured(2).isEmpty() ? QVariant(size.captured(2).toInt()) : QVariant();
    // The tests look for a fragment anywhere in the name and the first hit decides, so their order
    // matters: DATETIME and TIMESTAMP must be tried before DATE and TIME, which they contain.
    if (t.contains(QLatin1String("GUID")) || t.contains(QLatin1String("UNIQUEIDENTIFIER")) ||
        t.contains(QLatin1String("UUID"))) {
        c.adoType = AdoType::Guid;
    } else if (t.contains(QLatin1String("INT"))) {
        // Whatever holds INT but none of the three named sizes, such as INTEGER or MEDIUMINT, is a
        // plain Integer. A number in brackets is dropped here: INT(11) gets neither a length nor a
        // precision.
        c.adoType = t.contains(QLatin1String("BIGINT"))     ? AdoType::BigInt
                    : t.contains(QLatin1String("SMALLINT")) ? AdoType::SmallInt
                    : t.contains(QLatin1String("TINYINT"))  ? AdoType::TinyInt
                                                            : AdoType::Integer;
    } else if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
               t.contains(QLatin1String("TEXT"))) {
        // Only a leading N makes the type wide: NVARCHAR(50) becomes VarWChar and VARCHAR(50)
        // becomes VarChar, both with length 50. VARCHAR is tested before CHAR because it contains
        // it.
        const bool wide = t.startsWith('N');
        if (t.contains(QLatin1String("VARCHAR")))
            c.adoType = wide ? AdoType::VarWChar : AdoType::VarChar;
        else if (t.contains(QLatin1String("CHAR")))
            c.adoType = wide ? AdoType::WChar : AdoType::Char;
        else
            c.adoType = wide ? AdoType::LongVarWChar : AdoType::LongVarChar;
        c.length = first;
    } else if (t.contains(QLatin1String("BLOB")) || t.contains(QLatin1String("BINARY")) || t.isEmpty()) {
        // A column declared without any type also lands here, through the empty test; otherwise it
        // would keep the VarWChar default.
        c.adoType = AdoType::LongVarBinary;
    } else if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
               t.contains(QLatin1String("DOUB"))) {
        c.adoType = AdoType::Double;
    } else if (t.contains(QLatin1String("SINGLE"))) {
        c.adoType = AdoType::Single;
    } else if (t.contains(QLatin1String("MONEY")) || t.contains(QLatin1String("CURRENCY"))) {
        c.adoType = AdoType::Currency;
    } else if (t.contains(QLatin1String("DEC")) || t.contains(QLatin1String("NUMERIC"))) {
        c.adoType = t.contains(QLatin1String("DEC")) ? AdoType::Decimal : AdoType::Numeric;
        c.precision = first;
        // A precision without a scale means a scale of 0, as in SQL: DECIMAL(8) gives 8 and 0,
        // NUMERIC(10,2) gives 10 and 2, and a bare NUMERIC leaves both invalid.
        c.scale = second.isValid() ? second : QVariant(first.isValid() ? 0 : QVariant());
    } else if (t.contains(QLatin1String("DATETIME")) || t.contains(QLatin1String("TIMESTAMP"))) {
        c.adoType = AdoType::DBTimeStamp;
    } else if (t.contains(QLatin1String("DATE"))) {
        c.adoType = AdoType::DBDate;
    } else if (t.contains(QLatin1String("TIME"))) {
        c.adoType = AdoType::DBTime;
    } else if (t.contains(QLatin1String("BOOL")) || t.contains(QLatin1String("BIT"))) {
        c.adoType = AdoType::Boolean;
    }
    return c;
}

// The keys are the names format_type writes when it is given no size, so they must match to the
// letter. ARRAY and USER-DEFINED, which postgresColumns() gives for arrays and for types outside
// pg_catalog, are not listed and come out as VarWChar, as does an unlisted type such as json.
int postgresAdoType(const QString &dataType)
{
    static const QHash<QString, int> types{{"character varying", AdoType::VarWChar},
                                           {"character", AdoType::WChar},
                                           {"text", AdoType::LongVarWChar},
                                           {"integer", AdoType::Integer},
                                           {"smallint", AdoType::SmallInt},
                                           {"bigint", AdoType::BigInt},
                                           {"numeric", AdoType::Numeric},
                                           {"real", AdoType::Single},
                                           {"double precision", AdoType::Double},
                                           {"money", AdoType::Currency},
                                           {"boolean", AdoType::Boolean},
                                           {"date", AdoType::DBDate},
                                           {"uuid", AdoType::Guid},
                                           {"bytea", AdoType::LongVarBinary},
                                           {"timestamp without time zone", AdoType::DBTimeStamp},
                                           {"timestamp with time zone", AdoType::DBTimeStamp},
                                           {"time without time zone", AdoType::DBTime},
                                           {"time with time zone", AdoType::DBTime}};
    return types.value(dataType, AdoType::VarWChar);
}

// ODBC SQL type numbers (sql.h) to ADO types.
int odbcAdoType(int sqlType)
{
    // Dates, times and timestamps are each listed under two numbers, because ODBC 2 and ODBC 3
    // number them differently: a date is 9 in the one and 91 in the other. A number that is not
    // listed is treated as wide text.
    switch (sqlType) {
    case 1:
        return AdoType::Char;
    case 2:
        return AdoType::Numeric;
    case 3:
        return AdoType::Decimal;
    case 4:
        return AdoType::Integer;
    case 5:
        return AdoType::SmallInt;
    case 6:
    case 8:
        return AdoType::Double;
    case 7:
        return AdoType::Single;
    case 9:
    case 91:
        return AdoType::DBDate;
    case 10:
    case 92:
        return AdoType::DBTime;
    case 11:
    case 93:
        return AdoType::DBTimeStamp;
    case 12:
        return AdoType::VarChar;
    case -1:
        return AdoType::LongVarChar;
    case -2:
        return AdoType::Binary;
    case -3:
        return AdoType::VarBinary;
    case -4:
        return AdoType::LongVarBinary;
    case -5:
        return AdoType::BigInt;
    case -6:
        return AdoType::TinyInt;
    case -7:
        return AdoType::Boolean;
    case -8:
        return AdoType::WChar;
    case -9:
        return AdoType::VarWChar;
    case -10:
        return AdoType::LongVarWChar;
    case -11:
        return AdoType::Guid;
    default:
        return AdoType::VarWChar;
    }
}

// PostgreSQL's catalogue read directly: the rows and values of its
// information_schema views (tables, columns) without the views' joins for
// what is not asked, which cost a new connection 20-30 ms of catalogue reads
// at each question. Kept to the views' own rules: the same kinds of
// relation, the same privilege test, the same type names and sizes.
QString postgresTables()
{
    // Tables() reads these three values by position: schema, name, kind. The temporary schema is
    // tested first in the CASE, so a temporary table is told as LOCAL TEMPORARY although its
    // relkind is also 'r'. The privilege tests leave out relations the current user has no right
    // on, so a table missing from the rows may still exist.
    return QStringLiteral(
        "SELECT n.nspname, c.relname, CASE WHEN n.oid = pg_catalog.pg_my_temp_schema() THEN 'LOCAL "
        "TEMPORARY' "
        "WHEN c.relkind IN ('r', 'p') THEN 'TABLE' WHEN c.relkind = 'v' THEN 'VIEW' WHEN c.relkind = 'f' "
        "THEN 'FOREIGN' "
        "END FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "WHERE c.relkind IN ('r', 'v', 'f', 'p') AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
        "AND NOT pg_catalog.pg_is_other_temp_schema(n.oid) AND (pg_catalog.pg_has_role(c.relowner, 'USAGE') "
        "OR pg_catalog.has_table_privilege(c.oid, 'SELECT, INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, "
        "TRIGGER') "
        "OR pg_catalog.has_any_column_privilege(c.oid, 'SELECT, INSERT, UPDATE, REFERENCES'))");
}

// Without an owner the table is the one a bare name reaches: the first of
// that name on the search path. Sizes keep the views' own type
// (cardinal_number), as the driver reads it.
QString postgresColumns()
{
    // PostgresColumns() reads the nine values by position and binds the three marks as table,
    // owner, table. NULLIF turns an empty owner into NULL, and COALESCE then takes the schema in
    // which the bare name is visible. When there is none, the comparison is with NULL and no row
    // comes back, so an unknown table gives an empty result and not an error. Names are compared
    // without regard to case. A domain is reported by the type beneath it, and counts as NOT NULL
    // when either the column or the domain says so.
    return QStringLiteral(
        "SELECT n.nspname, c.relname, a.attname, a.attnum, "
        "CASE WHEN t.typtype = 'd' THEN CASE WHEN bt.typelem <> 0 AND bt.typlen = -1 THEN 'ARRAY' "
        "WHEN nbt.nspname = 'pg_catalog' THEN pg_catalog.format_type(t.typbasetype, NULL) ELSE "
        "'USER-DEFINED' END "
        "ELSE CASE WHEN t.typelem <> 0 AND t.typlen = -1 THEN 'ARRAY' "
        "WHEN nt.nspname = 'pg_catalog' THEN pg_catalog.format_type(a.atttypid, NULL) ELSE 'USER-DEFINED' "
        "END END, "
        "CASE WHEN a.attnotnull OR (t.typtype = 'd' AND t.typnotnull) THEN 'NO' ELSE 'YES' END, "
        "CAST(information_schema._pg_char_max_length(information_schema._pg_truetypid(a.*, t.*), "
        "information_schema._pg_truetypmod(a.*, t.*)) AS information_schema.cardinal_number), "
        "CAST(information_schema._pg_numeric_precision(information_schema._pg_truetypid(a.*, t.*), "
        "information_schema._pg_truetypmod(a.*, t.*)) AS information_schema.cardinal_number), "
        "CAST(information_schema._pg_numeric_scale(information_schema._pg_truetypid(a.*, t.*), "
        "information_schema._pg_truetypmod(a.*, t.*)) AS information_schema.cardinal_number) "
        "FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
        "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "JOIN pg_catalog.pg_type t ON t.oid = a.atttypid JOIN pg_catalog.pg_namespace nt ON nt.oid = "
        "t.typnamespace "
        "LEFT JOIN (pg_catalog.pg_type bt JOIN pg_catalog.pg_namespace nbt ON nbt.oid = bt.typnamespace) "
        "ON t.typtype = 'd' AND t.typbasetype = bt.oid "
        "WHERE a.attnum > 0 AND NOT a.attisdropped AND c.relkind IN ('r', 'v', 'f', 'p') "
        "AND NOT pg_catalog.pg_is_other_temp_schema(n.oid) AND (pg_catalog.pg_has_role(c.relowner, 'USAGE') "
        "OR pg_catalog.has_column_privilege(c.oid, a.attnum, 'SELECT, INSERT, UPDATE, REFERENCES')) "
        "AND lower(c.relname) = lower(CAST(? AS TEXT)) AND lower(n.nspname) = lower(COALESCE(NULLIF(CAST(? "
        "AS TEXT), ''), "
        "(SELECT n.nspname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = "
        "c.relnamespace "
        "WHERE lower(c.relname) = lower(CAST(? AS TEXT)) AND pg_catalog.pg_table_is_visible(c.oid) LIMIT "
        "1))) "
        "ORDER BY a.attnum");
}

// Keeps "no schema" to one form, an invalid QVariant. The NULL that SQLite's table list selects
// arrives here as an empty string.
QVariant nullIfEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// For statements whose text is complete. Those with bound values are prepared and executed by the
// methods that build them, which then throw the same failure themselves.
void run(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw StatementFailure::Of(query, sql);
}

// The index of the fewest columns (the first of them); none without one.
QStringList shortest(const QList<QStringList> &indexes)
{
    // Only a strictly smaller index replaces the best so far, so a tie keeps the earlier one: of
    // (a, b), (c) and (d) the answer is (c).
    QStringList best;
    for (const QStringList &columns : indexes)
        if (best.isEmpty() || columns.size() < best.size())
            best = columns;
    return best;
}

} // namespace

// Only the name is kept, and every read looks the connection up again, so a reader does not hold a
// connection handle between calls. The database type must fit the connection, because it alone
// chooses which SQL is sent.
SchemaReader::SchemaReader(const QString &connectionName, long databaseType)
    : m_connectionName(connectionName), m_type(databaseType)
{
}

// Gives tables and views together, told apart by TABLE_TYPE. A database without tables gives an
// empty recordset, not a null pointer, and SchemaCache::Fetch counts on that when it loops over
// the result.
std::shared_ptr<SchemaRecordset> SchemaReader::Tables() const
{
    auto rows = std::make_shared<SchemaRecordset>();
    // The false keeps the lookup from opening a closed connection, so the test below sees its real
    // state.
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.isOpen())
        throw DatabaseError(ErrorNumber::DatabaseFailure,
                            QStringLiteral("The database connection is not open."));
    if (m_type == DatabaseType::SQLite || m_type == DatabaseType::PostgreSQL) {
        // In LIKE an underscore stands for any one character, so it is escaped: only SQLite's own
        // names beginning with "sqlite_" are left out, and a table called sqlites_list stays. The
        // NULL holds the place of the schema, so one loop can read both databases' rows. upper()
        // turns SQLite's "table" and "view" into the spelling the other paths use.
        const QString sql =
            m_type == DatabaseType::SQLite
                ? QStringLiteral("SELECT NULL, name, upper(type) FROM sqlite_master "
                                 "WHERE type IN ('table','view') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")
                : postgresTables();
        QSqlQuery query(db);
        // This has to be set before the statement runs. The rows are read once, in order, so Qt
        // need not keep those already passed.
        query.setForwardOnly(true);
        run(query, sql);
        while (QueryRows::Next(query))
            rows->AppendRow({{"TABLE_SCHEMA", nullIfEmpty(query.value(0).toString())},
                             {"TABLE_NAME", query.value(1).toString()},
                             {"TABLE_TYPE", query.value(2).toString()}});
        return rows;
    }
    // tables() returns names without their kind, so tables and views are asked for separately and
    // each loop supplies the kind itself.
    for (const QString &name : db.tables(QSql::Tables))
        rows->AppendRow({{"TABLE_SCHEMA", QVariant()}, {"TABLE_NAME", name}, {"TABLE_TYPE", "TABLE"}});
    for (const QString &name : db.tables(QSql::Views))
        rows->AppendRow({{"TABLE_SCHEMA", QVariant()}, {"TABLE_NAME", name}, {"TABLE_TYPE", "VIEW"}});
    return rows;
}

// The three readers look the connection up again without testing it, so the test for an open one
// must come before the branch. A database type other than the two named is left to what the Qt
// driver can tell.
std::shared_ptr<SchemaRecordset> SchemaReader::Columns(const QString &owner, const QString &table) const
{
    if (!QSqlDatabase::database(m_connectionName, false).isOpen())
        throw DatabaseError(ErrorNumber::DatabaseFailure,
                            QStringLiteral("The database connection is not open."));
    if (m_type == DatabaseType::SQLite)
        return SqliteColumns(owner, table);
    if (m_type == DatabaseType::PostgreSQL)
        return PostgresColumns(owner, table);
    return DriverColumns(owner, table);
}

std::shared_ptr<SchemaRecordset> SchemaReader::SqliteColumns(const QString &owner, const QString &table) const
{
    auto rows = std::make_shared<SchemaRecordset>();
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    const QString prefix =
        owner.isEmpty() ? QString() : SqlConverter::QuoteName(DatabaseType::SQLite, owner) + '.';
    run(query, QStringLiteral("PRAGMA %1table_info(%2)")
                   .arg(prefix, SqlConverter::QuoteName(DatabaseType::SQLite, table)));
    // Positions are counted here from 1, because the cid that table_info gives starts at 0.
    int ordinal = 0;
    while (QueryRows::Next(query)) {
        const ColumnType type = sqliteColumnType(query.value(2).toString());
        // Value 3 is the notnull flag, so 0 means that the column accepts NULL. NATIVE_TYPE keeps
        // the declaration as it was written: a NUMERIC(10,2) column has that text there, and 10
        // and 2 as its precision and scale.
        rows->AppendRow({{"TABLE_SCHEMA", nullIfEmpty(owner)},
                         {"TABLE_NAME", table},
                         {"COLUMN_NAME", query.value(1).toString()},
                         {"ORDINAL_POSITION", ++ordinal},
                         {"DATA_TYPE", type.adoType},
                         {"IS_NULLABLE", query.value(3).toInt() == 0},
                         {"CHARACTER_MAXIMUM_LENGTH", type.length},
                         {"NUMERIC_PRECISION", type.precision},
                         {"NUMERIC_SCALE", type.scale},
                         {"NATIVE_TYPE", query.value(2).toString()}});
    }
    return rows;
}

std::shared_ptr<SchemaRecordset> SchemaReader::PostgresColumns(const QString &owner,
                                                               const QString &table) const
{
    auto rows = std::make_shared<SchemaRecordset>();
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    const QString sql = postgresColumns();
    query.prepare(sql);
    // A null QString would be bound as NULL, which matches nothing.
    const QString name = table.isNull() ? QStringLiteral("") : table;
    // The marks are filled by position, so this order must follow the text of postgresColumns().
    // The name is bound twice: the first picks the table, the last finds its schema when the owner
    // is empty.
    query.addBindValue(name);
    query.addBindValue(owner.isNull() ? QStringLiteral("") : owner);
    query.addBindValue(name);
    if (!query.exec())
        throw StatementFailure::Of(query, sql);
    while (QueryRows::Next(query)) {
        const QString dataType = query.value(4).toString();
        const int adoType = postgresAdoType(dataType);
        // Schema and table come from the catalogue and not from the arguments, so they carry the
        // stored spelling and the schema a bare name led to. The catalogue also gives a precision
        // for other number types, 32 for an integer for example; only Numeric columns keep theirs
        // here.
        rows->AppendRow({{"TABLE_SCHEMA", query.value(0).toString()},
                         {"TABLE_NAME", query.value(1).toString()},
                         {"COLUMN_NAME", query.value(2).toString()},
                         {"ORDINAL_POSITION", query.value(3).toInt()},
                         {"DATA_TYPE", adoType},
                         {"IS_NULLABLE", query.value(5).toString() == QLatin1String("YES")},
                         {"CHARACTER_MAXIMUM_LENGTH", query.value(6)},
                         {"NUMERIC_PRECISION", adoType == AdoType::Numeric ? query.value(7) : QVariant()},
                         {"NUMERIC_SCALE", adoType == AdoType::Numeric ? query.value(8) : QVariant()},
                         {"NATIVE_TYPE", dataType}});
    }
    return rows;
}

std::shared_ptr<SchemaRecordset> SchemaReader::DriverColumns(const QString &owner, const QString &table) const
{
    auto rows = std::make_shared<SchemaRecordset>();
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    // A table the driver cannot find gives a record without fields, and so an empty recordset.
    const QSqlRecord record = db.record(owner.isEmpty() ? table : owner + '.' + table);
    const bool odbc = db.driverName() == QLatin1String("QODBC");
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        // Under QODBC typeID() is an ODBC type number. Other drivers number their types in their
        // own ways, so for them the Qt type of the field is translated instead.
        const int adoType = odbc ? odbcAdoType(f.typeID()) : AdoType::OfMetaType(f.metaType().id());
        const bool numeric = adoType == AdoType::Numeric || adoType == AdoType::Decimal;
        const bool text =
            adoType >= AdoType::Char && adoType != AdoType::Numeric && adoType < AdoType::VarBinary;
        // Qt reports -1 for a length or precision it does not know, and such a value is left null.
        // A scale of 0 is a real answer and is kept, hence the >= there against the > for lengths.
        // A decimal field of length 10 and precision 2 gives precision 10 and scale 2. A field
        // whose required status is unknown is shown as nullable.
        rows->AppendRow(
            {{"TABLE_SCHEMA", nullIfEmpty(owner)},
             {"TABLE_NAME", table},
             {"COLUMN_NAME", f.name()},
             {"ORDINAL_POSITION", i + 1},
             {"DATA_TYPE", adoType},
             {"IS_NULLABLE", f.requiredStatus() != QSqlField::Required},
             {"CHARACTER_MAXIMUM_LENGTH", text && f.length() > 0 ? QVariant(f.length()) : QVariant()},
             {"NUMERIC_PRECISION", numeric && f.length() > 0 ? QVariant(f.length()) : QVariant()},
             {"NUMERIC_SCALE", numeric && f.precision() >= 0 ? QVariant(f.precision()) : QVariant()},
             {"NATIVE_TYPE", QVariant()}});
    }
    return rows;
}

// Looks for the primary key first, and then for the smallest unique index whose columns all refuse
// NULL. An empty list means that no such key was found; a closed connection is thrown instead.
// Drivers other than SQLite, PostgreSQL and QODBC are asked for the primary key only.
QStringList SchemaReader::RowKey(const QString &owner, const QString &table) const
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.isOpen())
        throw DatabaseError(ErrorNumber::DatabaseFailure,
                            QStringLiteral("The database connection is not open."));
    if (m_type == DatabaseType::SQLite)
        return SqliteRowKey(owner, table);
    if (m_type == DatabaseType::PostgreSQL)
        return PostgresRowKey(owner, table);
    const QString name = owner.isEmpty() ? table : owner + '.' + table;
    QStringList key;
    const QSqlIndex primary = db.primaryIndex(name);
    for (int i = 0; i < primary.count(); ++i)
        key << primary.fieldName(i);
    if (key.isEmpty() && db.driverName() == QLatin1String("QODBC")) {
        // A unique index lets NULLs repeat: only one over columns that refuse them is a key.
        const QSqlRecord record = db.record(name);
        QList<QStringList> indexes = OdbcDriverManager::UniqueIndexes(db, name);
        // A column missing from the record, or one whose driver does not say whether it takes
        // NULL, counts as one that may hold it, and its index is dropped. With an index over
        // (code, region) where region allows NULL, the pair ('A', NULL) could stand in two rows.
        indexes.removeIf([&](const QStringList &columns) {
            return std::any_of(columns.begin(), columns.end(), [&](const QString &c) {
                const int f = record.indexOf(c);
                return f < 0 || record.field(f).requiredStatus() != QSqlField::Required;
            });
        });
        key = shortest(indexes);
    }
    return key;
}

QStringList SchemaReader::SqliteRowKey(const QString &owner, const QString &table) const
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    const QString prefix =
        owner.isEmpty() ? QString() : SqlConverter::QuoteName(DatabaseType::SQLite, owner) + '.';
    const QString quoted = SqlConverter::QuoteName(m_type, table);
    QString sql = QStringLiteral("PRAGMA %1table_info(%2)").arg(prefix, quoted);
    run(query, sql);
    // table_info: cid, name, type, notnull, dflt_value, pk (the column's place in the key, from 1).
    QMap<int, QString> byPlace;
    QSet<QString> notNull;
    QString rowidAlias; // a sole INTEGER key column stands for the rowid
    while (QueryRows::Next(query)) {
        const QString column = query.value(1).toString();
        if (query.value(3).toInt() != 0)
            notNull.insert(column);
        if (query.value(5).toInt() > 0) {
            // The map sorts by place in the key, so PRIMARY KEY (b, a) gives b and then a, even
            // when the table lists a first.
            byPlace.insert(query.value(5).toInt(), column);
            // The declared type must be the whole word INTEGER, in upper or lower case: a column
            // declared INT PRIMARY KEY is no alias and may hold NULL. In a key of several columns
            // the name set here has no effect, because the test below asks for a key of one.
            if (query.value(2).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                rowidAlias = column;
        }
    }
    // SQLite lets a declared key other than the rowid hold NULLs, and a
    // unique index repeat them: only columns that refuse NULL tell rows apart.
    const auto holdsNoNull = [&](const QStringList &columns) {
        return std::all_of(columns.begin(), columns.end(),
                           [&](const QString &c) { return notNull.contains(c); });
    };
    // A declared key over (a, b) in which b allows NULL is passed over here, and the search goes
    // on among the unique indexes.
    const QStringList primary = byPlace.values();
    if (!primary.isEmpty() &&
        ((primary.size() == 1 && primary.first() == rowidAlias) || holdsNoNull(primary)))
        return primary;
    // No key that holds: a unique index over whole columns, none of which holds NULL.
    sql = QStringLiteral("PRAGMA %1index_list(%2)").arg(prefix, quoted);
    run(query, sql);
    QStringList unique; // index_list: seq, name, unique, origin, partial
    // A partial index is unique only among the rows its condition selects, so it cannot tell all
    // the rows of the table apart.
    while (QueryRows::Next(query))
        if (query.value(2).toInt() == 1 && query.value(4).toInt() == 0)
            unique << query.value(1).toString();
    QList<QStringList> indexes;
    for (const QString &index : unique) {
        sql = QStringLiteral("PRAGMA %1index_info(%2)").arg(prefix, SqlConverter::QuoteName(m_type, index));
        run(query, sql);
        QStringList columns; // index_info: seqno, cid, name (null for an expression)
        // A unique index over an expression such as lower(code) does not name a column to use as a
        // key, so a single null name rules out the whole index.
        bool whole = true;
        while (QueryRows::Next(query)) {
            whole = whole && !query.value(2).isNull();
            columns << query.value(2).toString();
        }
        if (whole && !columns.isEmpty() && holdsNoNull(columns))
            indexes << columns;
    }
    // With UNIQUE (region, number) and UNIQUE (code), all of them NOT NULL, this gives code alone;
    // when no index is left it gives an empty list.
    return shortest(indexes);
}

QStringList SchemaReader::PostgresRowKey(const QString &owner, const QString &table) const
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    // The table as a statement names it, so the search path finds the same one.
    const QString name = (owner.isEmpty() ? QString() : SqlConverter::QuoteName(m_type, owner) + '.') +
                         SqlConverter::QuoteName(m_type, table);
    // The primary key, else the unique index over whole columns (no
    // condition, no expression) with the fewest of them, none of which
    // allows NULL: a unique index lets NULLs repeat. The key columns are the
    // first indnkeyatts of indkey (counted from 0), the rest are included ones.
    const QString sql = QStringLiteral(
        "SELECT a.attname FROM (SELECT i.indrelid, i.indkey, i.indnkeyatts FROM pg_catalog.pg_index i "
        "WHERE i.indrelid = CAST(CAST(? AS TEXT) AS regclass) AND i.indisunique AND i.indimmediate "
        "AND i.indpred IS NULL AND i.indexprs IS NULL "
        "AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_attribute n WHERE n.attrelid = i.indrelid "
        "AND NOT n.attnotnull AND array_position(CAST(i.indkey AS int2[]), n.attnum) < i.indnkeyatts) "
        "ORDER BY i.indisprimary DESC, i.indnkeyatts, i.indexrelid LIMIT 1) k "
        "JOIN pg_catalog.pg_attribute a ON a.attrelid = k.indrelid AND a.attnum = ANY (k.indkey) "
        "WHERE array_position(CAST(k.indkey AS int2[]), a.attnum) < k.indnkeyatts "
        "ORDER BY array_position(CAST(k.indkey AS int2[]), a.attnum)");
    // The indimmediate test leaves out deferrable constraints, whose columns may hold duplicates
    // until the transaction ends. For UNIQUE (b, a) INCLUDE (c) the positions in indkey are 0, 1
    // and 2 and indnkeyatts is 2, so b and a come back in that order and c is left out.
    query.prepare(sql);
    // Owner and table travel as one quoted text that the server resolves through the cast to
    // regclass. The cast fails for a table it cannot find, so a missing table is thrown here,
    // whereas SqliteRowKey gives an empty key for it.
    query.addBindValue(name);
    if (!query.exec())
        throw StatementFailure::Of(query, sql);
    // Filled in key order, not in the table's column order; it stays empty when no index passes
    // the tests.
    QStringList key;
    while (QueryRows::Next(query))
        key << query.value(0).toString();
    if (query.lastError().isValid())
        throw StatementFailure::Of(query, sql);
    return key;
}
