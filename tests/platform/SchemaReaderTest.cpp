/*
 * Compares what the schema reader reports for a PostgreSQL schema with what information_schema
 * says of the same relations. One helper queries information_schema and another walks the reader's
 * recordset; both give sorted lines of nine values joined by '|', so that row order plays no part.
 * The test first creates the types, tables and view, then compares the columns with the owner
 * given and left empty, and lastly the list of relations.
 */
#include "platform/db/DatabaseType.h"
#include "platform/db/SchemaReader.h"
#include "platform/db/SchemaRecordset.h"
#include "TestDatabases.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// What PostgreSQL's information_schema says of a table's columns, asked as
// the reader has always asked it (a bare name: the table the search path
// reaches; names in any case), as the reader's rows hold it.
QStringList informationSchemaColumns(const QString &conn, const QString &owner, const QString &table)
{
    QSqlQuery q(QSqlDatabase::database(conn, false));
    // An empty owner turns into NULL through NULLIF, so COALESCE falls back to the schema of a
    // visible relation with that name. Names are compared in lower case, so asking for Kinds or
    // kinds returns the columns of both tables.
    q.prepare("SELECT table_schema, table_name, column_name, ordinal_position, data_type, is_nullable, "
              "character_maximum_length, numeric_precision, numeric_scale FROM information_schema.columns "
              "WHERE lower(table_name) = lower(CAST(? AS TEXT)) AND lower(table_schema) = "
              "lower(COALESCE(NULLIF(CAST(? AS TEXT), ''), (SELECT n.nspname FROM pg_catalog.pg_class c "
              "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE lower(c.relname) = "
              "lower(CAST(? AS TEXT)) AND pg_catalog.pg_table_is_visible(c.oid) LIMIT 1))) ORDER BY "
              "ordinal_position");
    // The placeholders are filled by position: table, owner, then the table again for the search
    // path lookup.
    q.addBindValue(table);
    q.addBindValue(owner);
    q.addBindValue(table);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    QStringList rows;
    while (q.next()) {
        // Precision and scale count for numeric columns alone. PostgreSQL also reports a precision
        // for integers, 32 for INTEGER, which the reader's rows are expected to leave null.
        // NUMERIC(8) ends in 8|0, a plain NUMERIC in null|null.
        const bool numeric = q.value(4).toString() == "numeric";
        QStringList values{q.value(0).toString(),
                           q.value(1).toString(),
                           q.value(2).toString(),
                           q.value(3).toString(),
                           q.value(4).toString(),
                           q.value(5).toString() == "YES" ? "true" : "false",
                           q.value(6).isNull() ? "null" : q.value(6).toString(),
                           numeric && !q.value(7).isNull() ? q.value(7).toString() : "null",
                           numeric && !q.value(8).isNull() ? q.value(8).toString() : "null"};
        rows << values.join('|');
    }
    rows.sort();
    return rows;
}

QStringList readerColumns(const SchemaRecordset &columns)
{
    QStringList rows;
    for (int r = 0; r < columns.Count(); ++r) {
        QStringList values;
        // These fields must stay in the order of the SELECT list in informationSchemaColumns,
        // because whole lines are compared. The PIN column, for one, ends in PIN|2|character
        // varying|false|20|null|null on both sides.
        for (const char *field :
             {"TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME", "ORDINAL_POSITION", "NATIVE_TYPE", "IS_NULLABLE",
              "CHARACTER_MAXIMUM_LENGTH", "NUMERIC_PRECISION", "NUMERIC_SCALE"}) {
            const QVariant v = columns.Value(r, field);
            // A null is spelled out so that it differs from an empty text.
            values << (v.isNull() ? QString("null") : v.toString());
        }
        rows << values.join('|');
    }
    rows.sort();
    return rows;
}

std::string lines(const QStringList &rows)
{
    return rows.join('\n').toStdString();
}

} // namespace

// The reader asks PostgreSQL's catalogue itself: it must say what the
// information_schema views say, for every kind of column and relation.
TEST(SchemaReader, PostgresCatalogueReadsAsTheInformationSchema)
{
    SKIP_WITHOUT_TEST_PG();
    TestDatabases dbs;
    const QString conn = dbs.OpenConnection(TestDatabases::Kind::Postgres);
    ASSERT_FALSE(conn.isEmpty());
    const QString schema = dbs.ProjectOf(conn)->Schema();
    QSqlQuery q(QSqlDatabase::database(conn, false));
    // The order matters: the domains and the enum must exist before the table that uses them, and
    // the table before its view. Size is not nullable only through its domain. Dropping Gone, the
    // ninth column, leaves a gap, so Amount keeps position 10.
    for (const char *sql :
         {"CREATE DOMAIN \"Acres\" AS NUMERIC(10,3) NOT NULL", "CREATE DOMAIN \"Codes\" AS INTEGER[]",
          "CREATE TYPE \"Mood\" AS ENUM ('a', 'b')",
          "CREATE TABLE \"Kinds\" (\"ID\" SERIAL PRIMARY KEY, \"PIN\" VARCHAR(20) NOT NULL, \"Code\" "
          "CHAR(5), "
          "\"Note\" TEXT, \"Size\" \"Acres\", \"List\" \"Codes\", \"Ints\" INTEGER[], \"Mood\" \"Mood\", "
          "\"Gone\" INTEGER, \"Amount\" NUMERIC, \"Price\" NUMERIC(8), \"Flag\" BOOLEAN, \"When\" TIMESTAMP, "
          "\"Day\" DATE, \"Real\" REAL, \"Big\" BIGINT, \"Bytes\" BYTEA, \"Money\" MONEY, \"Bits\" BIT "
          "VARYING(4))",
          "ALTER TABLE \"Kinds\" DROP COLUMN \"Gone\"", "CREATE TABLE \"kinds\" (\"a\" INTEGER)",
          "CREATE VIEW \"KindsView\" AS SELECT \"PIN\", \"Size\" FROM \"Kinds\""}) {
        ASSERT_TRUE(q.exec(sql)) << sql << ": " << q.lastError().text().toStdString();
    }
    const SchemaReader reader(conn, DatabaseType::PostgreSQL);
    for (const QString table : {"Kinds", "kinds", "KindsView"}) {
        for (const QString &owner : {schema, QString()}) {
            const QStringList expected = informationSchemaColumns(conn, owner, table);
            // Without this, two empty lists would pass as equal.
            ASSERT_FALSE(expected.isEmpty()) << table.toStdString();
            EXPECT_EQ(lines(readerColumns(*reader.Columns(owner, table))), lines(expected))
                << table.toStdString() << " owner " << owner.toStdString();
        }
    }
    // An unknown table gives a recordset without rows, not a null pointer.
    EXPECT_EQ(reader.Columns(schema, "NoSuchTable")->Count(), 0);

    // The tables and views of the schema, with the kinds the reader names.
    ASSERT_TRUE(q.exec("SELECT table_schema, table_name, CASE table_type WHEN 'BASE TABLE' THEN 'TABLE' ELSE "
                       "table_type END FROM information_schema.tables WHERE table_schema = '" +
                       schema + "'"));
    QStringList expected;
    while (q.next())
        expected << q.value(0).toString() + '|' + q.value(1).toString() + '|' + q.value(2).toString();
    const auto tables = reader.Tables();
    QStringList read;
    // Tables() takes no schema, so rows of other schemas are left out here.
    for (int r = 0; r < tables->Count(); ++r)
        if (tables->Text(r, "TABLE_SCHEMA") == schema)
            read << tables->Text(r, "TABLE_SCHEMA") + '|' + tables->Text(r, "TABLE_NAME") + '|' +
                        tables->Text(r, "TABLE_TYPE");
    expected.sort();
    read.sort();
    EXPECT_EQ(read, expected);
    // The three are Kinds, kinds and KindsView; the sequence and index behind the SERIAL primary
    // key must not be listed.
    EXPECT_EQ(read.size(), 3);
}
