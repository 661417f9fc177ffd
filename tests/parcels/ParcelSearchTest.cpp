// The parcel search on the sample project: matches by one field in the whole
// county or under a folder; values that do not fit their field get a clear
// answer and never reach the database as broken statements.

#include "SampleStateTest.h"

#include "FieldDefinition.h"
#include "FieldDefinitions.h"
#include "SqlDialect.h"
#include "parcels/ParcelSearch.h"

#include <QSqlQuery>

namespace {

class ParcelSearchSample : public SampleStateTest {
protected:
    // The PINs the search hands to the grid; empty when it handed nothing.
    QStringList search(const QString &column, const QStringList &values, const QString &folder = QString())
    {
        QStringList pins;
        ParcelSearch finder(state, [&](QSqlQuery &rows, const QString &sql) {
            lastSql = sql;
            while (rows.next())
                pins << state.sqlDialect->PinToText(rows.value(state.colPin));
        });
        ParcelSearch::Request request;
        request.field = state.parcelFields->ItemByName(column).get();
        request.values = values;
        request.wholeCounty = folder.isEmpty();
        request.folderPrefix = folder;
        finder.Run(request);
        return pins;
    }

    QString lastSql;
};

} // namespace

TEST_P(ParcelSearchSample, FindsTextValuesExactlyOrByPatternInTheCountyOrAFolder)
{
    const QStringList exact = search("PIN", {"0104001001000", "", "0104001002000"});
    EXPECT_EQ(exact, (QStringList{"0104001001000", "0104001002000"}));
    EXPECT_EQ(state.lastParcelSearch, "PIN,0104001001000,0104001002000");

    const QStringList county = search("PIN", {"%001000"});
    const QStringList folder = search("PIN", {"%001000"}, "0104");
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_LT(folder.size(), county.size());
    for (const QString &pin : folder)
        EXPECT_TRUE(pin.startsWith("0104") && pin.endsWith("001000")) << qPrintable(pin);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_P(ParcelSearchSample, QuotesInATextValueAreSearchedAsText)
{
    QSqlQuery(sample->Database())
        .exec("UPDATE " + table("PARCELS") + " SET \"SUBNAME\"='O''Brien''s Addition' WHERE \"PIN\"='0104001001000'");
    EXPECT_EQ(search("SUBNAME", {"O'Brien's Addition"}), QStringList{"0104001001000"});
    EXPECT_EQ(search("SUBNAME", {"%'; DROP TABLE x; --%"}), QStringList{});
    EXPECT_EQ(prompter.texts(), QStringList{"No parcel records were found."});
}

TEST_P(ParcelSearchSample, ValuesThatDoNotFitTheirFieldGetAnAnswerAndNoStatement)
{
    struct Case {
        const char *column;
        QString value;
        QString message;
    };
    const Case cases[] = {
        {"TOTACRES", "12abc", "\"12abc\" is not a number. Acres can only be searched by numbers."},
        {"ID", "1 OR 1=1", "\"1 OR 1=1\" is not a number. Parcel ID can only be searched by numbers."},
        {"ACTDATE", "2020-01-01", "Active Date cannot be searched. Please choose a number or text field."},
    };
    for (const Case &c : cases) {
        prompter.clear();
        lastSql.clear();
        EXPECT_TRUE(search(c.column, {c.value}).isEmpty()) << c.column;
        EXPECT_EQ(prompter.texts(), QStringList{c.message}) << c.column;
        EXPECT_TRUE(lastSql.isEmpty());
    }
}

TEST_P(ParcelSearchSample, PercentInANumberIsDroppedAndNoMatchKeepsTheGrid)
{
    const long id = sample->ParcelId("0104001002000");
    EXPECT_EQ(search("ID", {QString::number(id) + "%"}), QStringList{"0104001002000"});
    EXPECT_TRUE(search("ID", {"999999"}).isEmpty());
    EXPECT_EQ(prompter.texts(), QStringList{"No parcel records were found."});
}

INSTANTIATE_TEST_SUITE_P(Backends, ParcelSearchSample,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL));
