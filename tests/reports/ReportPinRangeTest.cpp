// The report statements' PIN range and the report builder's segment lists,
// against the sample on each database: the range gives the same rows as the
// chosen segments' pieces, and a list's seek the same values as a plain
// DISTINCT, with PINs that hold "%", "_" and letters of either case.
#include "SampleStateFixture.h"

#include "base/sql/ProjectSql.h"
#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"
#include "reports/ReportQueryBuilder.h"
#include "reports/ReportRequest.h"
#include "reports/ReportSegmentValues.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

// Adds parcels of its own to the sample on each backend, then reads them through crossReference(),
// which builds one report statement in either of two ways so that the tests can compare the rows.
class ReportPinRangeTest : public SampleBackendFixture {
protected:
    void SetUp() override
    {
        SampleBackendFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it is
        // asked for here before sample is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Quotes each part of a name with a schema: a.PARCELS becomes "a"."PARCELS", while a name
        // without a dot only gets the outer quotes.
        const QString parcels = '"' + sample->Table("PARCELS").replace('.', "\".\"") + '"';
        QSqlQuery q(sample->Database());
        // The pairs differ just where a careless comparison would not: "0a" and "0A" by case, "0_"
        // and "0%" by characters that LIKE takes as wildcards. Each PIN has 13 characters.
        for (const char *pin : {"0a04001001000", "0A04001001000", "0a04002001000", "0_04001001000",
                                "0%04001001000", "0%14001001000", "01_4001001000", "0104001%01000"})
            ASSERT_TRUE(
                q.exec(QString("INSERT INTO %1 (\"PIN\", \"ACTIVE\") VALUES ('%2', 'Y')").arg(parcels, pin)));
    }

    // The cross reference of the chosen values, its rows as read.
    QStringList crossReference(const QStringList &chosen, bool range)
    {
        const PinGlyph &format = state.pinGlyphs->Item("Database");
        ReportQueryBuilder::Input in;
        in.reportName = "export";
        in.pin = state.colPin;
        in.old = state.colOldPin;
        in.status = state.colStatus;
        in.active = state.colActive;
        in.table = state.tblParcels;
        in.oldPattern = "(Any)";
        // Fields are counted from 1 and chosen from 0. value() gives an empty string past the end
        // of chosen, so a short list such as {"01"} leaves the later segments unchosen.
        for (int k = 1; k <= format.Fields().Count(); ++k) {
            const GlyphField &f = format.Fields().Item(k);
            in.segments << ReportQueryBuilder::Segment{f.Name(), f.StartPosition(), f.DatabaseOffset(),
                                                       f.DatabaseLength()};
            in.chosen << chosen.value(k - 1);
        }
        ReportRequest::Prepare(state, in);
        // Read before pinRange may be cleared below, so that both ways look for the same text in
        // the statement.
        const QString atOrAbove = in.pinRange.atOrAbove + "?";
        if (!range)
            in.pinRange = {};
        // With pinRange emptied, Build falls back to one condition for each chosen segment.
        const auto out = ReportQueryBuilder::Build(in);
        // The range must appear when asked for and be absent otherwise; without this check the
        // caller could be comparing a statement with itself.
        EXPECT_EQ(out.sql.contains(atOrAbove), range && chosen.value(0) != "") << out.sql.toStdString();
        const ProjectSql sql(state);
        QSqlQuery rows = sql.Select(sql.Convert(out.sql), out.values);
        QStringList read;
        while (rows.next())
            read << rows.value(0).toString();
        return read;
    }
};

TEST_P(ReportPinRangeTest, ThePinRangeGivesTheRowsOfTheSegmentPieces)
{
    // The choices go from one segment to three, and include wildcard characters in the first
    // segment ("0%") and in the second ("_4").
    for (const QStringList &chosen :
         {QStringList{"01"}, QStringList{"01", "04"}, QStringList{"01", "04", "001"}, QStringList{"0a"},
          QStringList{"0A", "04"}, QStringList{"0_"}, QStringList{"0%"}, QStringList{"0%", "04"},
          QStringList{"01", "_4"}, QStringList{"99"}}) {
        // The lists are compared whole, so the order of the rows must agree as well as their
        // number.
        const QStringList pieces = crossReference(chosen, false);
        EXPECT_EQ(crossReference(chosen, true), pieces) << chosen.join('/').toStdString();
    }
    // Letters keep their case: "0a" is not "0A".
    EXPECT_EQ(crossReference({"0a"}, true).size(), 2);
    // The two are 0%04001001000 and 0%14001001000. Taken as a wildcard, "%" would also let in PINs
    // such as 0a04001001000.
    EXPECT_EQ(crossReference({"0%"}, true).size(), 2);
}

// Compares each list with a DISTINCT query written out here, which shares no statement text with
// ReportSegmentValues.
TEST_P(ReportPinRangeTest, ASegmentListOffersTheValuesUnderTheChoicesAbove)
{
    const ReportSegmentValues lists(state);
    const PinGlyph &format = state.pinGlyphs->Item("Database");
    const ProjectSql sql(state);
    for (const QStringList &chosen :
         {QStringList{}, QStringList{"01"}, QStringList{"01", "04"}, QStringList{"0a"}, QStringList{"0%"},
          QStringList{"0_"}, QStringList{"99"}}) {
        // With k segments chosen, the list offered is that of the next one, Item(k + 1) when
        // counted from 1.
        const int k = int(chosen.size());
        const GlyphField &field = format.Fields().Item(k + 1);
        // Only PINs of the format's full length count towards the expected values.
        QString where = "LENGTH(" + sql.Quoted(state.colPin) + ") = " + QString::number(format.Length());
        QVariantList values;
        int at = 1;
        // Each choice is compared at the place where the one before it ended: {"01", "04"} gives
        // SUBSTR(PIN,1,2) and SUBSTR(PIN,3,2), and leaves at on 5.
        for (int j = 0; j < k; ++j) {
            where += QString(" AND SUBSTR(%1,%2,%3) = ?")
                         .arg(sql.Quoted(state.colPin))
                         .arg(at)
                         .arg(chosen[j].size());
            values << chosen[j];
            at += int(chosen[j].size());
        }
        QSqlQuery plain = sql.Select(QString("SELECT DISTINCT SUBSTR(%1,%2,%3) FROM %4 WHERE %5")
                                         .arg(sql.Quoted(state.colPin))
                                         .arg(field.DatabaseStart())
                                         .arg(field.DatabaseLength())
                                         .arg(sql.Quoted(state.tblParcels), where),
                                     values);
        QStringList expected;
        while (plain.next())
            expected << plain.value(0).toString();
        // Sorted here and not by the database, whose collation may place letters of either case
        // differently; QString compares by character code.
        std::sort(expected.begin(), expected.end());
        const ReportSegmentValues::Statement statement = lists.For(k, chosen);
        // Equal values alone would not show how they were found, so the form of the statement is
        // checked too.
        EXPECT_TRUE(statement.sql.startsWith("WITH RECURSIVE")) << statement.sql.toStdString();
        // In the order of the characters' codes, as the PIN index holds them.
        EXPECT_EQ(lists.Values(k, chosen), expected) << chosen.join('/').toStdString();
    }
}

// Runs every test of the suite once for each backend.
INSTANTIATE_TEST_SUITE_P(Backends, ReportPinRangeTest,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL));

} // namespace
