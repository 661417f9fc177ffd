// Speed of a linked view over a large linked database reached through ODBC
// (the SQLite3 driver): the indicator flags of a 10,000-parcel folder (one
// statement per filling of the parcel grid) and one parcel's count, each
// beside the bare statement it runs.
//
//   bench_linkedviews [--linked=PATH] [--linked-rows=N] [--folder=N] [Google Benchmark flags]
//
// The linked database (default build/bench/linked-<N>.sqlite) is made on the
// first run: N appraisal rows, one for every other parcel of the folder, the
// rest spread over other parcels, the counted parcel with three.
#include "BenchPrompter.h"

#include "base/state/ProgramState.h"
#include "outside/LinkedView.h"
#include "platform/db/SqlDialect.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Times a linked view's two lookups against the statements written out by hand, all over one
// SQLite file reached through ODBC. main reads its own flags, makes the file if it is absent,
// names it in a temporary odbc.ini, and opens it twice: through the view and as a plain QODBC
// connection. The benchmark functions take nothing but their State, so they find the view, the
// pins and the bare connection's name through g, which has to be set before the benchmarks run.
struct Bench {
    BenchPrompter prompter;
    ProgramState state;
    std::unique_ptr<LinkedView> view;
    QStringList folderPins;
    QString countedPin;
    QString bareConnection;
};
Bench *g = nullptr;

// The number is padded with zeros to six digits, so folderPin(42) is 0101001000042, thirteen
// characters.
QString folderPin(long i)
{
    return QStringLiteral("0101001%1").arg(i, 6, 10, QLatin1Char('0'));
}

// Each step runs only if those before it succeeded, so a failure ends the filling and the function
// returns false.
bool makeLinked(const QString &path, long rows, long folder)
{
    QFile::remove(path);
    bool ok = true;
    {
        // The inner block ends the lives of db and q before removeDatabase, which needs a
        // connection that no handle or query still uses.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        ok =
            ok &&
            q.exec("CREATE TABLE \"APPRAISAL\" (\"CARDID\" INTEGER NOT NULL PRIMARY KEY, \"PIN\" VARCHAR(20) "
                   "NOT NULL, \"OWNER\" VARCHAR(60), \"ASSESSED\" INTEGER NOT NULL)");
        // One transaction holds all the inserts; otherwise SQLite would commit every row by
        // itself, far slower for a million rows.
        ok = ok && db.transaction();
        ok = ok && q.prepare("INSERT INTO \"APPRAISAL\" VALUES (?, ?, ?, ?)");
        for (long i = 0; ok && i < rows; ++i) {
            // Every other parcel of the folder has a card; the counted one three.
            QString pin;
            // With a folder of 10, rows 0 to 4 take parcels 0, 2, 4, 6 and 8, rows 5 and 6 take
            // parcel 0 again, and row 7 gets 0200000000007. The 02 prefix keeps the remaining rows
            // from matching a folder pin.
            if (i < folder / 2)
                pin = folderPin(2 * i);
            else if (i < folder / 2 + 2)
                pin = folderPin(0);
            else
                pin = QStringLiteral("02%1").arg(i % 999983, 11, 10, QLatin1Char('0'));
            q.addBindValue(qlonglong(i + 1));
            q.addBindValue(pin);
            q.addBindValue(QStringLiteral("Owner %1").arg(i % 5000));
            q.addBindValue(qlonglong(1000 + i % 90000));
            ok = q.exec();
        }
        ok = ok && db.commit();
        // Indexing after the load sorts the pins once instead of updating the index at each
        // insert.
        ok = ok && q.exec("CREATE INDEX \"APPRAISAL_PIN\" ON \"APPRAISAL\" (\"PIN\")");
        if (!ok)
            std::fprintf(stderr, "bench_linkedviews: %s\n", qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make"));
    return ok;
}

void BM_LinkedViewFlags(benchmark::State &s)
{
    long found = 0;
    for (auto _ : s)
        found = long(g->view->RelatedValues(g->folderPins).size());
    s.counters["parcels"] = double(g->folderPins.size());
    s.counters["flagged"] = double(found);
}

void BM_LinkedViewFlags_BareSql(benchmark::State &s)
{
    // One placeholder for each pin: three pins give ?,?,?. The text is built outside the timed
    // loop, while preparing, binding and reading are timed.
    QString marks = QStringLiteral("?");
    for (int i = 1; i < g->folderPins.size(); ++i)
        marks += QStringLiteral(",?");
    const QString sql = QStringLiteral("SELECT DISTINCT \"PIN\" FROM \"APPRAISAL\" WHERE \"PIN\" IN (") +
                        marks + QStringLiteral(")");
    for (auto _ : s) {
        QSqlQuery q(QSqlDatabase::database(g->bareConnection, false));
        // Forward-only has to be set before the statement runs; it spares the driver from keeping
        // rows already read.
        q.setForwardOnly(true);
        q.prepare(sql);
        for (const QString &pin : g->folderPins)
            q.addBindValue(pin);
        // A failed statement would otherwise be timed as a very fast one.
        if (!q.exec())
            std::abort();
        long n = 0;
        // Reading every row puts the cost of fetching into the measured time.
        while (q.next())
            n += q.value(0).isValid();
        benchmark::DoNotOptimize(n);
    }
}

void BM_LinkedViewCount(benchmark::State &s)
{
    // The cast gives a non-const reference to the view's own connection, so Count is timed without
    // the rest of the view.
    LinkedViewConnection &connection = const_cast<LinkedViewConnection &>(g->view->Connection());
    for (auto _ : s)
        benchmark::DoNotOptimize(connection.Count(g->countedPin));
}

void BM_LinkedViewCount_BareSql(benchmark::State &s)
{
    for (auto _ : s) {
        QSqlQuery q(QSqlDatabase::database(g->bareConnection, false));
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT COUNT(\"PIN\") FROM \"APPRAISAL\" WHERE \"PIN\" = ?"));
        q.addBindValue(g->countedPin);
        // COUNT yields one row even when nothing matches, so a missing row means failure too.
        if (!q.exec() || !q.next())
            std::abort();
        benchmark::DoNotOptimize(q.value(0).toLongLong());
    }
}

BENCHMARK(BM_LinkedViewFlags)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LinkedViewFlags_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LinkedViewCount)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LinkedViewCount_BareSql)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The platform is chosen when QApplication is constructed, so this comes first; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    long rows = 1000000, folder = 10000;
    QString path;
    // Google Benchmark expects the program name first, then the flags not taken here.
    std::vector<char *> rest{argv[0]};
    bool listOnly = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith("--linked="))
            path = arg.mid(9);
        else if (arg.startsWith("--linked-rows="))
            rows = arg.mid(14).toLong();
        else if (arg.startsWith("--folder="))
            folder = arg.mid(9).toLong();
        else {
            // Listing the benchmarks needs no database, so that run ends before one is made or
            // opened.
            listOnly = listOnly || arg.startsWith("--benchmark_list_tests") || arg == "--help";
            rest.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    if (listOnly) {
        benchmark::RunSpecifiedBenchmarks();
        return 0;
    }
    // The row count is part of the name, so --linked-rows=500 uses linked-500.sqlite and leaves
    // the default file alone.
    if (path.isEmpty())
        path = QCoreApplication::applicationDirPath() + QStringLiteral("/linked-%1.sqlite").arg(rows);
    if (!QFileInfo::exists(path) && !makeLinked(path, rows, folder))
        return 1;

    // The linked database's data source, in a private odbc.ini.
    QTemporaryDir dir;
    QFile ini(dir.filePath("odbc.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    ini.write(QStringLiteral("[MarrowbyBenchLinked]\nDriver=SQLite3\nDatabase=%1\n").arg(path).toUtf8());
    ini.close();
    // This must precede both connections below, since the ODBC driver manager finds the data
    // source's name through it.
    qputenv("ODBCINI", QFile::encodeName(ini.fileName()));

    Bench bench;
    g = &bench;
    bench.state.prompter = &bench.prompter;
    bench.state.productTitle = QStringLiteral("Marrowby Administrator");
    bench.state.sqlDialect = std::make_unique<SqlDialect>();
    bench.view = std::make_unique<LinkedView>(bench.state, nullptr, [] { return 0L; });
    LinkedViewSettings settings;
    settings.caption = QStringLiteral("Appraisal Cards");
    settings.odbcSource = QStringLiteral("MarrowbyBenchLinked");
    settings.viewName = QStringLiteral("APPRAISAL");
    settings.parentField = settings.viewField = QStringLiteral("PIN");
    bench.view->Apply(settings);
    if (!bench.view->OpenConnection()) {
        std::fprintf(stderr, "bench_linkedviews: the linked database %s cannot be opened\n",
                     qPrintable(path));
        return 1;
    }
    for (long i = 0; i < folder; ++i)
        bench.folderPins << folderPin(i);
    bench.countedPin = folderPin(0);
    {
        // A connection apart from the view's, so the bare statements run without any of the view's
        // code.
        bench.bareConnection = QStringLiteral("bare");
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), bench.bareConnection);
        db.setDatabaseName(QStringLiteral("MarrowbyBenchLinked"));
        if (!db.open()) {
            std::fprintf(stderr, "bench_linkedviews: %s\n", qPrintable(db.lastError().text()));
            return 1;
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench.view.reset();
    // Passing false fetches the connection without opening it again.
    QSqlDatabase::database(bench.bareConnection, false).close();
    g = nullptr;
    return 0;
}
