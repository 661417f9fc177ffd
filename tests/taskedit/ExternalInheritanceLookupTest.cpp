// Looking outside inheritance sources up: a second SQLite file reached
// through a data-link file, and the same through an ODBC data source.

#include "BareProgramState.h"
#include "ScriptedPrompter.h"
#include "DataLinkFile.h"
#include "TestDatabases.h"
#include "base/state/ProgramState.h"
#include "taskedit/parcels/ExternalInheritanceLookup.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using Outcome = ExternalInheritanceLookup::Outcome;
using Map = clsExtInheritance::FieldMap;

// The two routes to the same kind of SQLite data. Every TEST_P below runs once for each.
enum class Reach { DataLinkFile, DataSourceName };

// SetUp builds the OWNERS table and points source at it, and each test then alters only the fields
// it is about. Both routes must give the same outcomes, so a test branches on the parameter only
// where the source's address has to differ.
class ExternalInheritanceLookupTest : public ::testing::TestWithParam<Reach>, protected BareProgramState {
protected:
    void SetUp() override
    {
        const bool odbc = GetParam() == Reach::DataSourceName;
        auto project = odbc ? dbs.OdbcSqliteProject() : dbs.SqliteProject();
        const QString name = project->Connection();
        ASSERT_FALSE(name.isEmpty()) << project->LastError().toStdString();
        {
            // The connection is already open under this name, and false keeps Qt from opening it
            // again. The inner block destroys the query before the connection is closed below.
            QSqlQuery q(QSqlDatabase::database(name, false));
            // The rows differ on purpose. The first holds 12 as a number and as text, the second
            // has a quote in its key and two nulls, and the third is a row that a widened
            // condition could wrongly return.
            for (const char *sql :
                 {"CREATE TABLE OWNERS (PARCEL_NO INTEGER, APN VARCHAR(20), OWNNAME VARCHAR(50), "
                  "SITEADDR VARCHAR(50), ASSESSED DOUBLE)",
                  "INSERT INTO OWNERS VALUES (12, '12', 'Ada Moss', '1 Elm St', 1500.5)",
                  "INSERT INTO OWNERS VALUES (7, 'O''Brien', 'Kit Lane', NULL, NULL)",
                  "INSERT INTO OWNERS VALUES (99, 'x', 'Other Owner', '2 Oak Rd', 0)"})
                ASSERT_TRUE(q.exec(sql)) << sql;
        }
        // Closed before any lookup, so the lookup has to reach the data through the source's own
        // settings and not through the connection that created it.
        project->CloseConnection();
        if (odbc) {
            source.setODBCType("DSN");
            source.setODBCSource(project->DataSource());
        } else {
            source.setODBCType("UDL");
            source.setODBCSource(writeDataLink("owners.udl", project->DataSource()));
        }
        source.setTableName("OWNERS");
        source.setMasterField("PIN");
        source.setRelatedField("PARCEL_NO");
        source.setMappedFields({{"OWNER", "OWNNAME"}, {"ADDR", "SITEADDR"}});
    }

    QString writeDataLink(const QString &fileName, const QString &connectionSource)
    {
        return WriteDataLink(dbs.Folder(), fileName, connectionSource);
    }

    // Uses a new lookup for each call but the test's current source, so changes made to source
    // beforehand take effect.
    ExternalInheritanceLookup::Result lookUp(const QString &masterValue)
    {
        return ExternalInheritanceLookup(state).MasterRecord(source, masterValue);
    }

    QStringList errors() const { return prompter.textsOf(ScriptedPrompter::Kind::ErrorReport); }

    TestDatabases dbs;
    clsExtInheritance source;
};

// The master value arrives as text while PARCEL_NO is an INTEGER column, so it has to be turned
// into a number for the comparison. The result is keyed by local name, not by the source's column
// name.
TEST_P(ExternalInheritanceLookupTest, ANumericRelatedColumnFindsTheRowByNumber)
{
    const auto result = lookUp("12");
    EXPECT_EQ(result.outcome, Outcome::Found);
    EXPECT_EQ(result.values, (Map{{"OWNER", "Ada Moss"}, {"ADDR", "1 Elm St"}}));
    EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();
}

// Here "12" is compared as text with APN. Values come back as text too: the double 1500.5 as
// "1500.5" and a null as an empty string, with its key still in the map.
TEST_P(ExternalInheritanceLookupTest, ATextRelatedColumnFindsTheTextAndNullsBecomeEmptyText)
{
    source.setRelatedField("APN");
    source.setMappedFields({{"OWNER", "OWNNAME"}, {"ADDR", "SITEADDR"}, {"VALUE", "ASSESSED"}});
    struct Case {
        QString master;
        Map values;
    };
    const Case cases[] = {
        {"12", {{"OWNER", "Ada Moss"}, {"ADDR", "1 Elm St"}, {"VALUE", "1500.5"}}},
        {"O'Brien", {{"OWNER", "Kit Lane"}, {"ADDR", ""}, {"VALUE", ""}}},
    };
    for (const Case &c : cases) {
        const auto result = lookUp(c.master);
        EXPECT_EQ(result.outcome, Outcome::Found) << c.master.toStdString();
        EXPECT_EQ(result.values, c.values) << c.master.toStdString();
    }
    EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();
}

// Pasted into the statement, the first value would make the condition true for every row. Bound as
// a value it is just an APN that no row has, hence NoRow and no error. With the numeric column the
// text fails conversion, which is reported as a type mismatch.
TEST_P(ExternalInheritanceLookupTest, AMasterValueCannotChangeTheStatement)
{
    source.setRelatedField("APN");
    EXPECT_EQ(lookUp("x' OR '1'='1").outcome, Outcome::NoRow);
    EXPECT_TRUE(errors().isEmpty());

    // A numeric related column takes numbers only.
    source.setRelatedField("PARCEL_NO");
    ExternalInheritanceLookup lookup(state);
    const auto result = lookup.MasterRecord(source, "12 OR 1=1");
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_TRUE(result.values.isEmpty());
    ASSERT_EQ(errors().size(), 1);
    // The statement shown is the one the error carries, with "?" for the master value.
    const QString shown = errors().first();
    EXPECT_TRUE(shown.startsWith("Error: 13 Type mismatch occurred in Marrowby Administrator 4.2 "
                                 "frmStart.GetExternalInheritanceValues.\r\nLast Query: SELECT "))
        << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("WHERE \"PARCEL_NO\" = ?")) << shown.toStdString();
}

// These outcomes are kept apart although none reports an error: NotAsked when the master value or
// master field is empty, NoRow when the query ran and matched nothing, Unreachable when the source
// could not be opened.
TEST_P(ExternalInheritanceLookupTest, NothingToAskNoRowAndAnUnreachableSourceEndSilently)
{
    EXPECT_EQ(lookUp("").outcome, Outcome::NotAsked);
    EXPECT_EQ(lookUp("404").outcome, Outcome::NoRow);

    clsExtInheritance withoutMaster = source;
    withoutMaster.setMasterField("");
    EXPECT_EQ(ExternalInheritanceLookup(state).MasterRecord(withoutMaster, "12").outcome, Outcome::NotAsked);

    // Each route needs its own kind of missing source: an unknown data source name, or a data-link
    // file that exists but names a database file that does not.
    clsExtInheritance missing = source;
    if (GetParam() == Reach::DataSourceName)
        missing.setODBCSource("NoSuchMarrowbySource");
    else
        missing.setODBCSource(writeDataLink("gone.udl", "sqlite:" + dbs.Folder() + "/gone.sqlite"));
    EXPECT_EQ(ExternalInheritanceLookup(state).MasterRecord(missing, "12").outcome, Outcome::Unreachable);

    // The source type is matched in exact letter case. The data source name run shows it best,
    // since there the same source opens when the type is written "DSN".
    clsExtInheritance otherKind = source;
    otherKind.setODBCType("dsn");
    EXPECT_EQ(ExternalInheritanceLookup(state).MasterRecord(otherKind, "12").outcome, Outcome::Unreachable);
    EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();
}

// The source opens in each case, so the outcome is Failed and not Unreachable, and exactly one
// error is reported with the statement that was tried.
TEST_P(ExternalInheritanceLookupTest, AStatementTheSourceRejectsIsReportedWithTheQuery)
{
    struct Case {
        Map map;
        QString table;
    };
    const Case cases[] = {
        {{}, "OWNERS"}, // no mapped column: "SELECT  FROM"
        {{{"OWNER", "NOSUCHCOLUMN"}}, "OWNERS"},
        {{{"OWNER", "OWNNAME"}}, "NOSUCHTABLE"},
    };
    for (const Case &c : cases) {
        // Error reports pile up in the prompter, and without clearing them the count of one would
        // fail from the second case on.
        prompter.clear();
        source.setMappedFields(c.map);
        source.setTableName(c.table);
        ExternalInheritanceLookup lookup(state);
        const auto result = lookup.MasterRecord(source, "12");
        EXPECT_EQ(result.outcome, Outcome::Failed) << c.table.toStdString();
        ASSERT_EQ(errors().size(), 1) << c.table.toStdString();
        EXPECT_TRUE(errors().first().startsWith("Error: ")) << errors().first().toStdString();
        EXPECT_TRUE(
            errors().first().contains(" occurred in Marrowby Administrator 4.2 "
                                      "frmStart.GetExternalInheritanceValues.\r\nLast Query: SELECT "))
            << errors().first().toStdString();
    }
}

// A user name of spaces counts as no login, and the password set beside it does not stop the
// source from opening.
TEST_P(ExternalInheritanceLookupTest, ABlankLoginOpensTheSourceWithoutOne)
{
    source.setODBCUsername("   ");
    source.setODBCPassword("unused");
    EXPECT_EQ(lookUp("7").outcome, Outcome::Found);
}

// The names replace the numeric suffixes of the test runs, so a failure shows which route it came
// from.
INSTANTIATE_TEST_SUITE_P(Reaches, ExternalInheritanceLookupTest,
                         ::testing::Values(Reach::DataLinkFile, Reach::DataSourceName), [](const auto &info) {
                             return std::string(info.param == Reach::DataLinkFile ? "DataLinkFile"
                                                                                  : "DataSourceName");
                         });

// Surrounding spaces are ignored, a whole number is read as a 64-bit integer and a decimal as a
// double. "inf" and "nan" need their own refusal because Qt's text-to-double conversion accepts
// them.
TEST(ExternalInheritanceNumberTest, ReadsWholeNumbersAndDecimalsOnly)
{
    QVariant v;
    EXPECT_TRUE(ExternalInheritanceLookup::ReadNumber(" 12 ", v));
    EXPECT_EQ(v, QVariant(qlonglong(12)));
    EXPECT_TRUE(ExternalInheritanceLookup::ReadNumber("-3.25", v));
    EXPECT_EQ(v, QVariant(-3.25));
    for (const char *text : {"", "12a", "1,5", "12 OR 1=1", "inf", "nan"})
        EXPECT_FALSE(ExternalInheritanceLookup::ReadNumber(text, v)) << text;
}

} // namespace
