// Typed values for parcel updates: a shown text becomes a bound, typed
// assignment (or NULL, or nothing) by the field's kind; run against real
// columns on SQLite and PostgreSQL, so what the database stores is checked.

#include "BareProgramState.h"
#include "TestDatabases.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "maintenance/ParcelUpdateValues.h"
#include "platform/db/AdoType.h"
#include "platform/db/SqlDialect.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/fields/FieldDefinitions.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// The columns of the test table, each with the field definition the
// schema gives it.
struct Column {
    // The name does double duty: it goes into CREATE TABLE, and its prefix counts too, since
    // stored() prints a value as a number only where the name starts with "N_".
    const char *name;
    const char *sqlType;
    // The kind selects the conversion under test; the ADO type refines it. D_DATE and D_TS share
    // one kind, yet "2024-02-29 13:45:00" loses its time in the first and keeps it in the second.
    int kind;
    int adoType;
    // Precision counts the digits in total and scale those after the point, so 10 and 3 leave
    // seven before it: 9999999.999 is the largest number N_DEC takes.
    int precision;
    int scale;
};
const Column kColumns[] = {
    {"N_DEC", "NUMERIC(10,3)", FieldDefinition::Numeric, AdoType::Numeric, 10, 3},
    {"N_INT", "INTEGER", FieldDefinition::Numeric, AdoType::Integer, 10, 0},
    {"D_DATE", "DATE", FieldDefinition::DateTime, AdoType::DBDate, 0, 0},
    {"D_TS", "TIMESTAMP", FieldDefinition::DateTime, AdoType::DBTimeStamp, 0, 0},
    {"T_TEXT", "VARCHAR(40)", FieldDefinition::Text, AdoType::VarChar, 0, 0},
};

// One row of the table-driven test: a text entered in a column that does or doesn't allow NULL,
// and what must come of it.
struct Case {
    const char *column;
    bool allowsNull;
    const char *input;
    // "=value" for a bound value, "NULL", or "" for no assignment.
    const char *assignment;
    // What the column holds afterwards ("<null>" for NULL); empty when no
    // assignment is made (the old value stays).
    const char *stored;
    // The default locale of the process while the text is converted. Being last and having a
    // default, it can be left out of rows where the locale is of no interest.
    const char *locale = "C";
};

// The rows run in order against the same record. They tell two failures apart: a text that can't
// be read clears a nullable column ("twelve" gives NULL), while a readable number the column can't
// hold adds no assignment even there ("12345678"). In a column without NULL both add nothing.
const Case kCases[] = {
    {"N_DEC", true, "12.5", "=12.5", "12.5"},
    {"N_DEC", true, " 6.771 ", "=6.771", "6.771"},
    {"N_DEC", true, "", "NULL", "<null>"},
    {"N_DEC", false, "", "", ""},
    {"N_DEC", true, "<Null>", "NULL", "<null>"},
    {"N_DEC", false, "<Null>", "", ""},
    {"N_DEC", true, "twelve", "NULL", "<null>"},
    // Numbers in the program's own form, whatever the locale: a point before
    // the decimals, no thousands separator.
    {"N_DEC", true, "1.234", "=1.234", "1.234", "de_DE"},
    {"N_DEC", true, "0.001", "=0.001", "0.001", "de_DE"},
    {"N_DEC", true, "0.125", "=0.125", "0.125", "de_DE"},
    {"N_DEC", true, "123.456", "=123.456", "123.456", "de_DE"},
    {"N_DEC", true, "1.234", "=1.234", "1.234", "fr_FR"},
    {"N_DEC", true, "123.456", "=123.456", "123.456", "en_US"},
    {"N_DEC", true, "1,234.5", "NULL", "<null>", "en_US"},
    {"N_DEC", true, "1.234,5", "NULL", "<null>", "de_DE"},
    {"N_DEC", true, "1,5", "NULL", "<null>", "fr_FR"},
    {"N_DEC", true, "12345678", "", ""}, // eight digits before the point: out of range
    {"N_DEC", true, "1e300", "", ""},
    {"N_DEC", true, "12.5; DELETE", "NULL", "<null>"},
    {"N_INT", false, "42", "=42", "42"},
    {"N_INT", false, "4.5", "", ""}, // a whole-number column
    {"D_DATE", true, "2024-02-29", "=2024-02-29", "2024-02-29"},
    {"D_DATE", true, "2024-02-29 13:45:00", "=2024-02-29", "2024-02-29"},
    {"D_DATE", true, "12/31/2024", "=2024-12-31", "2024-12-31"},
    {"D_DATE", true, "7/8/2022", "=2022-07-08", "2022-07-08"},
    {"D_DATE", true, "7/8/2022", "=2022-07-08", "2022-07-08", "en_GB"},
    // In the field's own order ("MM/dd/yyyy") in every locale, its year in
    // two digits too; never in the locale's order where that is another.
    {"D_DATE", true, "7/8/22", "=2022-07-08", "2022-07-08", "fr_FR"},
    {"D_DATE", true, "31.12.2024", "NULL", "<null>", "de_DE"},
    {"D_DATE", true, "2024-02-30", "NULL", "<null>"},
    {"D_DATE", false, "not a date", "", ""},
    {"D_TS", true, "2024-02-29 13:45:00", "=2024-02-29 13:45:00", "2024-02-29 13:45:00"},
    {"D_TS", true, "12/31/2024", "=2024-12-31 00:00:00", "2024-12-31 00:00:00"},
    {"D_TS", true, "", "NULL", "<null>"},
    {"T_TEXT", true, "O'Brien Åsa", "=O'Brien Åsa", "O'Brien Åsa"},
    {"T_TEXT", false, "", "=", ""},
    {"T_TEXT", true, "<Null>", "NULL", "<null>"},
    {"T_TEXT", false, "<Null>", "", ""},
    {"T_TEXT", true, "x'); DROP TABLE t; --", "=x'); DROP TABLE t; --", "x'); DROP TABLE t; --"},
};

class ParcelUpdateValuesTest : public ::testing::TestWithParam<TestDatabases::Kind>,
                               protected BareProgramState {
protected:
    void SetUp() override
    {
        // Comes before the connection is opened, so that a run without a PostgreSQL server doesn't
        // get that far.
        if (GetParam() == TestDatabases::Kind::Postgres)
            SKIP_WITHOUT_TEST_PG();
        connection = OpenProject(databases, GetParam());
        // A fatal failure in SetUp keeps googletest from running the test body, which would
        // otherwise work on a connection that isn't there.
        ASSERT_FALSE(connection.isEmpty());
        QStringList columns{"\"ID\" INTEGER PRIMARY KEY"};
        for (const Column &c : kColumns)
            columns << QString("\"%1\" %2").arg(c.name, c.sqlType);
        exec("CREATE TABLE \"T\" (" + columns.join(", ") + ")");
        // The starting values differ from every value the cases expect to be stored, so the first
        // update of a column can't pass by leaving the old value in place.
        exec("INSERT INTO \"T\" (\"ID\", \"N_DEC\", \"N_INT\", \"D_DATE\", \"D_TS\", \"T_TEXT\") VALUES "
             "(1, 1.5, 7, '2000-01-02', '2000-01-02 03:04:05', 'old')");
    }
    // The default locale belongs to the whole process, and the cases change it; without the reset,
    // later tests would run in the last one set.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    void exec(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(connection));
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
    }

    // Builds the definition from the column's row in kColumns. A name not found there gives a
    // field without column name or kind, so a new case needs its column in the table first.
    static FieldDefinition fieldOf(const char *name, bool allowsNull)
    {
        FieldDefinition field;
        for (const Column &c : kColumns)
            if (QString(c.name) == name) {
                field.setColumnName(c.name);
                field.setDataKind(c.kind);
                field.setAdoType(c.adoType);
                field.setPrecision(c.precision);
                field.setScale(c.scale);
                field.setLength(40);
            }
        field.setAllowsNull(allowsNull);
        // The order in which slashed dates are read: "7/8/2022" is July 8, also under en_GB, where
        // the day would come first.
        field.Format().setDateFormat("MM/dd/yyyy");
        return field;
    }

    // The column's value as text, in one form for both databases.
    QString stored(const char *name)
    {
        QSqlQuery q(QSqlDatabase::database(connection));
        // EXPECT rather than ASSERT, because googletest's fatal assertions can't be used in a
        // function that returns a value. After a failed query the value is invalid and comes back
        // as "<null>", with the failure already recorded.
        EXPECT_TRUE(q.exec(QString("SELECT \"%1\" FROM \"T\" WHERE \"ID\"=1").arg(name)));
        EXPECT_TRUE(q.next());
        const QVariant v = q.value(0);
        if (v.isNull())
            return "<null>";
        // Drivers may hand over a date as a typed value or as plain text. Typed ones are formatted
        // here; text falls through to the last line unchanged.
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().toString("yyyy-MM-dd HH:mm:ss");
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString("yyyy-MM-dd");
        bool number = false;
        const double d = v.toDouble(&number);
        // Fifteen significant digits cover the ten of N_DEC and drop trailing zeros, so 12.500 and
        // 12.5 both read "12.5". Neither conversion follows the default locale, so the result is
        // the same under de_DE.
        if (number && QString(name).startsWith("N_"))
            return QString::number(d, 'g', 15);
        return v.toString();
    }

    TestDatabases databases;
    QString connection;
};

TEST_P(ParcelUpdateValuesTest, ShownTextsBecomeTypedBoundAssignments)
{
    ProjectSql sql(state);
    for (const Case &c : kCases) {
        SCOPED_TRACE(QString("%1 %2 \"%3\" (%4)")
                         .arg(c.column, c.allowsNull ? "null" : "not null", c.input, c.locale)
                         .toStdString());
        // Must precede the conversion, which is what the locale could influence.
        QLocale::setDefault(QLocale(c.locale));
        const FieldDefinition field = fieldOf(c.column, c.allowsNull);
        // Only for the failure message: the record isn't reset between cases, so this is what an
        // earlier case left.
        const QString before = stored(c.column);
        QString setList;
        QVariantList values;
        ParcelUpdateValues::BuildSqlUpdateFieldsList(state, field, c.input, setList, values);
        const QString assignment = c.assignment;
        // Only "" means no assignment. The empty text in a column without NULL is written "=",
        // which goes on to the bound branch and compares with an empty value.
        if (assignment.isEmpty()) {
            EXPECT_TRUE(setList.isEmpty()) << setList.toStdString();
            // With an empty list there is nothing to put after SET, so no statement is run.
            continue;
        }
        const QString quoted = "," + sql.Quoted(c.column) + "=";
        if (assignment == "NULL") {
            // NULL stands in the statement itself and takes no bound value; a leftover value would
            // have no placeholder to match.
            EXPECT_EQ(setList, quoted + "NULL");
            EXPECT_TRUE(values.isEmpty());
        } else {
            // Typed and bound: the statement holds a placeholder only.
            EXPECT_EQ(setList, quoted + "?");
            // Fatal, since the next line reads the first element.
            ASSERT_EQ(values.size(), 1);
            EXPECT_EQ(state.sqlDialect->VariantToText(values[0]), assignment.mid(1));
        }
        QSqlQuery update(sql.Database());
        // Each assignment begins with a comma, and mid(1) drops the first: ",\"N_DEC\"=?" becomes
        // "\"N_DEC\"=?" after SET. Execute reports failure by throwing, hence the check for
        // exceptions.
        ASSERT_NO_THROW(sql.Execute(update,
                                    sql.Convert("UPDATE " + sql.Quoted("T") + " SET " + setList.mid(1) +
                                                " WHERE " + sql.Quoted("ID") + "=1"),
                                    values));
        EXPECT_EQ(stored(c.column), QString(c.stored)) << "was " << before.toStdString();
    }
}

TEST_P(ParcelUpdateValuesTest, AssignmentsKeepTheirOrderAndAFieldWithoutAKindAddsNothing)
{
    QString setList;
    QVariantList values;
    // All three calls share one list and one set of values, as in an update of several fields.
    // Each appends: the first a placeholder and the number 1, the second NULL without a value, the
    // third nothing. One placeholder then matches one value.
    ParcelUpdateValues::BuildSqlUpdateFieldsList(state, fieldOf("N_INT", false), "1", setList, values);
    ParcelUpdateValues::BuildSqlUpdateFieldsList(state, fieldOf("N_DEC", true), "", setList, values);
    FieldDefinition other = fieldOf("T_TEXT", true);
    other.setDataKind(FieldDefinition::Unknown);
    ParcelUpdateValues::BuildSqlUpdateFieldsList(state, other, "anything", setList, values);
    ProjectSql sql(state);
    EXPECT_EQ(setList, "," + sql.Quoted("N_INT") + "=?," + sql.Quoted("N_DEC") + "=NULL");
    EXPECT_EQ(values, QVariantList{QVariant(qlonglong(1))});
}

TEST_P(ParcelUpdateValuesTest, ModificationDateLiteralFollowsTheModDateField)
{
    state.parcelFields = std::make_shared<FieldDefinitions>();
    auto mod = std::make_shared<FieldDefinition>();
    // The modification date field is found by its column name, so it has to carry the name the
    // state holds.
    mod->setColumnName(state.colModDate);
    mod->setDataKind(FieldDefinition::Text);
    mod->Format().setDateFormat("yyyy-MM-dd");
    state.parcelFields->Add(mod);
    EXPECT_EQ(ParcelUpdateValues::GetModDateSqlValue(state),
              "'" + QDate::currentDate().toString("yyyy-MM-dd") + "'");
    // The list shares this definition by pointer, so changing the kind here changes what the next
    // call sees.
    mod->setDataKind(FieldDefinition::DateTime);
    const QString literal = ParcelUpdateValues::GetModDateSqlValue(state);
    // The space after the date shows that a time follows. Only part of the literal is compared, as
    // the time is that of the call.
    EXPECT_TRUE(literal.contains(QDate::currentDate().toString("yyyy-MM-dd") + " ")) << literal.toStdString();
    // The literal is one the database takes.
    QSqlQuery q(QSqlDatabase::database(connection));
    EXPECT_TRUE(q.exec("UPDATE \"T\" SET \"D_TS\"=" + literal + " WHERE \"ID\"=1"))
        << q.lastError().text().toStdString();
}

// Runs each test once per database. The generator's text becomes part of the test name, so it must
// be unique and limited to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Databases, ParcelUpdateValuesTest,
                         ::testing::Values(TestDatabases::Kind::Sqlite, TestDatabases::Kind::Postgres),
                         [](const auto &info) { return std::string(TestDatabases::KindName(info.param)); });

} // namespace
