// The count report over a whole generated register and the cross-reference of
// its 10,000-parcel folder, each beside the bare statements it runs, with the
// growth of the process's peak resident size (run one benchmark at a time,
// --benchmark_filter=..., for a figure of its own).
//
//   build/bench/bench_reports [--register=PATH]   (a register made by bench_parcels)

#include "RegisterGenerator.h"

#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/state/TableNames.h"
#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/report/ReportEngine.h"
#include "platform/db/SqlDialect.h"
#include "reports/ReportQueryBuilder.h"
#include "reports/ReportQueryRows.h"

#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QPainter>
#include <QPicture>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

#include <sys/resource.h>

namespace {

// Google Benchmark calls the functions with its own state as the one argument, so what they share
// is reached through `g`. It points at an object in main() and is valid from before setUp() until
// the runs are over.
struct Bench {
    ProgramState state;
    long peakAtStart = 0; // kB, once the register is open
    QString definitions = QStringLiteral(MARROWBY_SAMPLE_DIR "/MRAReports.xml");
};

Bench *g = nullptr;

// Gathers what the query builder needs from the open register. `chosen` holds one value per PIN
// field, in the order of the fields; missing ones become empty, so {} chooses nothing. setUp()
// must have stored the "Database" format first.
ReportQueryBuilder::Input input(const QString &report, const QStringList &chosen)
{
    const ProgramState &s = g->state;
    const ProjectSql sql(s);
    const PinGlyph &format = s.pinGlyphs->Item(QStringLiteral("Database"));
    ReportQueryBuilder::Input in;
    in.reportName = report;
    in.pin = s.colPin;
    in.old = s.colOldPin;
    in.status = s.colStatus;
    in.active = s.colActive;
    in.table = s.tblParcels;
    // Captures `sql` by value, because the function is called after this one has returned.
    in.quote = [sql](const QString &name) { return sql.Quoted(name); };
    // The fields count from 1 and the list from 0, hence k - 1. Both lists grow together, so that
    // a segment and its chosen value share an index.
    for (int k = 1; k <= format.Fields().Count(); ++k) {
        const GlyphField &f = format.Fields().Item(k);
        in.segments << ReportQueryBuilder::Segment{f.Name(), f.StartPosition(), f.DatabaseOffset(),
                                                   f.DatabaseLength()};
        in.chosen << chosen.value(k - 1);
    }
    in.oldPattern = QStringLiteral("(Any)");
    in.county = QStringLiteral("Sample County");
    in.stateCode = QStringLiteral("OR");
    in.maxGranularity = format.FieldIndex(QStringLiteral("C"));
    in.initialGranularity = 1;
    return in;
}

// The highest resident size the process has had, in kB.
long peakRssKb()
{
    // The system keeps this figure as a high-water mark: it does not fall when memory is freed.
    // Linux gives it in kB.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// What the clerk waits for after Build Report: the first page shown, then,
// for the other two, a jump to the last page or a PDF export of every page.
enum class Then { Nothing, LastPage, Pdf };

// What Build Report does for the request, to the first page shown in the
// preview: the total, the statement read once through to note where the
// pages begin, the first page painted.
void report(benchmark::State &st, const QString &name, const QStringList &chosen, Then then = Then::Nothing)
{
    const ProjectSql sql(g->state);
    // One folder for the whole run; the PDF is written under the same name in each iteration.
    const QTemporaryDir dir;
    for (auto _ : st) {
        const auto out = ReportQueryBuilder::Build(input(name, chosen));
        if (!out.totalSql.isEmpty()) {
            QSqlQuery total(sql.Database());
            // Set before the statement runs, as it has no effect on a result already opened. It
            // spares the driver from keeping rows that were read.
            total.setForwardOnly(true);
            sql.Execute(total, sql.Convert(out.totalSql), out.totalValues);
            benchmark::DoNotOptimize(total.next() ? total.value(0).toInt() : 0);
        }
        // Declared before the engine, which gets a pointer to it, and so destroyed after it.
        ReportQueryRows rows(sql, sql.Convert(out.sql), out.values);
        ReportEngine engine;
        engine.Load(g->definitions, name);
        engine.SetDataSource(&rows);
        engine.Render();
        {
            QPicture picture;
            // The block ends the painter before its picture and before the engine goes on to other
            // pages.
            QPainter painter(&picture);
            engine.PaintPage(painter, QRectF(0, 0, 612, 792), 0);
        }
        // Set anew in each iteration, so the last one's figures are reported.
        st.counters["pages"] = engine.PageCount();
        st.counters["kept_rows"] = engine.KeptRowCount();
        if (then == Then::LastPage)
            engine.KeepPages(engine.PageCount() - 1, engine.PageCount() - 1);
        else if (then == Then::Pdf)
            engine.RenderToFile(dir.filePath(QStringLiteral("report.pdf")), ReportEngine::Pdf);
        engine.Release();
    }
    // The peak belongs to the process: if an earlier benchmark raised it by 120,000 kB, a later
    // one that needs less still shows 120,000.
    st.counters["peak_rss_growth_kB"] = static_cast<double>(peakRssKb() - g->peakAtStart);
}

// The same statements, read and dropped.
void bare(benchmark::State &st, const QString &name, const QStringList &chosen)
{
    // Built and converted outside the timed loop, unlike in report(), so this measures the
    // statements alone.
    const auto out = ReportQueryBuilder::Build(input(name, chosen));
    const ProjectSql sql(g->state);
    const QString statement = sql.Convert(out.sql), total = sql.Convert(out.totalSql);
    for (auto _ : st) {
        // A report without a total has an empty text here, which is skipped. The text also decides
        // which list of values is bound.
        for (const QString &text : {total, statement}) {
            if (text.isEmpty())
                continue;
            QSqlQuery query(sql.Database());
            query.setForwardOnly(true);
            sql.Execute(query, text, text == total ? out.totalValues : out.values);
            const int fields = query.record().count();
            // Reads every field of every row, so that fetching and converting the values is part
            // of the time, as it is for a report.
            while (query.next())
                for (int f = 0; f < fields; ++f)
                    benchmark::DoNotOptimize(query.value(f));
        }
    }
    st.counters["peak_rss_growth_kB"] = static_cast<double>(peakRssKb() - g->peakAtStart);
}

// Cuts "0101001" into "01", "01" and "001", for the first three PIN fields in that order. The
// fields after them stay open.
QStringList bigFolder()
{
    const QString prefix = RegisterGenerator::BigFolderPrefix();
    return {prefix.mid(0, 2), prefix.mid(2, 2), prefix.mid(4, 3)};
}

// No PIN values are chosen, so the report spans the whole register.
void BM_CountReport(benchmark::State &st)
{
    report(st, "countmax", {});
}
// The difference from BM_CountReport is what building the query, paging and painting add to the
// database's own time.
void BM_CountReport_BareSql(benchmark::State &st)
{
    bare(st, "countmax", {});
}
void BM_CrossReferenceBigFolder(benchmark::State &st)
{
    report(st, "xref", bigFolder());
}
void BM_CrossReferenceBigFolder_BareSql(benchmark::State &st)
{
    bare(st, "xref", bigFolder());
}
// The whole register: what the report holds stays that of the 10,000 parcels.
void BM_CrossReferenceWholeRegister(benchmark::State &st)
{
    report(st, "xref", {});
}
void BM_CrossReferenceWholeRegister_BareSql(benchmark::State &st)
{
    bare(st, "xref", {});
}
// Against BM_CrossReferenceBigFolder this shows the added cost of the jump to the end.
void BM_CrossReferenceBigFolderLastPage(benchmark::State &st)
{
    report(st, "xref", bigFolder(), Then::LastPage);
}
void BM_CrossReferenceBigFolderToPdf(benchmark::State &st)
{
    report(st, "xref", bigFolder(), Then::Pdf);
}

// Opens the register itself and not a copy, which is possible because the reports only read. False
// when the file is missing or does not open, or when its "Setup" table has no PIN format.
bool setUp(const QString &path)
{
    if (!QFile::exists(path))
        return false;
    ProgramState &s = g->state;
    s.sqlDialect = std::make_unique<SqlDialect>();
    s.adoConnection = QStringLiteral("bench-reports");
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), s.adoConnection);
    d.setDatabaseName(path);
    // Has to precede open(), which is when the options are read.
    d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!d.open())
        return false;
    QString error;
    s.databaseType = s.sqlDialect->GetDatabaseType(s.adoConnection, error);
    TableNames::SetDefaultNames(s);
    // Set after the default names, so that this one stands.
    s.tblParcels = QStringLiteral("PARCELS");
    QSqlQuery q(d);
    if (!q.exec(QStringLiteral(
            "SELECT \"VBVariableValue\" FROM \"Setup\" WHERE \"VBVariableName\"='PINGLYPHDATABASE'")) ||
        !q.next())
        return false;
    // input() looks the format up under the same key, "Database".
    s.pinGlyphs = std::make_shared<PinGlyphs>();
    s.pinGlyphs->Add(QStringLiteral("Database"), QStringLiteral("Database"))
        .DeSerialize(q.value(0).toString(), "~");
    return true;
}

} // namespace

// Wall-clock time decides the iterations and the figures, here and below, so that waiting for the
// disk counts as well as computing.
BENCHMARK(BM_CountReport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CountReport_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CrossReferenceBigFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CrossReferenceBigFolder_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CrossReferenceWholeRegister)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CrossReferenceWholeRegister_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CrossReferenceBigFolderLastPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CrossReferenceBigFolderToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    // Qt picks its platform when the application object is made, so this comes before it.
    // "offscreen" needs no display; a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString path = QCoreApplication::applicationDirPath() + "/register.sqlite";
    // Google Benchmark takes the first entry for the program's name, so it is put in ahead of the
    // loop, which starts at 1.
    std::vector<char *> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // The prefix has 11 characters, hence mid(11). If it is given more than once, the last
        // path counts.
        if (arg.startsWith("--register="))
            path = arg.mid(11);
        else
            rest.push_back(argv[i]);
    }
    Bench bench;
    // Before setUp(), which fills the state through this pointer.
    g = &bench;
    if (!setUp(path)) {
        std::fprintf(stderr, "bench_reports: the register %s cannot be opened (bench_parcels makes it)\n",
                     qPrintable(path));
        return 1;
    }
    // Taken after setUp(), so that the memory for Qt and for opening the register is not counted
    // as growth.
    bench.peakAtStart = peakRssKb();
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The false keeps database() from opening the connection again just to close it.
    QSqlDatabase::database(bench.state.adoConnection, false).close();
    g = nullptr;
    return 0;
}
