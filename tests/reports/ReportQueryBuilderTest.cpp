/*
 * Checks, without a database, the statements, bound values and label texts that
 * ReportQueryBuilder::Build makes from an Input. The tests start from the same three-segment
 * input, change the fields they are about and compare the result as text, so spacing in the
 * expected SQL matters. Chosen values never appear in the statement: they come back in values, in
 * the order of the question marks. Unless pinRange is set, as in the last test, each chosen
 * segment becomes a SUBSTRING condition of its own.
 */
#include "reports/ReportQueryBuilder.h"

#include <gtest/gtest.h>

namespace {

// Three segments at stored positions 1, 3 and 5 (lengths 2, 2, 3), as in the
// cross-reference example of the report builder's help.
ReportQueryBuilder::Input threeSegments(const QString &report)
{
    ReportQueryBuilder::Input in;
    in.reportName = report;
    in.pin = "PIN";
    in.old = "OLD";
    in.status = "STATUS";
    in.active = "ACTIVE";
    in.table = "dbo.PARCELS";
    // Stands in for the database's quoting: dbo.PARCELS becomes "dbo"."PARCELS". The inner QString
    // is a copy, because replace() changes the string it is called on.
    in.quote = [](const QString &name) { return '"' + QString(name).replace('.', "\".\"") + '"'; };
    // Name, start, offset and length. The place read from the PIN is start plus offset, so a start
    // of 3 with an offset of 1 reads from 4.
    in.segments = {{"Township", 1, 0, 2}, {"Section", 3, 0, 2}, {"Block", 5, 0, 3}};
    // One entry for each segment, in the same order; an empty one means that nothing is chosen
    // there.
    in.chosen = {QString(), QString(), QString()};
    // This text switches the old number filter off, in letters of either case.
    in.oldPattern = "(Any)";
    in.county = "Sample County";
    in.stateCode = "OR";
    // The count reports take their segment from maxGranularity, and the cama report starts its
    // conditions at initialGranularity; both count segments from 1.
    in.maxGranularity = 3;
    in.initialGranularity = 1;
    return in;
}

} // namespace

TEST(ReportQueryBuilder, CrossReferenceBindsTheChosenValueAndThePattern)
{
    // Upper case here and lower case in the other tests: the report's name is matched in either.
    auto in = threeSegments("XREF");
    in.chosen[0] = "07";
    in.oldPattern = "12";
    const auto out = ReportQueryBuilder::Build(in);
    EXPECT_EQ(
        out.sql.toStdString(),
        "SELECT SUBSTRING(\"PIN\",1,2) + '-' + SUBSTRING(\"PIN\",3,2) + '-' + SUBSTRING(\"PIN\",5,3) As "
        "MRA_REPORTS_PIN, \"OLD\" As MRA_REPORTS_OLD FROM \"dbo\".\"PARCELS\" WHERE SUBSTRING(\"PIN\",1,2)=? "
        "AND \"OLD\" "
        "LIKE ? ORDER BY \"PIN\"");
    // The old number is matched by its beginning, so "12" is bound as "12%". The label text writes
    // the same filter with "*" in place of "%".
    EXPECT_EQ(out.values, (QVariantList{"07", "12%"}));
    EXPECT_EQ(out.replaceFields.toStdString(),
              "lblcounty|Sample County, OR|lblarea|Township 07\r\n[OLD] LIKE '12*'\r\n");
}

TEST(ReportQueryBuilder, NothingChosen)
{
    struct Case {
        const char *report;
        const char *where; // what the statement holds of a condition
    };
    // The first three reports have no condition of their own, so with nothing chosen they must
    // have no WHERE at all. The other two always keep theirs.
    for (const Case &c : {Case{"xref", ""}, Case{"export", ""}, Case{"camaxref", ""},
                          Case{"countmax", " WHERE \"ACTIVE\"='Y' GROUP BY"},
                          Case{"unlinked", " WHERE \"STATUS\" IS NULL AND \"ACTIVE\"='Y' ORDER BY"}}) {
        const auto out = ReportQueryBuilder::Build(threeSegments(c.report));
        EXPECT_TRUE(out.known) << c.report;
        EXPECT_TRUE(out.values.isEmpty()) << c.report;
        if (*c.where)
            EXPECT_TRUE(out.sql.contains(c.where)) << c.report << ": " << out.sql.toStdString();
        else
            EXPECT_FALSE(out.sql.contains("WHERE")) << c.report << ": " << out.sql.toStdString();
    }
    // An unknown name is told by the known flag and not by an exception.
    EXPECT_FALSE(ReportQueryBuilder::Build(threeSegments("somethingelse")).known);
}

TEST(ReportQueryBuilder, OldNumberFilter)
{
    EXPECT_FALSE(ReportQueryBuilder::OldFilterOn("(ANY)"));
    EXPECT_FALSE(ReportQueryBuilder::OldFilterOn("(any)"));
    // An emptied box filters on "%": parcels without an old number drop out.
    auto in = threeSegments("xref");
    // The pattern is the entered text plus "%", so an empty text leaves "%" alone. LIKE is not
    // true for NULL, which is why this differs from "(Any)".
    in.oldPattern = "";
    auto out = ReportQueryBuilder::Build(in);
    EXPECT_TRUE(out.sql.contains("WHERE \"OLD\" LIKE ?")) << out.sql.toStdString();
    EXPECT_EQ(out.values, QVariantList{"%"});
    EXPECT_TRUE(out.replaceFields.endsWith("[OLD] LIKE '*'\r\n"));
    // The export report: no labels, the filter alone after WHERE.
    in.reportName = "export";
    // The apostrophe needs no doubling, since the value is bound and not written into the
    // statement.
    in.oldPattern = "O'B";
    out = ReportQueryBuilder::Build(in);
    EXPECT_TRUE(out.replaceFields.isEmpty());
    EXPECT_EQ(out.values, QVariantList{"O'B%"});
    EXPECT_TRUE(out.sql.contains("FROM \"dbo\".\"PARCELS\" WHERE \"OLD\" LIKE ? ORDER BY"))
        << out.sql.toStdString();
}

TEST(ReportQueryBuilder, CountsGroupByTheirSegmentAndShareTheirTotal)
{
    auto in = threeSegments("countmax");
    in.chosen = {"01", "04", QString()};
    // The same input goes to both reports: countmax counts by segment 3 (Block, from 5), countmin
    // by the one above it (Section, from 3). The column keeps the alias MRA_REPORTS_BLOCK in both,
    // whatever the segment.
    const auto max = ReportQueryBuilder::Build(in);
    in.reportName = "countmin";
    const auto min = ReportQueryBuilder::Build(in);
    EXPECT_TRUE(max.sql.startsWith(
        "SELECT SUBSTRING(\"PIN\", 5,3) AS MRA_REPORTS_BLOCK, COUNT(SUBSTRING(\"PIN\", 5,3))"))
        << max.sql.toStdString();
    EXPECT_TRUE(min.sql.startsWith("SELECT SUBSTRING(\"PIN\", 3,2) AS MRA_REPORTS_BLOCK"))
        << min.sql.toStdString();
    // The total depends on the chosen segments and not on the one counted by, so the two reports
    // must agree on it.
    EXPECT_EQ(max.totalSql, min.totalSql);
    EXPECT_EQ(max.totalSql.toStdString(), "SELECT COUNT(*) FROM \"dbo\".\"PARCELS\" WHERE \"ACTIVE\"='Y' AND "
                                          "SUBSTRING(\"PIN\", 1,2) = ? AND SUBSTRING(\"PIN\", 3,2) = ?");
    EXPECT_EQ(max.totalValues, (QVariantList{"01", "04"}));
    EXPECT_EQ(max.replaceFields.toStdString(),
              "lblcounty|Sample County, OR|lblarea|Township 01\r\nSection 04\r\n");
    // The first segment has none above it.
    in.maxGranularity = 1;
    // The report is still countmin here, so the segment it looks for is the one before the first,
    // which does not exist.
    EXPECT_THROW(ReportQueryBuilder::Build(in), std::out_of_range);
}

TEST(ReportQueryBuilder, ParcelNumberExpression)
{
    // A later segment with an offset is joined without a dash; a segment
    // with no place in the entered number is left out of the cross-reference
    // but not of the unlinked report.
    auto in = threeSegments("xref");
    // B is read from 3 + 1 = 4 and, having an offset, gets no dash before it. C has no place in
    // the entered number, which its start of -1 says.
    in.segments = {{"A", 1, 0, 2}, {"B", 3, 1, 2}, {"C", -1, 0, 3}};
    in.chosen = {"01", "02", "003"};
    auto out = ReportQueryBuilder::Build(in);
    EXPECT_TRUE(
        out.sql.startsWith("SELECT SUBSTRING(\"PIN\",1,2) + SUBSTRING(\"PIN\",4,2) As MRA_REPORTS_PIN"))
        << out.sql.toStdString();
    // The value chosen for C goes together with its condition; left in the list, it would have no
    // question mark to belong to.
    EXPECT_EQ(out.values, (QVariantList{"01", "02"}));
    in.reportName = "unlinked";
    out = ReportQueryBuilder::Build(in);
    // The unlinked report uses the start as it stands, even -1, and so binds all three values.
    EXPECT_TRUE(out.sql.contains("+ '-' + SUBSTRING(\"PIN\",-1,3)")) << out.sql.toStdString();
    EXPECT_EQ(out.values.size(), 3);
}

TEST(ReportQueryBuilder, CamaFiltersFromTheInitialSegmentAndLabelsEachView)
{
    auto in = threeSegments("camaxref");
    in.chosen = {"01", "04", "001"};
    // Conditions begin at the second segment, so the Township "01" is neither written nor bound
    // although it is chosen.
    in.initialGranularity = 2;
    in.linkedViewCaptions = {"Appraisal", "Permits", "Deeds"};
    const auto out = ReportQueryBuilder::Build(in);
    EXPECT_TRUE(out.sql.contains(
        "\"STATUS\" as MRA_REPORTS_ONMAP FROM \"dbo\".\"PARCELS\" WHERE SUBSTRING(\"PIN\", 3,2) = ? "
        "AND SUBSTRING(\"PIN\", 5,3) = ? ORDER BY \"PIN\""))
        << out.sql.toStdString();
    EXPECT_EQ(out.values, (QVariantList{"04", "001"}));
    // Each caption gets a label numbered from 1, in the order of the list.
    EXPECT_TRUE(out.replaceFields.endsWith("|lblCAMA1|Appraisal|lblCAMA2|Permits|lblCAMA3|Deeds"))
        << out.replaceFields.toStdString();
}

TEST(ReportQueryBuilder, ChosenSegmentsThatMakeAPrefixSelectAPinRange)
{
    struct Case {
        const char *report;
        QList<ReportQueryBuilder::Segment> segments;
        QStringList chosen;
        const char *conditions;
        QVariantList values;
    };
    // These segments follow each other without a gap (1-2, 3-4, 5-7), so chosen values joined from
    // the first on are the beginning of a PIN.
    const QList<ReportQueryBuilder::Segment> plain = {
        {"Township", 1, 0, 2}, {"Section", 3, 0, 2}, {"Block", 5, 0, 3}};
    // B covers 4-5 and leaves position 3 open, so "01" and "04" cannot be joined into one prefix.
    const QList<ReportQueryBuilder::Segment> offset = {{"A", 1, 0, 2}, {"B", 3, 1, 2}, {"C", 5, 1, 3}};
    // The upper bound is the prefix with its last character raised by one code: "0104" gives
    // "0105", "0104009" gives "010400:" because ":" follows "9", and "0z" gives "0{". It is
    // excluded, so every PIN that begins with the prefix lies below it.
    const Case cases[] = {
        {"xref", plain, {"01", "04", ""}, "WHERE \"PIN\" >= ? AND \"PIN\" < ? ORDER BY", {"0104", "0105"}},
        {"export",
         plain,
         {"01", "04", "009"},
         "WHERE \"PIN\" >= ? AND \"PIN\" < ? ORDER BY",
         {"0104009", "010400:"}},
        // The second segment does not follow the first: only the first is a prefix.
        {"xref",
         offset,
         {"01", "04", ""},
         "WHERE \"PIN\" >= ? AND \"PIN\" < ? AND SUBSTRING(\"PIN\",4,2)=? ORDER BY",
         {"01", "02", "04"}},
        {"unlinked", plain, {"0z", "", ""}, "AND \"PIN\" >= ? AND \"PIN\" < ? ORDER BY", {"0z", "0{"}},
        {"countmax", plain, {"01", "", ""}, "AND \"PIN\" >= ? AND \"PIN\" < ? GROUP BY", {"01", "02"}},
        // The cama report filters from its initial segment: no prefix then.
        {"camaxref", plain, {"01", "04", ""}, "WHERE SUBSTRING(\"PIN\", 3,2) = ? ORDER BY", {"04"}},
    };
    for (const Case &c : cases) {
        auto in = threeSegments(c.report);
        in.segments = c.segments;
        in.chosen = c.chosen;
        in.initialGranularity = QString(c.report) == "camaxref" ? 2 : 1;
        // The operators written between the column and its question mark, spaces included. Setting
        // them is what turns the range on.
        in.pinRange = {" >= ", " < "};
        const auto out = ReportQueryBuilder::Build(in);
        EXPECT_TRUE(out.sql.contains(c.conditions)) << c.report << ": " << out.sql.toStdString();
        EXPECT_EQ(out.values, c.values) << c.report;
    }
}
