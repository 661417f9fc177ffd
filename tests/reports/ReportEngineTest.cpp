/*
 * Tests the reports from reading an XML definition, through laying out pages, to text, HTML and
 * PDF files, and also the viewer's labels and page set-up. The engine tests load a definition, set
 * the data source and render, in that order, before asking for pages or exports. In an export the
 * layout puts pages into a bounded queue and a writer takes them out, which is why several tests
 * run two threads. The cross reference tests use simple linked views that record what they are
 * asked, and check which parcels stay in the report.
 */
#include "HangGuard.h"
#include "ScriptedPrompter.h"

#include "platform/system/ProgramError.h"
#include "platform/report/ReportDefinitionReader.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportExportThread.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportPageQueue.h"
#include "platform/report/ReportPageView.h"
#include "platform/report/ReportRows.h"
#include "base/state/ProgramState.h"
#include "outside/clsLinkedView.h"
#include "reports/clsReport.h"
#include "reports/clsReportCAMAXRef.h"
#include "reports/frmReportViewer.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QObject>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Two rows a page make three pages of the five sample parcels. The labels with empty text are
// there to be filled by name, and the widths 10 and 6 come back as the runs of dashes under the
// captions in the text output.
const QByteArray Definition = R"(<?xml version="1.0"?>
<Reports>
  <Report name="xref" rowsPerPage="2">
    <Header>
      <Label name="lblTitle" text="Parcel Cross Reference" title="true"/>
      <Label name="lblcounty" text=""/>
      <Label name="lblarea" text=""/>
    </Header>
    <Columns>
      <Field source="MRA_REPORTS_PIN" caption="Parcel" width="10"/>
      <Field source="MRA_REPORTS_OLD" caption="Old" width="6"/>
    </Columns>
    <Footer><Line><Label text="Total:"/><Label name="lbltotalcount"/></Line></Footer>
  </Report>
</Reports>
)";

// The path is good only as long as the caller's QTemporaryDir lives, since that removes the folder
// with the file.
QString writeDefinition(const QTemporaryDir &dir, const QByteArray &text = Definition)
{
    const QString path = dir.filePath("MRAReports.xml");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

// The third parcel has a null old number; the old numbers of the others carry an apostrophe.
ReportRows fiveParcels()
{
    ReportRows rows({"MRA_REPORTS_PIN", "MRA_REPORTS_OLD"});
    for (int i = 1; i <= 5; ++i)
        rows.Append({QString("01-04-00%1").arg(i), i == 3 ? QVariant() : QVariant(QString("O'%1").arg(i))});
    return rows;
}

int fieldIndex(const ReportEngine &engine, const QString &name)
{
    for (int i = 0; i < engine.FieldCount(); ++i)
        if (engine.FieldName(i) == name)
            return i;
    return -1;
}

} // namespace

TEST(ReportDefinitionReader, RefusesWhatIsNotADefinition)
{
    const struct {
        const char *name;
        QByteArray text;
    } cases[] = {
        {"not XML", "hello"},
        {"another root", "<Layouts/>"},
        {"a DTD with entities", "<!DOCTYPE Reports [<!ENTITY a \"x\">]><Reports/>"},
        {"an undeclared entity",
         "<Reports><Report name=\"a\"><Header><Label text=\"&a;\"/></Header></Report></Reports>"},
        {"nesting too deep",
         "<Reports><Report "
         "name=\"a\"><Header><Line><Label><Label/></Label></Line></Header></Report></Reports>"},
        {"a field without a source",
         "<Reports><Report name=\"a\"><Columns><Field/></Columns></Report></Reports>"},
        {"rows per page out of range", "<Reports><Report name=\"a\" rowsPerPage=\"0\"/></Reports>"},
        {"cut short", "<Reports><Report name=\"a\">"},
        {"too large", QByteArray(ReportDefinitionReader::MaxFileSize + 1, ' ')},
    };
    // ReportNames has to refuse each text although it returns names alone, so the checks cover the
    // columns and labels inside a report as well.
    for (const auto &c : cases)
        EXPECT_THROW(ReportDefinitionReader::ReportNames(c.text), ProgramError) << c.name;
    EXPECT_EQ(ReportDefinitionReader::ReportNames(Definition), QStringList{"xref"});
    EXPECT_EQ(ReportDefinitionReader::Read(Definition, "XREF").columns.size(), 2);
    try {
        ReportDefinitionReader::Read(Definition, "countmax");
        FAIL();
    } catch (const ProgramError &e) {
        EXPECT_EQ(e.Description().toStdString(),
                  "The report \"countmax\" is not in the report definition file.");
    }
    EXPECT_THROW(ReportDefinitionReader::ReadFile("/nonexistent/MRAReports.xml"), ProgramError);
}

TEST(ReportViewer, LabelsAreReplacedByNameWithoutRegardToCaseTheLastPairWinning)
{
    QTemporaryDir dir;
    ReportEngine engine;
    engine.Load(writeDefinition(dir), "xref");
    frmReportViewer::ReplaceLabels(engine, QString());
    EXPECT_EQ(engine.FieldText(fieldIndex(engine, "lblTitle")), "Parcel Cross Reference");
    // Names and texts alternate between the bars. LBLCOUNTY and lblcounty are the same label, so
    // First gives way to the later text; lblnothing matches no label and is passed over; the comma
    // and the line breaks stay in the text.
    frmReportViewer::ReplaceLabels(
        engine, "LBLCOUNTY|First|lblnothing|x|lblcounty|Sample County, OR|lblarea|A\r\nB\r\n");
    EXPECT_EQ(engine.FieldText(fieldIndex(engine, "lblcounty")), "Sample County, OR");
    EXPECT_EQ(engine.FieldText(fieldIndex(engine, "lblarea")), "A\r\nB\r\n");
    EXPECT_EQ(engine.FieldText(fieldIndex(engine, "lblTitle")), "Parcel Cross Reference");
}

TEST(ReportViewer, ElapsedSecondsKeepTheSeparator)
{
    const QString sep = QLocale().decimalPoint();
    // At most two decimals are shown, rounded, without trailing zeros: 0.257 gives 0.26 and 12.5
    // keeps one digit. A whole number still ends in the separator, which is taken from the locale
    // so that the test does not depend on the regional setting.
    EXPECT_EQ(frmReportViewer::ElapsedText(3.0), "3" + sep);
    EXPECT_EQ(frmReportViewer::ElapsedText(0.257), "0" + sep + "26");
    EXPECT_EQ(frmReportViewer::ElapsedText(12.5), "12" + sep + "5");
}

// The printer is made when it is first wanted; the page the clerk set up is
// the one the preview shows and the one printed.
TEST(ReportViewer, ThePageSetUpIsThePreviewsAndThePrintersPage)
{
    ProgramState state;
    ScriptedPrompter prompter;
    state.prompter = &prompter;
    frmReportViewer viewer(state, nullptr);
    const auto *preview = viewer.findChild<ReportPageView *>("vspPrinter");
    ASSERT_NE(preview, nullptr);
    const QPageLayout letter(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                             QPageLayout::Millimeter);
    EXPECT_TRUE(preview->PageLayout().isEquivalentTo(letter));

    // The answer is planned before the action is triggered, because the dialog is run inside
    // trigger. The lambda plays the clerk: it turns the printer's page to landscape and accepts,
    // and the preview has to follow.
    prompter.planDialog([&](QDialog *dialog) {
        auto *setup = qobject_cast<QPageSetupDialog *>(dialog);
        EXPECT_NE(setup, nullptr);
        if (!setup)
            return int(QDialog::Rejected);
        EXPECT_TRUE(setup->printer()->pageLayout().isEquivalentTo(letter));
        setup->printer()->setPageOrientation(QPageLayout::Landscape);
        return int(QDialog::Accepted);
    });
    viewer.findChild<QAction *>("mnu_printsetup")->trigger();
    EXPECT_EQ(preview->PageLayout().orientation(), QPageLayout::Landscape);

    QPageLayout printed;
    // Rejecting the dialog keeps the report from being printed; the layout is copied out first,
    // for the checks below.
    prompter.planDialog([&](QDialog *dialog) {
        if (auto *print = qobject_cast<QPrintDialog *>(dialog))
            printed = print->printer()->pageLayout();
        return int(QDialog::Rejected);
    });
    viewer.findChild<QAction *>("mnu_print")->trigger();
    EXPECT_TRUE(printed.isEquivalentTo(preview->PageLayout()));
    EXPECT_EQ(printed.orientation(), QPageLayout::Landscape);
}

TEST(ReportEngine, PagesTextAndExports)
{
    QTemporaryDir dir;
    ReportEngine engine;
    engine.Load(writeDefinition(dir), "xref");
    frmReportViewer::ReplaceLabels(engine,
                                   "lblcounty|Sample County, OR|lblarea|Township 01\r\n|lbltotalcount|5");
    ReportRows rows = fiveParcels();
    engine.SetDataSource(&rows);
    engine.Render();
    ASSERT_EQ(engine.Pages().size(), 3);
    EXPECT_TRUE(engine.Pages().at(0).footer.isEmpty());
    EXPECT_EQ(engine.Pages().at(2).footer, QStringList{"Total: 5"});

    const QString text = engine.ToText();
    EXPECT_EQ(text.count('\f'), 2);
    EXPECT_TRUE(text.startsWith(
        "Parcel Cross Reference\r\nSample County, OR\r\nTownship 01\r\n\r\nParcel      Old\r\n"
        "----------  ------\r\n01-04-001   O'1\r\n01-04-002   O'2\r\n\r\nPage 1 of 3"))
        << text.toStdString();

    // The text export leaves no form feed and ends with one more line break.
    const QString txt = dir.filePath("report.txt");
    engine.RenderToFile(txt, ReportEngine::Text);
    frmReportViewer::FinishTextExport(txt);
    QFile file(txt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_FALSE(written.contains('\f'));
    EXPECT_TRUE(written.endsWith("Page 3 of 3\r\n"));
    EXPECT_EQ(written.count("\r\n"), written.count('\n'));

    // Paged HTML: one file a page beside the chosen one.
    const QString html = dir.filePath("report.html");
    engine.RenderToFile(html, ReportEngine::PagedHtml);
    for (const QString &path : ReportFormat::PagedHtmlPaths(html, 3))
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("report_3.html")));

    const QString pdf = dir.filePath("report.pdf");
    engine.RenderToFile(pdf, ReportEngine::Pdf);
    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdfFile.read(5) == "%PDF-");

    // A folder that cannot be written: an error, and nothing half-written.
    EXPECT_THROW(engine.RenderToFile(dir.filePath("missing/report.pdf"), ReportEngine::Pdf), ProgramError);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/report.pdf")));
}

// The pages of an export are laid out where the rows are read and written
// on the export's own thread as they come; the thread tells the window's
// thread once, when it has ended.
TEST(ReportEngine, AnExportIsWrittenOnItsOwnThreadAsThePagesAreLaidOut)
{
    QTemporaryDir dir;
    ReportEngine engine;
    engine.Load(writeDefinition(dir), "xref");
    ReportRows rows = fiveParcels();
    engine.SetDataSource(&rows);
    engine.Render();

    const QString txt = dir.filePath("report.txt");
    // Write, on the other thread, consumes the pages that LayOutPages supplies here. The thread is
    // started before the layout, since a full queue makes the layout wait and it takes a running
    // writer to make room.
    const auto job = std::make_shared<const ReportExport>(engine.Export(txt, ReportEngine::Text));
    QObject window;
    QList<std::optional<QString>> ends;
    Qt::HANDLE writer = nullptr;
    {
        ReportExportThread thread;
        thread.Start(
            [&] {
                writer = QThread::currentThreadId();
                job->Write();
            },
            &window, [&](const std::optional<QString> &error) { ends << error; });
        engine.LayOutPages(job->Pages());
        // The thread still counts as running here, even if the last page is already written,
        // because its end has not been taken in yet. Finish waits for the writer and calls the end
        // function itself, without the event loop.
        EXPECT_TRUE(thread.IsRunning());
        thread.Finish();
        EXPECT_FALSE(thread.IsRunning());
    }
    QCoreApplication::processEvents(); // the queued report of the end comes to nothing now
    ASSERT_EQ(ends.size(), 1);
    EXPECT_FALSE(ends.first().has_value());
    EXPECT_NE(writer, QThread::currentThreadId());
    QFile file(txt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw export still has its form feeds, as ToText has; FinishTextExport, which takes them
    // out, is not called here.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), engine.ToText());

    // A failed write reports its reason through the event loop.
    ReportExportThread failing;
    const auto lost =
        std::make_shared<const ReportExport>(engine.Export("/no/such/folder/report.pdf", ReportEngine::Pdf));
    // The job is captured by value so that the thread shares its ownership. Since the write fails,
    // LayOutPages must come back instead of waiting for a writer that takes no pages.
    failing.Start([lost] { lost->Write(); }, &window,
                  [&](const std::optional<QString> &error) { ends << error; });
    engine.LayOutPages(lost->Pages());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends.size() == 2; }, HangGuardMs));
    ASSERT_TRUE(ends.last().has_value());
    EXPECT_TRUE(ends.last()->contains("/no/such/folder/report.pdf")) << ends.last()->toStdString();

    // A thread let go while its write runs finishes the file but tells nobody.
    const QString pdf = dir.filePath("report.pdf");
    {
        ReportExportThread leftBehind;
        const auto kept = std::make_shared<const ReportExport>(engine.Export(pdf, ReportEngine::Pdf));
        leftBehind.Start([kept] { kept->Write(); }, &window,
                         [&](const std::optional<QString> &error) { ends << error; });
        // Leaving the block destroys the thread object without Finish. The file is opened right
        // after, so the destructor has to wait for the writer, and ends has to stay at the two
        // earlier reports.
        engine.LayOutPages(kept->Pages());
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(ends.size(), 2);
    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdfFile.read(5) == "%PDF-");
}

// What an export holds is bounded: the layout waits while the writer is
// that many pages behind, and stops when the writer has given up.
TEST(ReportEngine, AnExportHoldsABoundedNumberOfPages)
{
    ReportPageQueue pages(2);
    ASSERT_TRUE(pages.Push({}));
    ASSERT_TRUE(pages.Push({}));
    std::atomic<bool> third = false;
    std::thread layout([&] { third = pages.Push({}); });
    // The third Push cannot return before the Pop below, so a slow machine cannot make this check
    // fail; the pause gives a queue that does not wait the time to show it.
    QThread::msleep(30);
    EXPECT_FALSE(third); // waits for room
    ASSERT_TRUE(pages.Pop().has_value());
    layout.join();
    EXPECT_TRUE(third);
    // The queue is full again here, with three pages pushed and one taken, so without Stop this
    // Push would wait for ever.
    pages.Stop();
    EXPECT_FALSE(pages.Push({}));

    // A report that fits is laid out whole before the writer begins.
    ReportPageQueue few(3);
    // One page does not fill a queue of three, and neither do two, so Pop holds the writer back
    // until the queue is closed.
    ASSERT_TRUE(few.Push({}));
    std::atomic<int> taken = 0;
    // Pop returns nothing once the queue is closed and empty, which ends the loop. Both pages
    // pushed before Close are still handed out.
    std::thread writer([&] {
        while (few.Pop())
            ++taken;
    });
    QThread::msleep(30);
    EXPECT_EQ(taken, 0);
    ASSERT_TRUE(few.Push({}));
    few.Close();
    writer.join();
    EXPECT_EQ(taken, 2);

    // A writer that cannot open its file stops a layout of more pages than
    // may wait, rather than leave it waiting for room.
    QTemporaryDir dir;
    ReportEngine engine;
    engine.Load(writeDefinition(dir), "xref");
    ReportRows rows({"MRA_REPORTS_PIN", "MRA_REPORTS_OLD"});
    // At two rows a page this makes PagesAhead + 50 pages, more than the queue may hold.
    for (int i = 0; i < 2 * (ReportExport::PagesAhead + 50); ++i)
        rows.Append({QString::number(i), QString()});
    engine.SetDataSource(&rows);
    engine.Render();
    ASSERT_GT(engine.PageCount(), ReportExport::PagesAhead);
    EXPECT_THROW(engine.RenderToFile(dir.filePath("missing/report.txt"), ReportEngine::Text), ProgramError);
    engine.RenderToFile(dir.filePath("report.txt"), ReportEngine::Text);
    QFile file(dir.filePath("report.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), engine.ToText());
}

TEST(ReportEngine, RowsWithoutAShownColumnAreAnError)
{
    QTemporaryDir dir;
    ReportEngine engine;
    engine.Load(writeDefinition(dir), "xref");
    ReportRows rows({"MRA_REPORTS_PIN"});
    engine.SetDataSource(&rows);
    // Render fails for the missing MRA_REPORTS_OLD column even though there are no rows, and has
    // to clear its busy state on the way out.
    EXPECT_THROW(engine.Render(), ProgramError);
    EXPECT_FALSE(engine.IsBusy());
}

namespace {

// A linked view that knows a fixed set of values.
class FixedView : public clsLinkedView {
public:
    FixedView(QString caption, QSet<QString> known) : m_caption(std::move(caption)), m_known(std::move(known))
    {
    }
    int TabIndex() const override { return 0; }
    QString Caption() const override { return m_caption; }
    QString ParentField() const override { return "PIN"; }
    bool HasRelatedRecord(const QString &value) override
    {
        asked << value;
        return m_known.contains(value);
    }
    bool IsReadable() const override { return readable; }
    bool readable = true;
    void RefreshDatasource() override {}
    void GetRecordCount(long &count, QString &) override { count = 0; }
    QStringList asked;

private:
    QString m_caption;
    QSet<QString> m_known;
};

} // namespace

TEST(CamaCrossReference, KeepsTheParcelsAViewLacks)
{
    auto first = std::make_shared<FixedView>("Appraisal", QSet<QString>{"0104001", "0104002"});
    auto second = std::make_shared<FixedView>("Permits", QSet<QString>{"0104001"});
    QList<std::shared_ptr<TabObject>> objects{first, second};
    clsReportCAMAXRef report(objects);
    auto rows = std::make_shared<ReportRows>(QStringList{"MRA_REPORTS_PIN", "MRA_REPORTS_ONMAP"});
    rows->Append({"01-04-001", "B"});
    rows->Append({"01-04-002", "L"});
    rows->Append({"01-04-003", QVariant()});
    report.rptRS = rows;
    report.initData();

    EXPECT_EQ(report.GetFieldCount(), 4);
    EXPECT_EQ(report.GetFieldName(3), "MRA_REPORTS_CAMA2");
    // The first view is asked with the dashes taken out, once a row and in the order of the rows.
    EXPECT_EQ(first->asked, (QStringList{"0104001", "0104002", "0104003"}));
    // A parcel stays when at least one view lacks it: 001 is known to both and goes, 002 is
    // missing from Permits and 003 from both.
    ASSERT_EQ(report.RowCount(), 2);
    QStringList fields;
    for (int i = 0; i < 4; ++i)
        fields << report.GetFieldValue(i).toString();
    // The map mark L is shown as N, then comes Y for Appraisal and N for Permits.
    EXPECT_EQ(fields, (QStringList{"01-04-002", "N", "Y", "N"}));
    EXPECT_TRUE(report.BegOfFile());
    // The first step reaches row 1, the second goes past the end, where the bookmark stays on the
    // last row.
    report.MoveNext();
    report.MoveNext();
    EXPECT_EQ(report.GetBookmark(), 1);
    EXPECT_TRUE(report.EndOfFile());

    const auto invalid = [&](auto call, const char *text) {
        try {
            call();
            ADD_FAILURE() << text;
        } catch (const ProgramError &e) {
            EXPECT_EQ(e.Number(), 666);
            EXPECT_EQ(e.Description().toStdString(), text);
        }
    };
    invalid([&] { report.GetFieldName(4); }, "Invalid Index");
    invalid([&] { report.SetBookmark(2); }, "Invalid Bookmark");
    invalid([&] { report.SetBookmark(-1); }, "Invalid Bookmark");
    report.SetBookmark(0);
    EXPECT_EQ(report.GetFieldValue(0).toString(), "01-04-002");

    // A second call finds the query's rows read.
    report.initData();
    // initData starts its list afresh instead of adding to it. An empty report is at its beginning
    // and its end at once.
    EXPECT_EQ(report.RowCount(), 0);
    EXPECT_TRUE(report.BegOfFile() && report.EndOfFile());
}

TEST(CamaCrossReference, AViewThatCannotBeReadStopsTheReportNamingIt)
{
    auto view = std::make_shared<FixedView>("Appraisal", QSet<QString>{});
    view->readable = false;
    QList<std::shared_ptr<TabObject>> objects{view};
    clsReportCAMAXRef report(objects);
    auto rows = std::make_shared<ReportRows>(QStringList{"MRA_REPORTS_PIN", "MRA_REPORTS_ONMAP"});
    rows->Append({"01-04-001", "B"});
    report.rptRS = rows;
    try {
        report.initData();
        FAIL() << "a view that cannot be read lists every parcel as missing";
    } catch (const ProgramError &e) {
        EXPECT_EQ(e.Description().toStdString(), "The linked view, Appraisal, cannot be read.");
    }
    // This view would answer no for the parcel just as one that lacks it does, so readability is
    // checked before the first lookup.
    EXPECT_TRUE(view->asked.isEmpty());
}

TEST(CamaCrossReference, WithoutLinkedViewsNoRowQualifies)
{
    QList<std::shared_ptr<TabObject>> none;
    clsReportCAMAXRef report(none);
    auto rows = std::make_shared<ReportRows>(QStringList{"MRA_REPORTS_PIN", "MRA_REPORTS_ONMAP"});
    rows->Append({"01-04-001", "B"});
    report.rptRS = rows;
    report.initData();
    // With no view there is none that could lack the parcel, so the row is dropped and just the
    // query's two columns remain.
    EXPECT_EQ(report.GetFieldCount(), 2);
    EXPECT_EQ(report.RowCount(), 0);
}

// Qt's reader checks an element's attributes against each other pairwise:
// an element with more than the format has is refused before it, counted
// outside quoted values, comments and CDATA only.
TEST(ReportDefinitionReader, RefusesAnElementWithMoreAttributesThanTheFormatHas)
{
    // The name counts as one attribute, so the loop adds one fewer: 16 gives name and x1 to x15.
    // The comment in the text holds 17 equals signs, which would go over the limit if they were
    // counted.
    auto element = [](int attributes, const QByteArray &value) {
        QByteArray text =
            "<Reports>\n<!-- a=1 b=2 c=3 d=4 e=5 f=6 g=7 h=8 i=9 j=1 k=2 l=3 m=4 n=5 o=6 p=7 q=8 -->\n"
            "<Report name=\"a\"";
        for (int i = 1; i < attributes; ++i)
            text += " x" + QByteArray::number(i) + "=\"" + value + "\"";
        return text + "/></Reports>";
    };
    // The equals sign and the angle bracket inside the values must neither add to the count nor
    // end the element; the single quotes of the next case must not end a value that double quotes
    // opened.
    EXPECT_EQ(ReportDefinitionReader::ReportNames(element(16, "a=b>c")), QStringList{"a"});
    EXPECT_EQ(ReportDefinitionReader::ReportNames(element(16, "'='")), QStringList{"a"});
    try {
        ReportDefinitionReader::ReportNames(element(17, "1"));
        FAIL();
    } catch (const ProgramError &e) {
        EXPECT_EQ(
            e.Description().toStdString(),
            "The report definition file is not valid: more than 16 attributes on one element (line 3).");
    }
}
