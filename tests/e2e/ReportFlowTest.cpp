// Reports through the main window: a report tool opens the builder, the
// clerk picks an area and an old-number pattern, Build Report shows the
// viewer, and the viewer exports what a plain query of the register returns.

#include "MainWindowFlow.h"

#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/report/ReportPageView.h"
#include "platform/ui/Twips.h"
#include "reports/frmReportViewer.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>

namespace {

// Runs each test once per backend on a new sample. Dialogs are modal, so a test plans its answers
// first and then triggers the tool. The planned handlers run inside that trigger() call, and what
// they collect in the test's locals is checked after it returns.
class ReportFlow : public MainWindowFixture<::testing::TestWithParam<SampleProject::Backend>> {
protected:
    void SetUp() override
    {
        createSample(GetParam());
        // A skip or fatal failure in a called function returns from that function alone, so SetUp
        // has to look for it and stop by itself, here and after openWindow().
        if (IsSkipped() || HasFatalFailure())
            return;
        openWindow();
        if (HasFatalFailure())
            return;
        reports = state.localFiles->ReportsFile();
        QDir().mkpath(QFileInfo(reports).path());
        // QFile::copy neither creates a folder nor replaces an existing file, hence the mkpath
        // before and the remove here.
        QFile::remove(reports);
        ASSERT_TRUE(QFile::copy(QStringLiteral(MARROWBY_SAMPLE_DIR "/MRAReports.xml"), reports));
    }

    // The parcel table as a statement names it.
    QString parcels() const { return '"' + sample->Table("PARCELS").replace('.', "\".\"") + '"'; }

    // Runs a statement on the sample and gives its first column.
    QStringList column(const QString &sql) const
    {
        // Also used for updates, which give an empty list. A failed statement is recorded as a
        // non-fatal failure and gives an empty list too.
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
        QStringList values;
        while (q.next())
            values << q.value(0).toString();
        return values;
    }

    // The viewer of the next report: the handler gets it while it is shown.
    void planViewer(std::function<void(frmReportViewer &)> handler)
    {
        // The handler is copied into the plan because it runs after planViewer has returned.
        // Whatever the handler itself holds by reference must live until the tool's trigger() is
        // over.
        prompter.planDialog([handler](QDialog *dialog) {
            // The cast gives null when some other dialog comes up; the test then fails without
            // calling the handler.
            auto *viewer = qobject_cast<frmReportViewer *>(dialog);
            EXPECT_NE(viewer, nullptr);
            if (viewer)
                handler(*viewer);
            return int(QDialog::Accepted);
        });
    }

    // The builder: picks the first value of the first segment, types the
    // old-number pattern when there is a box for it, and builds.
    void planBuilder(const QString &oldPattern, bool pickFirstSegment = true)
    {
        prompter.planDialog([oldPattern, pickFirstSegment](QDialog *dialog) {
            auto *first = dialog->findChild<QComboBox *>("DynamicCombo(0)");
            EXPECT_NE(first, nullptr);
            // With pickFirstSegment false the combo stays as the builder opened it. The count test
            // needs that, since it compares with a count over the whole table.
            if (first && pickFirstSegment) {
                first->setFocus();
                QTest::keyClick(first, Qt::Key_Down);
            }
            if (auto *old = dialog->findChild<QLineEdit *>("txtold")) {
                // Selecting the text first makes the typed pattern replace what the box holds
                // instead of adding to it.
                old->selectAll();
                QTest::keyClicks(old, oldPattern);
            }
            QTest::mouseClick(dialog->findChild<QPushButton *>("cmdBuild"), Qt::LeftButton);
            return int(QDialog::Rejected);
        });
    }

    static QString pdfText(const QString &path)
    {
        QProcess pdftotext;
        // -layout keeps the columns of a printed line together, and "-" sends the text to standard
        // output. If the program does not start, the result is an empty string and the caller's
        // text checks fail.
        pdftotext.start("pdftotext", {"-layout", path, "-"});
        pdftotext.waitForFinished(HangGuardMs);
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }

    QAction *tool(const char *name) const { return window->abrMain().Tool(name); }

    QString reports;
    // Takes the exported files. GoogleTest makes a new fixture object for each test, so no export
    // of an earlier test is found here, and the folder is deleted with the object.
    QTemporaryDir out;
};

TEST_P(ReportFlow, TheCrossReferenceOfAnAreaAndAnOldNumberPatternExportsExactlyItsParcels)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is missing";
    // Old numbers with an apostrophe, one of them outside the chosen township.
    const QString parcels = this->parcels();
    // The doubled apostrophe is SQL's way to write one. Two of the three parcels start with 01 and
    // the third with 02, so a report that ignored the area would show three rows instead of two.
    column("UPDATE " + parcels +
           " SET \"OLD\" = 'O''Brien ' || \"OLD\" WHERE \"PIN\" IN "
           "('0104001001000', '0104001002000', '0207001004000')");
    const QString pdf = out.filePath("xref.pdf"), txt = out.filePath("xref.txt");
    planBuilder("O'Brien");
    planViewer([&](frmReportViewer &viewer) {
        EXPECT_TRUE(viewer.StatusText().startsWith("Done Loading Report ("))
            << viewer.StatusText().toStdString();
        auto *preview = viewer.findChild<ReportPageView *>("vspPrinter");
        // A failed ASSERT inside the handler leaves only the handler; the checks after the
        // trigger() below still run.
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->FirstVisiblePage(), 0);
        // The file name is planned before the action, because the save dialog is asked for inside
        // trigger().
        prompter.planFile(pdf);
        viewer.findChild<QAction *>("mnu_export2pdf")->trigger();
        // The PDF is written on the export's own thread. Meanwhile the clerk
        // pages through the preview (read through the window's connection),
        // and another export does nothing: no file is asked for.
        EXPECT_TRUE(viewer.IsExporting());
        EXPECT_TRUE(viewer.StatusText().startsWith("Done Loading Report ("))
            << viewer.StatusText().toStdString();
        // The count of save dialogs so far. If the second export were accepted, it would ask for a
        // file and the count would grow by one.
        const auto asked = prompter.fileDirs().size();
        viewer.findChild<QAction *>("mnu_export2txt")->trigger();
        EXPECT_EQ(prompter.fileDirs().size(), asked);
        // Scrolling to the end makes the preview show its last page while the export is running.
        // Pages count from 0, so the last is PageCount() - 1.
        preview->verticalScrollBar()->setValue(preview->verticalScrollBar()->maximum());
        EXPECT_EQ(preview->LastVisiblePage(), viewer.Engine().PageCount() - 1);
        // Must come before the text export below, since an export started while another runs is
        // ignored.
        viewer.FinishExport();
        EXPECT_FALSE(viewer.IsExporting());
        EXPECT_TRUE(viewer.StatusText().startsWith("Done Exporting PDF ("))
            << viewer.StatusText().toStdString();
        prompter.planFile(txt);
        viewer.findChild<QAction *>("mnu_export2txt")->trigger();
        // What a clerk sees, kept for a look when the run keeps its pictures.
        const QString keep = qEnvironmentVariable("MARROWBY_TEST_OUTPUT");
        // One backend alone keeps pictures, as both runs would write the same file names.
        if (!keep.isEmpty() && GetParam() == SampleProject::Backend::SQLite) {
            QDir().mkpath(keep);
            viewer.resize(900, 1000);
            viewer.show();
            EXPECT_TRUE(LayoutSettled(viewer));
            EXPECT_TRUE(viewer.grab().save(keep + "/report-viewer-xref.png"));
            QFile::remove(keep + "/report-xref.pdf");
            QFile::copy(pdf, keep + "/report-xref.pdf");
        }
    });
    tool("btnCrossRef")->trigger();

    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("Sample County, OR")) << text.toStdString();
    EXPECT_TRUE(text.contains("Township 01")) << text.toStdString();
    // The report prints the criterion in the clerk's notation, with * as wildcard and a single
    // apostrophe. The query below states the same condition in SQL, with % and a doubled
    // apostrophe.
    EXPECT_TRUE(text.contains("[OLD] LIKE 'O'Brien*'")) << text.toStdString();
    const QStringList expected =
        column("SELECT \"PIN\" FROM " + parcels +
               " WHERE substr(\"PIN\",1,2) = '01' AND \"OLD\" LIKE 'O''Brien%' ORDER BY \"PIN\"");
    // Guards the comparison below: if the update had matched nothing, an empty report would equal
    // an empty query result.
    ASSERT_EQ(expected.size(), 2);
    QStringList shown;
    // Takes the first word of each line that starts with the township and drops its hyphens, to
    // compare with the plain digits of the PIN column. Comparing whole lists also checks the order
    // and finds repeated rows.
    for (const QString &line : text.split('\n'))
        if (line.trimmed().startsWith("01-"))
            shown << line.trimmed().section(' ', 0, 0).remove('-');
    EXPECT_EQ(shown, expected);

    QFile file(txt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // The text file has no page breaks, and equal counts of "\r\n" and "\n" mean that no line ends
    // in a bare newline.
    EXPECT_FALSE(written.contains('\f'));
    EXPECT_EQ(written.count("\r\n"), written.count('\n'));
    EXPECT_TRUE(written.contains("O'Brien 01-04-1-1"));
    // Would appear if the parcel of the other township, 0207001004000, had slipped in.
    EXPECT_FALSE(written.contains("02-07-"));
}

TEST_P(ReportFlow, TheCountReportsTotalIsAPlainCount)
{
    planBuilder(QString(), false);
    // Stays empty if the report has no field of that name, and the comparison with the count then
    // fails.
    QString total;
    int summed = 0;
    planViewer([&](frmReportViewer &viewer) {
        const ReportEngine &engine = viewer.Engine();
        for (int i = 0; i < engine.FieldCount(); ++i)
            if (engine.FieldName(i) == "lbltotalcount")
                total = engine.FieldText(i);
        // Adds up the second cell of each row on each page. A row without that cell, or with text
        // in it, adds 0.
        for (const auto &page : engine.Pages())
            for (const auto &row : page.rows)
                summed += row.cells.value(1).toInt();
    });
    tool("btnParcelCountMax")->trigger();
    const QString count = column("SELECT COUNT(*) FROM " + parcels() + " WHERE \"ACTIVE\" = 'Y'").value(0);
    EXPECT_EQ(total, count);
    EXPECT_EQ(QString::number(summed), count);
}

TEST_P(ReportFlow, TheGenealogyReportListsTheTasksGenerationByGeneration)
{
    prompter.planDialog([](QDialog *dialog) {
        // The settings dialog keeps its size: its border cannot be dragged.
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
        // A twip is 1/1440 inch, so at 96 dots per inch 4440 by 4050 twips are 296 by 270 pixels.
        EXPECT_GE(dialog->width(), Twips::ToPixelsX(4440));
        EXPECT_GE(dialog->height(), Twips::ToPixelsY(4050));
        auto *pin = dialog->findChild<QLineEdit *>("txtParcelNumber");
        pin->selectAll();
        QTest::keyClicks(pin, "0104001014000");
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdBuildReport"), Qt::LeftButton);
        return int(QDialog::Rejected);
    });
    // Rows are split into task headings and parcel lines in report order. Joining the cells with |
    // lets "|Parent|" match a whole cell rather than part of a longer text.
    QStringList groups, rows;
    planViewer([&](frmReportViewer &viewer) {
        for (const auto &page : viewer.Engine().Pages())
            for (const auto &row : page.rows)
                (row.group ? groups : rows) << row.cells.join('|');
    });
    tool("btnGenealogy")->trigger();
    // Stops before groups[2] is read from a shorter list. The space that ends "Task 1 " below
    // keeps Task 13 from passing for it.
    ASSERT_EQ(groups.size(), 3) << prompter.texts().join('\n').toStdString();
    // The split of its parent, its own split, then its child's.
    EXPECT_TRUE(groups[0].startsWith("Task 1 ")) << groups[0].toStdString();
    EXPECT_TRUE(groups[1].startsWith("Task 13 ")) << groups[1].toStdString();
    EXPECT_TRUE(groups[2].startsWith("Task 20 ")) << groups[2].toStdString();
    ASSERT_EQ(rows.size(), 10);
    EXPECT_TRUE(rows[0].contains("|Parent|")) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].contains("|Child|"));
    EXPECT_TRUE(rows[3].contains("|Parent|"));
}

// After the project's PIN format changed, the current row's PIN may not fit
// the parcel-number box's mask: the clerk is told, and no dialog opens.
TEST_P(ReportFlow, AGenealogyReportOfAPinTheFormatRefusesIsNotOffered)
{
    // The branches are opened from the root down, because an item under a closed branch has no
    // visible rectangle to click.
    for (const char *key : {"~root", "A01", "B0104"})
        if (QTreeWidgetItem *n = node(key))
            n->setExpanded(true);
    QTreeWidgetItem *block = node("C0104001");
    ASSERT_NE(block, nullptr);
    trvCard->scrollToItem(block);
    QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(block).center());
    ASSERT_GT(dgCards->model()->rowCount(), 0);
    clickRow(0);
    const QString pin = pinAt(0);
    // The new format below also takes 13 characters, two letters and eleven digits. The length
    // still fits, and the PIN is refused for its leading digits alone.
    ASSERT_EQ(pin.size(), 13);
    // Now the first segment holds letters.
    state.pinGlyphs->Item("Database").DeSerialize("Area=AA~Rest=99999999999", "~");
    ASSERT_FALSE(state.pinGlyphs->Item("Database").FitsMask(pin));

    tool("btnGenealogy")->trigger();
    EXPECT_EQ(prompter.texts(),
              QStringList{"The pin does not conform to the specified mask of the pin glyph."});
    // The message is the one thing shown; a settings dialog would make it two.
    EXPECT_EQ(prompter.shown().size(), 1);
}

// The clerk takes a minute over each file name: the status line times the
// export alone. The first save dialog opens in the default place (the home
// folder), the next where the last export went.
TEST_P(ReportFlow, AnExportIsTimedFromTheChosenNameAndTheNextOpensWhereTheLastWent)
{
    planBuilder("(Any)");
    QStringList statuses;
    // A clock that moves only when a save dialog is shown, by 60 each time. Time counted from the
    // menu click would give 60 seconds, time counted from the chosen name gives 0.
    double clock = 1000;
    planViewer([&](frmReportViewer &viewer) {
        viewer.SetClock([&clock] { return clock; });
        prompter.whileShown = [&clock](const ScriptedPrompter::Shown &shown) {
            if (shown.kind == ScriptedPrompter::Kind::SaveFile)
                clock += 60;
        };
        prompter.planFile(out.filePath("xref.pdf"));
        viewer.findChild<QAction *>("mnu_export2pdf")->trigger();
        viewer.FinishExport();
        statuses << viewer.StatusText();
        prompter.planFile(out.filePath("xref.txt"));
        viewer.findChild<QAction *>("mnu_export2txt")->trigger();
        viewer.FinishExport();
        statuses << viewer.StatusText();
        // The callback refers to the local clock, which ends with the test body while the fixture
        // lives on.
        prompter.whileShown = nullptr;
    });
    tool("btnCrossRef")->trigger();
    // The viewer's own formatting of zero, so the test does not fix how many decimals it shows.
    const QString none = frmReportViewer::ElapsedText(0);
    EXPECT_EQ(statuses, (QStringList{"Done Exporting PDF (" + none + " seconds)",
                                     "Done Exporting Text File (" + none + " seconds)"}));
    // The folders the two save dialogs were opened with: none for the first, the path of the PDF
    // just exported for the second.
    EXPECT_EQ(prompter.fileDirs(), (QStringList{QString(), out.filePath("xref.pdf")}));
    EXPECT_TRUE(QFile::exists(out.filePath("xref.pdf")));
    EXPECT_TRUE(QFile::exists(out.filePath("xref.txt")));
}

TEST_P(ReportFlow, AFolderThatCannotBeWrittenIsReportedWithoutDone)
{
    planBuilder("(Any)");
    planViewer([&](frmReportViewer &viewer) {
        // The temporary folder exists but this subfolder does not, so the file cannot be created.
        prompter.planFile(out.filePath("no-such-folder/xref.pdf"));
        viewer.findChild<QAction *>("mnu_export2pdf")->trigger();
    });
    tool("btnCrossRef")->trigger();
    const QStringList infos = prompter.textsOf(ScriptedPrompter::Kind::Message);
    ASSERT_FALSE(infos.isEmpty());
    // Only the start and the closing bracket are compared, which leaves the reason between them
    // open.
    EXPECT_TRUE(infos.last().startsWith("Error exporting report to PDF (")) << infos.last().toStdString();
    EXPECT_TRUE(infos.last().endsWith(")"));
    EXPECT_FALSE(QFile::exists(out.filePath("no-such-folder/xref.pdf")));
}

TEST_P(ReportFlow, AForeignDefinitionFileIsTheProgramsErrorAndNoViewer)
{
    QFile file(reports);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Well-formed XML with a foreign root element: the file is refused for its content, not its
    // syntax.
    file.write("<Layouts><Layout/></Layouts>");
    // Closing writes out what QFile still buffers, so the program reads the whole text.
    file.close();
    planBuilder("(Any)");
    tool("btnUnlinkedParcels")->trigger();
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("frmReportBuilder.cmdBuild_Click")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("The report definition file is not valid")) << errors[0].toStdString();
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Dialog).size(), 1); // the builder alone
}

// The last argument names each run after its backend, as in
// Backends/ReportFlow.TheCountReportsTotalIsAPlainCount/SQLite, in place of a bare index.
INSTANTIATE_TEST_SUITE_P(Backends, ReportFlow,
                         ::testing::Values(SampleProject::Backend::SQLite,
                                           SampleProject::Backend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleProject::Backend::SQLite ? std::string("SQLite")
                                                                                 : std::string("PostgreSQL");
                         });

} // namespace
