#include "SampleStateFixture.h"

#include "platform/system/ProgramError.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPageView.h"
#include "platform/report/ReportRows.h"
#include "base/sql/ProjectSql.h"
#include "reports/ReportQueryRows.h"

#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QByteArray Grouped = R"(<?xml version="1.0"?>
<Reports>
  <Report name="grouped" rowsPerPage="3">
    <Header><Label name="lblTitle" text="Grouped" title="true"/></Header>
    <Group source="KEY"><Field source="KEY" caption="Group"/></Group>
    <Columns><Field source="PIN" caption="Parcel" width="10"/></Columns>
    <Footer><Line><Label text="End"/></Line></Footer>
  </Report>
  <Report name="plain" rowsPerPage="45">
    <Header><Label text="Plain"/></Header>
    <Columns><Field source="PIN" caption="Parcel" width="14"/></Columns>
  </Report>
</Reports>
)";

QString writePagingDefinition(const QTemporaryDir &dir)
{
    const QString path = dir.filePath("MRAReports.xml");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(Grouped);
    return path;
}

// Rows made as they are read: a key that changes every perGroup rows and a
// PIN. Counts the moves, so that a test sees who reads rows and how.
class MadeRows : public ReportRecordset {
public:
    MadeRows(int count, int perGroup) : m_count(count), m_perGroup(perGroup) {}
    int GetFieldCount() override { return 2; }
    QString GetFieldName(int index) override { return index == 0 ? "KEY" : "PIN"; }
    QVariant GetFieldValue(int index) override
    {
        const int row = m_row + shift;
        return index == 0 ? QVariant(QString(QChar(u'A' + row / m_perGroup % 26)) +
                                     QString::number(row / m_perGroup))
                          : QVariant(QString("P%1").arg(row));
    }
    bool MoveToRow(int row) override
    {
        ++moves;
        backward += row < m_row ? 1 : 0;
        m_row = row;
        return row >= 0 && row < m_count - lost;
    }
    int shift = 0; // rows put in before the first since the pass
    int lost = 0;  // rows taken from the end since the pass (less than 0: put in)
    int moves = 0;
    int backward = 0;

private:
    int m_count;
    int m_perGroup;
    int m_row = -1;
};

void render(ReportEngine &engine, const QString &definition, const char *report, ReportRecordset &rows)
{
    engine.Load(definition, report);
    engine.SetDataSource(&rows);
    engine.Render();
}

// The "plain" report over the rows in a preview of 500 by 700 pixels, not
// yet bound to the engine.
struct Preview {
    explicit Preview(ReportRecordset &rows)
    {
        render(engine, writePagingDefinition(dir), "plain", rows);
        view.resize(500, 700);
    }
    QTemporaryDir dir;
    ReportEngine engine;
    ReportPageView view;
};

QStringList linesOf(const ReportEngine::Page &page)
{
    QStringList lines;
    for (const auto &row : page.rows)
        lines << (row.group ? "= " : "") + row.cells.join('|');
    return lines;
}

} // namespace

// A group line that ends a page leaves its first detail line to the next
// page; a page laid out on its own, in any order, is the page of the pass.
TEST(ReportPaging, PagesLaidOutOnDemandAreThePagesOfTheForwardPass)
{
    QTemporaryDir dir;
    ReportRows rows({"KEY", "PIN"});
    for (const char *key : {"A", "B", "B", "C", "C", "C", "C"})
        rows.Append({QString(key), QString("%1-%2").arg(key).arg(rows.RowCount())});
    ReportEngine engine;
    render(engine, writePagingDefinition(dir), "grouped", rows);
    const QList<QStringList> expected = {
        {"= Group A", "A-0", "= Group B"},
        {"B-1", "B-2", "= Group C"},
        {"C-3", "C-4", "C-5"},
        {"C-6"},
    };
    ASSERT_EQ(engine.PageCount(), 4);
    engine.Release(); // nothing kept: every page below is read again
    for (int page = 3; page >= 0; --page) {
        const ReportEngine::Page laidOut = engine.LayOutPage(page);
        EXPECT_EQ(linesOf(laidOut), expected[page]) << page;
        EXPECT_EQ(laidOut.footer.isEmpty(), page != 3) << page;
    }
    engine.KeepPages(1, 2);
    EXPECT_EQ(linesOf(engine.LayOutPage(2)), expected[2]);
    EXPECT_EQ(engine.KeptPageCount(), 2);
}

TEST(ReportPaging, WhatIsKeptDoesNotGrowWithTheRows)
{
    QTemporaryDir dir;
    const QString definition = writePagingDefinition(dir);
    for (const int count : {1'000, 200'000}) {
        MadeRows rows(count, 7);
        ReportEngine engine;
        render(engine, definition, "plain", rows);
        // One pass forward, the first pages kept from it.
        EXPECT_EQ(rows.backward, 0) << count;
        EXPECT_LE(engine.KeptRowCount(), 3 * 45) << count;
        ASSERT_EQ(engine.PageCount(), (count + 44) / 45) << count;

        engine.KeepPages(engine.PageCount() - 2, engine.PageCount() + 5);
        EXPECT_EQ(engine.KeptPageCount(), 2) << count;
        const QStringList last{QString("P%1").arg(count - 1)};
        EXPECT_EQ(engine.LayOutPage(engine.PageCount() - 1).rows.last().cells, last);
        engine.KeepPages(0, 1'000'000);
        EXPECT_EQ(engine.KeptPageCount(), ReportEngine::KeptPagesMax) << count;

        // An export reads the rows once more, a page at a time, keeping
        // nothing more.
        rows.backward = 0;
        engine.RenderToFile(dir.filePath("plain.txt"), ReportEngine::Text);
        EXPECT_LE(rows.backward, 1) << count;
        EXPECT_EQ(engine.KeptPageCount(), ReportEngine::KeptPagesMax) << count;
    }
}

// Another clerk changes the register between the pass and a page read
// again: an error, never a page that repeats or skips rows.
TEST(ReportPaging, RowsChangedSinceThePassAreAnErrorNotAShiftedPage)
{
    QTemporaryDir dir;
    MadeRows rows(500, 7);
    ReportEngine engine;
    render(engine, writePagingDefinition(dir), "plain", rows);
    rows.shift = 1;
    EXPECT_EQ(engine.LayOutPage(0).rows.first().cells, QStringList{"P0"}); // kept from the pass
    EXPECT_THROW(engine.LayOutPage(5), ProgramError);
    EXPECT_THROW(engine.RenderToFile(dir.filePath("plain.txt"), ReportEngine::Text), ProgramError);
    EXPECT_FALSE(QFile::exists(dir.filePath("plain.txt")));
    rows.shift = 0;
    EXPECT_EQ(engine.LayOutPage(5).rows.first().cells, QStringList{"P225"});
    rows.lost = -100;
    EXPECT_EQ(engine.LayOutPage(engine.PageCount() - 1).rows.size(), 500 % 45);
    rows.lost = 100;
    EXPECT_THROW(engine.LayOutPage(engine.PageCount() - 1), ProgramError);
}

// The preview lays out what comes into sight when it scrolls and paints only
// that, reading no rows while it paints.
TEST(ReportPaging, ThePreviewPaintsOnlyThePagesInSight)
{
    MadeRows rows(20'000, 7);
    Preview preview(rows);
    ReportEngine &engine = preview.engine;
    ReportPageView &view = preview.view;
    view.SetEngine(&engine);
    view.show();

    rows.moves = 0;
    view.grab();
    EXPECT_EQ(rows.moves, 0);
    EXPECT_EQ(view.FirstVisiblePage(), 0);
    EXPECT_GE(view.PaintedPages(), 1);
    EXPECT_LE(view.PaintedPages(), 2);

    QScrollBar *bar = view.verticalScrollBar();
    bar->setValue(bar->maximum());
    EXPECT_EQ(view.LastVisiblePage(), engine.PageCount() - 1);
    EXPECT_GT(rows.moves, 0);
    rows.moves = 0;
    const QPixmap shown = view.grab();
    EXPECT_EQ(rows.moves, 0);
    EXPECT_GE(view.PaintedPages(), 1);
    if (const QString keep = qEnvironmentVariable("MARROWBY_TEST_OUTPUT"); !keep.isEmpty()) {
        EXPECT_TRUE(QDir().mkpath(keep) && shown.save(keep + "/report-view-last-pages.png"));
    }
    EXPECT_TRUE(engine.IsPageKept(engine.PageCount() - 1));
    EXPECT_FALSE(engine.IsPageKept(0));
    EXPECT_LE(engine.KeptPageCount(), 2);
}

namespace {

class ReportQueryRowsTest : public SampleStateFixture {};

} // namespace

// A statement's rows are read once for the pages and the first page; going
// back runs the statement again; the pages are those of the rows held whole.
TEST_F(ReportQueryRowsTest, ReadsForwardOnceAndAgainOnlyToGoBack)
{
    QTemporaryDir dir;
    const ProjectSql sql(state);
    const QString statement =
        sql.Convert(QString("SELECT %1 AS PIN, SUBSTRING(%1, 1, 4) AS KEY FROM %2 ORDER BY %1")
                        .arg(sql.Quoted(state.colPin), sql.Quoted(state.tblParcels)));
    ReportQueryRows rows(sql, statement, {});
    ReportEngine engine;
    render(engine, writePagingDefinition(dir), "grouped", rows);
    ASSERT_GT(engine.PageCount(), 5);
    const QString text = engine.ToText(); // the first pages kept, then forward
    EXPECT_EQ(rows.Runs(), 2);

    ReportRows held({"PIN", "KEY"});
    QSqlQuery all(sql.Database());
    sql.Execute(all, statement);
    while (all.next())
        held.Append({all.value(0), all.value(1)});
    ReportEngine whole;
    render(whole, writePagingDefinition(dir), "grouped", held);
    EXPECT_EQ(text, whole.ToText());

    engine.Release();
    EXPECT_EQ(linesOf(engine.LayOutPage(4)), linesOf(whole.LayOutPage(4)));
    EXPECT_EQ(linesOf(engine.LayOutPage(5)), linesOf(whole.LayOutPage(5)));
    EXPECT_EQ(rows.Runs(), 3);
    EXPECT_EQ(linesOf(engine.LayOutPage(1)), linesOf(whole.LayOutPage(1)));
    EXPECT_EQ(rows.Runs(), 4);
}

// Rows that can no longer be read past the first pages (the connection gone):
// the preview reports it once and asks for no more pages; nothing escapes
// the scroll.
TEST(ReportPaging, APageThatCannotBeReadIsReportedOnce)
{
    class Failing : public MadeRows {
    public:
        using MadeRows::MadeRows;
        bool MoveToRow(int row) override
        {
            if (failing)
                throw std::runtime_error("the connection is closed");
            return MadeRows::MoveToRow(row);
        }
        bool failing = false;
    };
    Failing rows(2'000, 7);
    Preview preview(rows);
    ReportPageView &view = preview.view;
    QStringList errors;
    view.SetErrorHandler([&](const std::exception &e) { errors << e.what(); });
    view.SetEngine(&preview.engine);
    rows.failing = true;
    QScrollBar *bar = view.verticalScrollBar();
    EXPECT_NO_THROW(bar->setValue(bar->maximum() / 2));
    EXPECT_NO_THROW(bar->setValue(bar->maximum()));
    EXPECT_NO_THROW(view.grab());
    EXPECT_EQ(errors, QStringList{"the connection is closed"});
}
