/*
 * Builds genealogy reports for parcels of the sample data and checks which tasks the walk finds,
 * in what order, and which rows it makes of them. A fixture helper runs one Build, checks its
 * outcome and keeps the rows for the test to look at next. A second fixture makes a parcel row
 * fail during the read, on SQLite and on PostgreSQL, to check that no partial report remains. The
 * last test needs no database: it checks the text functions for roles, names and dates.
 */
#include "FailingRow.h"
#include "SampleStateFixture.h"

#include "platform/report/ReportRows.h"
#include "platform/db/DatabaseError.h"
#include "reports/GenealogyReportWalk.h"

namespace {

// The sample's lineage 0104001003000 -> task 1 -> 0104001014000 -> task 13
// -> 0104001016000 -> task 20, and the retire task 10 of 0111004006000.
class GenealogyReportWalkTest : public SampleStateFixture {
protected:
    // Returns the task ids in the walk's order and leaves the rows of this latest Build in the
    // fixture, so a test has to look at rows before its next call.
    QList<qint64> tasks(const QString &pin, const GenealogyReportWalk::Settings &settings,
                        GenealogyReportWalk::Outcome expected = GenealogyReportWalk::Outcome::Built)
    {
        GenealogyReportWalk walk(state);
        EXPECT_EQ(walk.Build(pin, settings), expected) << pin.toStdString();
        QList<qint64> ids;
        for (const auto &task : walk.Tasks())
            ids << task.id;
        rows = walk.Rows();
        return ids;
    }
    std::shared_ptr<ReportRows> rows;
};

} // namespace

TEST_F(GenealogyReportWalkTest, WalksBothSidesWithinTheirCaps)
{
    GenealogyReportWalk::Settings all;
    EXPECT_EQ(tasks("0104001014000", all), (QList<qint64>{1, 13, 20}));
    // Task 1: the parent and its two children; 13 likewise; 20 with three children.
    ASSERT_EQ(rows->RowCount(), 10);
    EXPECT_EQ(rows->Row(0).at(2).toString(), "Parent");
    EXPECT_EQ(rows->Row(1).at(2).toString(), "Child");
    for (int r = 0; r < rows->RowCount(); ++r)
        EXPECT_NE(rows->Row(r).at(4).toString(), QString()) << r;

    // The start parcel is the parent in task 1. With the parents' side off and the cap at 1, the
    // walk ends there and leaves out 13 and 20 further down.
    GenealogyReportWalk::Settings capped;
    capped.childCap = 1;
    capped.showParents = false;
    EXPECT_EQ(tasks("0104001003000", capped), (QList<qint64>{1}));

    GenealogyReportWalk::Settings parentsOnly;
    parentsOnly.showChildren = false;
    parentsOnly.ascending = false;
    EXPECT_EQ(tasks("0104001017000", parentsOnly), (QList<qint64>{20, 13, 1}));

    GenealogyReportWalk::Settings byOrder;
    byOrder.byTaskDate = false;
    byOrder.ascending = false;
    EXPECT_EQ(tasks("0104001014000", byOrder), (QList<qint64>{20, 13, 1}));
}

TEST_F(GenealogyReportWalkTest, AMissingParcelNoSidesAndARetireTask)
{
    GenealogyReportWalk::Settings all;
    tasks("9999999999999", all, GenealogyReportWalk::Outcome::NoParcel);
    // The stray quote has to end as a parcel not found; a database error thrown from Build would
    // fail the test.
    tasks("0104001001000'", all, GenealogyReportWalk::Outcome::NoParcel);
    GenealogyReportWalk::Settings none;
    none.showChildren = none.showParents = false;
    tasks("0104001014000", none, GenealogyReportWalk::Outcome::NoGenealogy);
    // A retire task counts as genealogy but gives no rows.
    EXPECT_EQ(tasks("0111004006000", all), QList<qint64>{10});
    EXPECT_EQ(rows->RowCount(), 0);
}

// A parcel row of the lineage failing part-way through the report's read (a
// parcel table configured as a view): the read's error with its statement,
// and no rows rather than those read before it.
class GenealogyReportFailingRow : public SampleBackendFixture {};

TEST_P(GenealogyReportFailingRow, TheReadsErrorAndNoRows)
{
    ASSERT_EQ(FailAtRow(sample->Database(), "PARCELS", "PIN", "0104001016000", "ID"), "");
    // The walk is declared outside the try block so that it can still be asked for its rows after
    // Build has thrown.
    GenealogyReportWalk walk(state);
    try {
        walk.Build("0104001014000", GenealogyReportWalk::Settings());
        FAIL() << "the report was built from part of its rows";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.LastQuery().startsWith("SELECT")) << e.LastQuery().toStdString();
    }
    EXPECT_EQ(walk.Rows(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Backends, GenealogyReportFailingRow,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return std::string(info.param == SampleBackend::SQLite ? "SQLite"
                                                                                    : "PostgreSQL");
                         });

TEST(GenealogyReportTexts, RolesDatesAndNames)
{
    EXPECT_EQ(GenealogyReportWalk::RoleText("B"), "Parent/Child");
    EXPECT_EQ(GenealogyReportWalk::RoleText("XP"), "Pivot");
    EXPECT_EQ(GenealogyReportWalk::RoleText("L"), "");
    // Capitals inside a word are lowered too: kDAWSON becomes Kdawson.
    EXPECT_EQ(GenealogyReportWalk::ProperCase("kDAWSON jones"), "Kdawson Jones");
    EXPECT_EQ(GenealogyReportWalk::ShortDate("not a date"), "not a date");
    // The regional short date, its year always written out.
    const QLocale before;
    const struct {
        const char *locale, *shown;
    } dates[] = {
        {"en_US", "2/14/2023"}, {"de_DE", "14.02.2023"}, {"en_GB", "14/02/2023"}, {"C", "02/14/2023"}};
    for (const auto &d : dates) {
        QLocale::setDefault(QLocale(d.locale));
        EXPECT_EQ(GenealogyReportWalk::ShortDate("2023-02-14 09:12:00").toStdString(), d.shown) << d.locale;
    }
    // The default locale belongs to the whole process, so it is put back for the tests that run
    // after this one.
    QLocale::setDefault(before);
}
