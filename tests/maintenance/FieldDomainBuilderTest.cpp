/*
 * Checks how BuildFieldDomains fills a field's list of choices from a Null entry, an inline list
 * and a lookup column, and what stays when one of these fails. domainOf builds a field, has its
 * domain built and returns the entries as text, so the tests compare plain lists in order. The
 * first fixture works on a small SQLite table made for it, with a scripted prompter that catches
 * the error reports. The second runs on the sample's parcel table in SQLite and PostgreSQL and
 * holds the lookup against a plain SELECT DISTINCT. It also watches the statements sent, since the
 * way the values are read differs by database and column.
 */
#include "platform/fields/FieldDefinition.h"
#include "BareProgramState.h"
#include "ScriptedPrompter.h"
#include "SampleStateFixture.h"
#include "TestDatabases.h"
#include "maintenance/FieldDomainBuilder.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// The field's domain as "value=text" entries.
QStringList domainOf(ProgramState &state, const QString &column, bool allowsNull, const QString &valueList,
                     const QString &lookupTable, const QString &lookupColumn, int controlKind)
{
    FieldDefinition field;
    field.setColumnName(column);
    field.setAllowsNull(allowsNull);
    field.Format().setControlKind(controlKind);
    field.Format().setValueList(valueList);
    field.Format().setLookupTable(lookupTable);
    field.Format().setLookupColumn(lookupColumn);
    FieldDomainBuilder::BuildFieldDomains(state, field);
    QStringList out;
    for (const auto &v : field.DomainValues())
        out << v.Value() + "=" + v.DisplayText();
    return out;
}

// Takes state and prompter from BareProgramState and gives them a project with one lookup table,
// Zones.
class FieldDomainBuilderTest : public ::testing::Test, protected BareProgramState {
protected:
    void SetUp() override
    {
        // The name of the opened connection comes back; an empty one means the project did not
        // open, and the table could not be made.
        connection = OpenProject(databases, TestDatabases::Kind::Sqlite);
        ASSERT_FALSE(connection.isEmpty());
        QSqlQuery q(QSqlDatabase::database(connection));
        ASSERT_TRUE(q.exec("CREATE TABLE Zones (Code VARCHAR(10))"));
        // Out of order, with a double, a Null and an empty text: as a lookup this must come out as
        // A0, C2, R1.
        ASSERT_TRUE(q.exec("INSERT INTO Zones VALUES ('R1'), ('C2'), (NULL), (''), ('R1'), ('A0')"));
    }

    QStringList domain(const QString &column, bool allowsNull, const QString &valueList,
                       const QString &lookupTable = QString(), const QString &lookupColumn = QString(),
                       int controlKind = FieldFormat::ControlValueList)
    {
        return domainOf(state, column, allowsNull, valueList, lookupTable, lookupColumn, controlKind);
    }

    TestDatabases databases;
    QString connection;
};

} // namespace

// The order is the Null entry, the inline list, then the lookup values. A plain column's list is
// trimmed and loses its blanks, so " a , ,b " gives a and b; a blank table name means no lookup.
TEST_F(FieldDomainBuilderTest, NullEntryInlineListAndLookupAddUpInOrder)
{
    struct Case {
        QString column;
        bool allowsNull;
        QString valueList, table, lookupColumn;
        QStringList expected;
    };
    // The two parcel type columns read the list as pairs of text and value: "Standard,3" gives
    // value 3 shown as Standard. Pairs are not trimmed, and one with an empty value is dropped.
    // ESRIPARCELTYPE with a lookup table gets no Null entry although the field allows Null.
    const Case cases[] = {
        {"ZONE", true, "", "", "", {"<Null>=<Null>"}},
        {"ZONE", false, "", "", "", {}},
        {"ZONE", false, " a , ,b ", "", "", {"a=a", "b=b"}},
        {"ZONE", true, "x", "Zones", "Code", {"<Null>=<Null>", "x=x", "A0=A0", "C2=C2", "R1=R1"}},
        {"ZONE", false, "R1", " ", "Code", {"R1=R1"}},
        {"PARCELTYPE", false, "Standard,3,Common,1", "", "", {"3=Standard", "1=Common"}},
        {"PARCELTYPE", false, "Standard,,Common,1", "", "", {"1=Common"}},
        {"PARCELTYPE", false, " Standard, 3", "", "", {" 3= Standard"}},
        {"ESRIPARCELTYPE", true, "", "Zones", "Code", {"A0=A0", "C2=C2", "R1=R1"}},
        {"ESRIPARCELTYPE", true, "Lot,1", "", "", {"<Null>=<Null>", "1=Lot"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(domain(c.column, c.allowsNull, c.valueList, c.table, c.lookupColumn), c.expected)
            << c.column.toStdString() << " / " << c.valueList.toStdString();
    }
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(FieldDomainBuilderTest, OnlyValueListFieldsGetADomain)
{
    // A Null entry, a list and a lookup are all on offer, so nothing but the kind of control can
    // leave the domain empty.
    EXPECT_TRUE(domain("ZONE", true, "a,b", "Zones", "Code", FieldFormat::ControlText).isEmpty());
    EXPECT_TRUE(domain("ZONE", true, "a,b", "Zones", "Code", FieldFormat::ControlNumber).isEmpty());
}

TEST_F(FieldDomainBuilderTest, FailuresAreReportedAndKeepWhatWasAdded)
{
    // Three parts make one pair and a text without its value. The Null entry and the first pair
    // stay, the rest is reported, and the Zones values are not added.
    EXPECT_EQ(domain("PARCELTYPE", true, "Standard,3,Common", "Zones", "Code"),
              (QStringList{"<Null>=<Null>", "3=Standard"}));
    ASSERT_EQ(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).size(), 1);
    const QString pairs = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).first();
    EXPECT_TRUE(pairs.contains("An error occurred in the Sub, frmStart.BuildFieldDomains, of"))
        << pairs.toStdString();
    EXPECT_FALSE(pairs.contains("Last Query")) << "the lookup table was not read";

    // Clears the first report, so that the count of one below is the second failure's own.
    prompter.clear();
    EXPECT_EQ(domain("ZONE", false, "a", "NoSuchTable", "Code"), QStringList{"a=a"});
    ASSERT_EQ(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).size(), 1);
    const QString lookup = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).first();
    EXPECT_TRUE(lookup.contains("Last Query: SELECT DISTINCT")) << lookup.toStdString();
    EXPECT_TRUE(lookup.contains("NoSuchTable")) << lookup.toStdString();
}

namespace {

// A lookup column of the sample's parcel table, on each database: the values
// are those of SELECT DISTINCT, in its order, however they are read.
class LookupValuesTest : public SampleBackendFixture {
protected:
    void SetUpSample() override
    {
        QSqlQuery q(sample->Database());
        const QString parcels = '"' + sample->Table("PARCELS").replace(".", "\".\"") + '"';
        // Picked to strain order and distinctness: upper and lower case, doubles, an empty text, a
        // letter beyond ASCII, a leading space and an apostrophe.
        const QStringList names{"b", "B", "a b", "A", "", "\xC3\xA4", "z", "b", " lead", "x'y", "a", "A"};
        for (int i = 0; i < names.size(); ++i) {
            ASSERT_TRUE(q.prepare("INSERT INTO " + parcels +
                                  " (\"PIN\", \"SUBNAME\", \"LEGAL\", \"PARENTID\") VALUES (?, ?, ?, ?)"));
            q.addBindValue(QString("LV-%1").arg(i));
            q.addBindValue(names.at(i));
            // LEGAL gets the same texts three places on, wrapping at the end: row 0 takes "A" and
            // row 9 takes "b".
            q.addBindValue(names.at((i + 3) % names.size()));
            // Every fourth row, from row 0, has no parent; the others count down from 999, so they
            // are stored against their sorted order.
            q.addBindValue(i % 4 == 0 ? QVariant() : QVariant(qlonglong(1000 - i)));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        ASSERT_TRUE(q.exec("INSERT INTO " + parcels + " (\"PIN\") VALUES ('LV-NULL')"));
    }

    // The values as the plain statement gives them.
    QStringList distinctValues(const QString &column)
    {
        // The expected order is asked of the database itself, because how it sorts case and
        // accents depends on its collation. Nulls and empty texts are left out, as a lookup leaves
        // them out.
        const ProjectSql sql(state);
        QSqlQuery q = sql.Select("SELECT DISTINCT " + sql.Quoted(column) + " FROM " +
                                 sql.Quoted(state.tblParcels) + " ORDER BY " + sql.Quoted(column) + " ASC");
        QStringList out;
        while (q.next())
            if (const QString t = state.sqlDialect->VariantToText(q.value(0)); !t.isEmpty())
                out << t + "=" + t;
        return out;
    }

    QStringList lookup(const QString &column)
    {
        // With no Null entry and no inline list, the domain holds the lookup's values alone.
        return domainOf(state, column, false, QString(), state.tblParcels, column,
                        FieldFormat::ControlValueList);
    }
};

} // namespace

TEST_P(LookupValuesTest, GiveTheDistinctValuesInTheirOrder)
{
    // SUBNAME and PARENTID lead an index of their own; LEGAL has none.
    const struct {
        const char *column;
        bool seeks;
    } cases[] = {{"SUBNAME", true}, {"PARENTID", true}, {"LEGAL", false}};
    for (const auto &c : cases) {
        QStringList statements;
        ProjectSql::SetStatementHook([&statements](const QString &sql) { statements << sql; });
        const QStringList values = lookup(c.column);
        // Cleared before distinctValues sends its own statement, so the last one recorded is the
        // lookup's, and before the list the hook refers to goes out of scope.
        ProjectSql::SetStatementHook(nullptr);
        EXPECT_EQ(values, distinctValues(c.column)) << c.column;
        // Two empty lists would be equal too; this makes sure there was something to compare.
        EXPECT_GE(values.size(), 3) << c.column;
        // A recursive query is expected only on PostgreSQL and for a column that leads an index;
        // elsewhere the lookup must use another statement.
        const bool seeks = GetParam() == SampleBackend::PostgreSQL && c.seeks;
        ASSERT_FALSE(statements.isEmpty());
        EXPECT_EQ(statements.last().startsWith("WITH RECURSIVE"), seeks) << statements.last().toStdString();
    }
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, LookupValuesTest,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return std::string(info.param == SampleBackend::SQLite ? "SQLite"
                                                                                    : "PostgreSQL");
                         });
