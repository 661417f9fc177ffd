// The maintenance save compares each edited field with the value as the
// database holds it, on every kind of database and driver: with nobody else
// writing, a save is written for each type of column the schema reader
// knows (arrays and types of the register's own among them), whatever the driver makes of the value on its
// way to the page (numbers wider than a double, doubles read to fifteen digits, fractions of a second, a time
// zone other than the session's); a value another clerk changed by the least step is still refused, also
// after a NUL byte.

#include "EnvValue.h"
#include "SampleProject.h"
#include "SaveSteps.h"
#include "ScriptedPrompter.h"
#include "NullServices.h"
#include "QtPrinters.h"
#include "base/sql/modSQL.h"
#include "base/state/ProgramState.h"
#include "base/state/TableNames.h"
#include "maintenance/MaintenanceSave.h"
#include "maintenance/ParcelRowReader.h"
#include "platform/db/SqlDialect.h"
#include "platform/fields/FieldDefinitions.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <ctime>

namespace {

enum class CompareBackend { SQLite, PostgreSQL, OdbcSqlite, OdbcPostgreSQL };

// One column: its type, the value it holds when read, the least change
// another clerk makes, each as SQL for PostgreSQL and for SQLite, and what
// the clerk types over it.
struct ComparedColumn {
    const char *name;
    const char *pgType;
    const char *sqliteType;
    const char *pgValue;
    const char *sqliteValue;
    const char *pgNear;
    const char *sqliteNear;
    const char *typed;
};

const ComparedColumn comparedColumns[] = {
    {"C_INT", "INTEGER", "INTEGER", "2147483647", "2147483647", "2147483646", "2147483646", "5"},
    {"C_BIG", "BIGINT", "BIGINT", "9223372036854775807", "9223372036854775807", "9223372036854775806",
     "9223372036854775806", "5"},
    {"C_WIDE", "NUMERIC(20,10)", "NUMERIC(20,10)", "1234567890.0987654321", "1234567890.0987654321",
     "1234567890.0987654322", "1234567890.09877", "5"},
    {"C_EXACT", "NUMERIC(20,0)", "NUMERIC(20,0)", "9007199254740993", "9007199254740993", "9007199254740994",
     "9007199254740994", "5"},
    {"C_THIRD", "DOUBLE PRECISION", "DOUBLE", "CAST(1 AS DOUBLE PRECISION)/3", "1.0/3", "0.33333333333333337",
     "0.33333333333333337", "5"},
    {"C_SUM", "DOUBLE PRECISION", "DOUBLE", "CAST(0.1 AS DOUBLE PRECISION)+CAST(0.2 AS DOUBLE PRECISION)",
     "0.1+0.2", "0.3", "0.3", "5"},
    {"C_MAX", "DOUBLE PRECISION", "DOUBLE", "1.7976931348623157e308", "1.7976931348623157e308",
     "1.7976931348623155e308", "1.7976931348623155e308", "5"},
    {"C_SINGLE", "REAL", "REAL", "CAST(1 AS REAL)/3", "1.0/3", "0.3333333", "0.3333333", "5"},
    {"C_TEXT", "VARCHAR(60)", "VARCHAR(60)", "'as read'", "'as read'", "'as read.'", "'as read.'", "typed"},
    // SQLite: a text and a blob that differ only after a NUL byte.
    {"C_NUL", "VARCHAR(60)", "VARCHAR(60)", "'head one'", "'head'||char(0)||'one'", "'head two'",
     "'head'||char(0)||'two'", "typed"},
    {"C_BLOB", "VARCHAR(60)", "VARCHAR(60)", "'blob one'", "CAST('head'||char(0)||'one' AS BLOB)",
     "'blob two'", "CAST('head'||char(0)||'two' AS BLOB)", "typed"},
    {"C_DAY", "DATE", "DATE", "DATE '2024-02-29'", "'2024-02-29'", "DATE '2024-02-28'", "'2024-02-28'",
     "2025-01-31"},
    {"C_STAMP", "TIMESTAMP", "TIMESTAMP", "TIMESTAMP '2024-05-06 07:08:09.123456'",
     "'2024-05-06 07:08:09.123456'", "TIMESTAMP '2024-05-06 07:08:09.123457'", "'2024-05-06 07:08:09.123457'",
     "2025-01-31"},
    {"C_LOCAL", "TIMESTAMP", "TIMESTAMP", "LOCALTIMESTAMP", "strftime('%Y-%m-%d %H:%M:%f','now')",
     "\"C_LOCAL\" + INTERVAL '1 microsecond'", "'2000-01-01 00:00:00'", "2025-01-31"},
    {"C_ZONED", "TIMESTAMPTZ", "TIMESTAMPTZ", "TIMESTAMPTZ '2024-05-06 07:08:09.123456+00'",
     "'2024-05-06 07:08:09.123456+00:00'", "\"C_ZONED\" + INTERVAL '1 microsecond'",
     "'2024-05-06 07:08:09.123457+00:00'", "2025-01-31"},
    // Whole seconds: only the zone differs between the machine and the session.
    {"C_ZONED_WHOLE", "TIMESTAMPTZ", "TIMESTAMPTZ", "TIMESTAMPTZ '2024-05-06 23:30:00+00'",
     "'2024-05-06 23:30:00+00:00'", "TIMESTAMPTZ '2024-05-06 23:30:01+00'", "'2024-05-06 23:30:01+00:00'",
     "2025-01-31"},
    {"C_NOW", "TIMESTAMPTZ", "TIMESTAMPTZ", "now()", "strftime('%Y-%m-%d %H:%M:%f','now')",
     "\"C_NOW\" + INTERVAL '1 microsecond'", "'2000-01-01 00:00:00'", "2025-01-31"},
    {"C_FLAG", "BOOLEAN", "BOOLEAN", "TRUE", "1", "NULL", "NULL", "0"},
    // PostgreSQL types without "=" (json, xml, point) and others a register
    // may hold: each is read back after the write in its own type.
    {"C_JSON", "JSON", "TEXT", "'{\"a\": 1}'", "'{\"a\": 1}'", "'{\"a\": 2}'", "'{\"a\": 2}'", "{\"b\": 3}"},
    {"C_JSONB", "JSONB", "TEXT", "'{\"a\": 1}'", "'{\"a\": 1}'", "'{\"a\": 2}'", "'{\"a\": 2}'", "{\"b\":3}"},
    {"C_XML", "XML", "TEXT", "'<a>1</a>'", "'<a>1</a>'", "'<a>2</a>'", "'<a>2</a>'", "<b>3</b>"},
    {"C_POINT", "POINT", "TEXT", "'(1,2)'", "'(1,2)'", "'(1,2.5)'", "'(1,2.5)'", "(3,4)"},
    {"C_BYTES", "BYTEA", "BLOB", "'\\x010203'", "X'010203'", "'\\x010204'", "X'010204'", "typed"},
    {"C_LONG", "TEXT", "TEXT", "'a long text'", "'a long text'", "'a long text.'", "'a long text.'", "typed"},
    {"C_UUID", "UUID", "TEXT", "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'",
     "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'", "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a12'",
     "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a12'", "A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A13"},
    // Written in fewer digits than the column keeps: it holds "3.00".
    {"C_CENTS", "NUMERIC(10,2)", "NUMERIC(10,2)", "3.50", "3.50", "3.51", "3.51", "3"},
    {"C_PADDED", "CHAR(12)", "CHAR(12)", "'padded'", "'padded'", "'padded.'", "'padded.'", "typed"},
    // Arrays, and types of the register's own whose names hold quotes,
    // brackets and spaces ({schema} is the sample's).
    {"C_INTS", "INTEGER[]", "TEXT", "'{1,2}'", "'{1,2}'", "'{1,3}'", "'{1,3}'", "{5,6}"},
    {"C_TEXTS", "TEXT[]", "TEXT", "'{a,b}'", "'{a,b}'", "'{a,c}'", "'{a,c}'", "{x,\"y z\"}"},
    {"C_AMOUNTS", "NUMERIC(8,2)[]", "TEXT", "'{1.50,2}'", "'{1.50,2}'", "'{1.50,2.01}'", "'{1.50,2.01}'",
     "{3,4.5}"},
    {"C_GRID", "INTEGER[][]", "TEXT", "'{{1,2},{3,4}}'", "'{{1,2},{3,4}}'", "'{{1,2},{3,5}}'",
     "'{{1,2},{3,5}}'", "{{5,6},{7,8}}"},
    {"C_KIND", "{schema}\"Kind \"\"of\"\" [lot]\"", "TEXT", "'lot'", "'lot'", "'tract'", "'tract'", "unit"},
    {"C_KINDS", "{schema}\"Kind \"\"of\"\" [lot]\"[]", "TEXT", "'{lot}'", "'{lot}'", "'{tract}'", "'{tract}'",
     "{unit,lot}"},
    {"C_CODE", "{schema}\"Code [2]\"", "TEXT", "'A-1'", "'A-1'", "'A-2'", "'A-2'", "B-7"},
};

// The types of the register's own the columns above use, on PostgreSQL.
const char *const pgTypes[] = {
    "CREATE TYPE {schema}\"Kind \"\"of\"\" [lot]\" AS ENUM ('lot', 'tract', 'unit')",
    "CREATE DOMAIN {schema}\"Code [2]\" AS VARCHAR(12)",
};

class MaintenanceSaveCompareTest : public ::testing::TestWithParam<CompareBackend> {
protected:
    void SetUp() override
    {
        const CompareBackend backend = GetParam();
        pg = backend == CompareBackend::PostgreSQL || backend == CompareBackend::OdbcPostgreSQL;
        sample = SampleProject::Create(pg                                  ? SampleBackend::PostgreSQL
                                       : backend == CompareBackend::SQLite ? SampleBackend::SQLite
                                                                           : SampleBackend::OdbcSqlite);
        if (sample->Skipped())
            GTEST_SKIP() << "no PostgreSQL server";
        ASSERT_TRUE(sample->IsValid()) << qPrintable(sample->Error());
        table = "\"" + sample->Table("PARCELS").replace(".", "\".\"") + "\"";
        QSqlQuery q(sample->Database());
        const qsizetype dot = table.lastIndexOf("\".\"");
        const QString schema = dot < 0 ? QString() : table.left(dot + 2);
        for (const char *type : pgTypes)
            ASSERT_TRUE(!pg || q.exec(QString(type).replace("{schema}", schema)))
                << q.lastError().text().toStdString();
        for (const ComparedColumn &c : comparedColumns)
            ASSERT_TRUE(q.exec("ALTER TABLE " + table + " ADD COLUMN \"" + c.name + "\" " +
                               (pg ? QString(c.pgType).replace("{schema}", schema) : c.sqliteType)))
                << q.lastError().text().toStdString();
        sample->PrepareState(state, prompter);
        // The program speaks ODBC to the same schema.
        if (backend == CompareBackend::OdbcPostgreSQL) {
            ASSERT_EQ(sample->SpeakOdbc(state, odbcName), QString());
        }
        if (pg) {
            // The session compares in a zone of its own, the clerk's machine
            // lives in another.
            QSqlQuery zone(QSqlDatabase::database(state.adoConnection));
            ASSERT_TRUE(zone.exec("SET TIME ZONE 'America/St_Johns'"))
                << zone.lastError().text().toStdString();
        }
        tzset();
        SaveSteps::UseSampleParcels(state, *sample);
        QSqlDatabase b = QSqlDatabase::cloneDatabase(sample->ConnectionName(), clerkB);
        ASSERT_TRUE(b.open()) << b.lastError().text().toStdString();
        id = sample->ParcelId("0104001005000");
    }
    void TearDown() override
    {
        QSqlDatabase::removeDatabase(clerkB);
        QSqlDatabase::removeDatabase(odbcName);
    }

    // The field as the schema reader describes it.
    FieldDefinitionPtr field(const ComparedColumn &c)
    {
        auto f = std::make_shared<FieldDefinition>();
        f->setColumnName(c.name);
        f->setCaption(c.name);
        modSQL::LoadColumnDefinitions(state, state.tblParcels, *f);
        f->setAllowsNull(true);
        return f;
    }
    // The field as the pages collect it from the row read, with its copy,
    // typed over.
    MaintenanceField collected(const FieldDefinitionPtr &f, const ParcelRead &read,
                               const QString &typed) const
    {
        return SaveSteps::Collected(state, f, read, typed);
    }
    // Clerk B sets the column to the SQL value.
    void setByB(const char *column, const char *value)
    {
        QSqlQuery b(QSqlDatabase::database(clerkB));
        ASSERT_TRUE(b.exec("UPDATE " + table + " SET \"" + column + "\"=" + value +
                           " WHERE \"ID\"=" + QString::number(id)))
            << b.lastError().text().toStdString();
    }
    QString stored(const char *column) const
    {
        QSqlQuery q(QSqlDatabase::database(clerkB));
        EXPECT_TRUE(q.exec("SELECT CAST(\"" + QString(column) + "\" AS TEXT) FROM " + table +
                           " WHERE \"ID\"=" + QString::number(id)));
        return q.next() ? q.value(0).toString() : QString("<none>");
    }

    const QString clerkB = "maintenance-compare-clerk-B";
    const QString odbcName = "MarrowbyMaintenanceCompare";
    // The clerk's machine: five hours and forty-five minutes east of UTC.
    EnvValue clerkZone{"TZ", "Asia/Kathmandu"};
    bool pg = false;
    std::unique_ptr<SampleProject> sample;
    ScriptedPrompter prompter;
    ProgramState state;
    QString table;
    qint64 id = 0;
};

TEST_P(MaintenanceSaveCompareTest, EachTypeIsWrittenWithNobodyBetweenAndRefusedAfterAnotherClerksChange)
{
    const NullMainChrome chrome;
    MaintenanceSave save(state, chrome, {});
    for (const ComparedColumn &c : comparedColumns) {
        SCOPED_TRACE(c.name);
        const FieldDefinitionPtr f = field(c);
        const char *value = pg ? c.pgValue : c.sqliteValue;
        const char *near = pg ? c.pgNear : c.sqliteNear;

        // Nobody between the read and the save: written.
        setByB(c.name, value);
        const QString before = stored(c.name);
        prompter.clear();
        EXPECT_EQ(save.Save(id, false, {collected(f, ParcelRowReader::Read(state, id), c.typed)}),
                  MaintenanceSave::Outcome::Written)
            << prompter.texts().join("\n").toStdString();
        EXPECT_NE(stored(c.name), before);

        // B changes the value by its least step after A read it: nothing is
        // written and A is told; saved again against what the save found,
        // A's value stands.
        setByB(c.name, value);
        const ParcelRead read = ParcelRowReader::Read(state, id);
        setByB(c.name, near);
        const QString byB = stored(c.name);
        prompter.clear();
        EXPECT_EQ(save.Save(id, false, {collected(f, read, c.typed)}), MaintenanceSave::Outcome::Changed);
        EXPECT_EQ(stored(c.name), byB);
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown()[0].caption, "Parcel Changed");
        EXPECT_TRUE(prompter.shown()[0].text.contains(QString(c.name) + " is now "))
            << prompter.shown()[0].text.toStdString();
        prompter.clear();
        EXPECT_EQ(save.Save(id, false, {collected(f, save.CurrentRow(), c.typed)}),
                  MaintenanceSave::Outcome::Written)
            << prompter.texts().join("\n").toStdString();
        EXPECT_NE(stored(c.name), byB);
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, MaintenanceSaveCompareTest,
                         ::testing::Values(CompareBackend::SQLite, CompareBackend::PostgreSQL,
                                           CompareBackend::OdbcSqlite, CompareBackend::OdbcPostgreSQL),
                         [](const auto &info) {
                             switch (info.param) {
                             case CompareBackend::SQLite:
                                 return "SQLite";
                             case CompareBackend::PostgreSQL:
                                 return "PostgreSQL";
                             case CompareBackend::OdbcSqlite:
                                 return "OdbcSqlite";
                             default:
                                 return "OdbcPostgreSQL";
                             }
                         });

} // namespace
