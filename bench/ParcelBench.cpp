// Speed of the parcel tree and grid over a large register, each case beside
// the bare SQL statements it runs, so that the program's share is a ratio.
//
//   bench_parcels [--register=PATH] [--parcels=N] [--folders=N] [--big-folder=N]
//                 [--tasks=N] [--all-linked] [--postgres[=SCHEMA]]
//                 [--generate-only] [Google Benchmark flags]
//
// The register is made on the first run (a few minutes for a million
// parcels) and kept for later runs of the same size and mix: a SQLite file
// beside the program, or a schema on the PostgreSQL server that
// MARROWBY_TEST_PG names.
#include "BenchPrompter.h"
#include "RegisterGenerator.h"

#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/db/SqlDialect.h"
#include "parcels/CardFolderKey.h"
#include "parcels/CardGrid.h"
#include "parcels/MapSelection.h"
#include "parcels/CardServices.h"
#include "NullWindowPorts.h"
#include "parcels/CardTree.h"
#include "parcels/ParcelGridModel.h"
#include "parcels/FolderStatements.h"
#include "genealogy/GenealogyQueries.h"
#include "maintenance/LookupValuesQuery.h"
#include "platform/pin/GlyphField.h"
#include "app/frmStart.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "platform/db/DatabaseType.h"
#include "base/state/TableNames.h"
#include "platform/system/LocalFiles.h"
#include "platform/db/ProjectConnection.h"

#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <memory>

namespace {

struct Bench {
    std::shared_ptr<ProjectConnection> project;
    ProgramState state;
    NullCardServices services;
    QTreeWidget trvCard;
    QTableView dgCards;
    std::unique_ptr<CardTree> tree;
    std::unique_ptr<CardGrid> grid;
    QString township, blockKey, dataSource;
};

Bench *g = nullptr;

// The large folder's node, its township and section expanded (a root
// benchmark may have built the tree afresh).
QTreeWidgetItem *bigFolder()
{
    const QString prefix = RegisterGenerator::BigFolderPrefix();
    for (const QString &key : {g->township, QStringLiteral("B") + prefix.left(4)})
        if (QTreeWidgetItem *node = g->tree->Node(key))
            node->setExpanded(true);
    QTreeWidgetItem *node = g->tree->Node(g->blockKey);
    if (!node)
        std::abort();
    return node;
}

// Runs a statement and reads every value of every row, as a caller would.
long readAll(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(g->state.adoConnection));
    query.setForwardOnly(true);
    if (!query.exec(sql))
        std::abort();
    const int fields = query.record().count();
    long values = 0;
    while (query.next())
        for (int f = 0; f < fields; ++f)
            values += query.value(f).isValid();
    return values;
}

// The statement that reads a folder's children: the seek where the
// database has one.
QString childFolders(const FolderStatements &sql, const QString &key)
{
    const QString seek = sql.ChildFolderSeek(key);
    return seek.isEmpty() ? sql.ChildFolders(key) : seek;
}

// The root opened: its folders shown; its count follows from a thread of
// its own.
void BM_OpenRoot(benchmark::State &s)
{
    for (auto _ : s)
        g->tree->InitCardTree();
    g->grid->FinishCount();
}

// The same until the count is in the caption.
void BM_OpenRootCounted(benchmark::State &s)
{
    for (auto _ : s) {
        g->tree->InitCardTree();
        g->grid->FinishCount();
    }
}

// The root's count alone, as the thread runs it.
void BM_RootCount_BareSql(benchmark::State &s)
{
    FolderStatements sql(g->state);
    for (auto _ : s)
        benchmark::DoNotOptimize(readAll(sql.Count(CardFolderKey::Root)));
}

void BM_OpenRoot_BareSql(benchmark::State &s)
{
    FolderStatements sql(g->state);
    for (auto _ : s) {
        benchmark::DoNotOptimize(readAll(childFolders(sql, CardFolderKey::Root)));
        benchmark::DoNotOptimize(readAll(sql.NoRows()));
    }
}

void BM_ExpandFolder(benchmark::State &s)
{
    bigFolder();
    QTreeWidgetItem *node = g->tree->Node(g->township);
    for (auto _ : s)
        g->tree->CreateChildNodes(node);
}

void BM_ExpandFolder_BareSql(benchmark::State &s)
{
    FolderStatements sql(g->state);
    for (auto _ : s)
        benchmark::DoNotOptimize(readAll(childFolders(sql, g->township)));
}

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

void BM_LoadFolder(benchmark::State &s)
{
    QTreeWidgetItem *node = bigFolder();
    for (auto _ : s)
        g->grid->OpenTreeViewFolder(node, QString(), -1);
    const int rows = g->grid->Model().rowCount();
    s.counters["rows"] = rows;
    // The heap that the loaded rows take: the grid emptied, then filled.
    g->grid->OpenTreeViewFolder(g->tree->Node(CardFolderKey::Root), QString(), -1);
    const size_t empty = heapInUse();
    g->grid->OpenTreeViewFolder(node, QString(), -1);
    s.counters["bytes_per_row"] = rows > 0 ? double(heapInUse() - empty) / rows : 0.0;
}

void BM_LoadFolder_BareSql(benchmark::State &s)
{
    FolderStatements sql(g->state);
    // The folder's count is the rows read: no statement of its own.
    for (auto _ : s)
        benchmark::DoNotOptimize(
            readAll(sql.GridRows(g->blockKey, QString(), -1, g->grid->Model().FieldsToRead())));
}

// Counts what the grid asks of the genealogy while it is scrolled.
class CountingServices : public NullCardServices {
public:
    explicit CountingServices(ProgramState &state) : m_state(state) {}
    int statements = 0;
    bool ParcelHasGenealogy(long parcelId) override
    {
        ++statements;
        return GenealogyQueries::ParcelHasGenealogy(m_state, parcelId);
    }
    QSet<long> ParcelsWithGenealogy(const QList<long> &parcelIds) override
    {
        ++statements;
        return GenealogyQueries::ParcelsWithGenealogy(m_state, parcelIds);
    }
    QSet<long> FolderParcelsWithGenealogy(const QList<long> &, const QString &pinPrefix) override
    {
        ++statements;
        return GenealogyQueries::FolderParcelsWithGenealogy(m_state, pinPrefix);
    }

private:
    ProgramState &m_state;
};

// The grid's columns with the History column after them.
QList<ParcelGridColumn> historyColumns()
{
    QList<ParcelGridColumn> columns;
    for (const GlyphField &field : FolderStatements(g->state).Glyph().Fields())
        columns << ParcelGridColumn{field.Name(), field.Name()};
    ParcelGridColumn history;
    history.dataField = QStringLiteral("GenealogyHistory");
    history.caption = QStringLiteral("History");
    history.tag = QStringLiteral("GH");
    return columns << history;
}

// A click on the large folder as the window makes it: the grid filled, its
// history flags read, the folder counted (by the rows read).
void BM_ClickFolder(benchmark::State &s)
{
    QTreeWidgetItem *node = bigFolder();
    CountingServices services(g->state);
    QTableView view;
    CardGrid grid(g->state, view, services, MapSelection::None());
    grid.SetColumns(historyColumns());
    g->state.showHistoryColumn = true;
    for (auto _ : s)
        grid.OpenTreeViewFolder(node, QString(), -1);
    g->state.showHistoryColumn = false;
    s.counters["rows"] = grid.Model().rowCount();
}

void BM_ClickFolder_BareSql(benchmark::State &s)
{
    FolderStatements sql(g->state);
    CountingServices services(g->state);
    ParcelGridModel model(g->state, services);
    model.SetColumns(historyColumns());
    const QString prefix = RegisterGenerator::BigFolderPrefix();
    for (auto _ : s) {
        benchmark::DoNotOptimize(readAll(sql.GridRows(g->blockKey, QString(), -1, model.FieldsToRead())));
        benchmark::DoNotOptimize(GenealogyQueries::FolderParcelsWithGenealogy(g->state, prefix));
    }
}

// The floor of the grid's statement: the folder's fields read through a PIN
// range on the plain PIN index, in PIN order (on PostgreSQL the same rows
// where the PIN's collation orders by code, as the bench server's does).
void BM_LoadFolder_PinRangeSql(benchmark::State &s)
{
    ProjectSql project(g->state);
    QStringList fields;
    for (const QString &field : g->grid->Model().FieldsToRead())
        fields << project.Quoted(field);
    const QString pin = project.Quoted(g->state.colPin);
    const QString prefix = RegisterGenerator::BigFolderPrefix();
    const QString sql =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 >= '%4' AND %3 < '%5' AND LENGTH(%3) = 13 ORDER BY %3")
            .arg(fields.join(u','), project.Quoted(g->state.tblParcels), pin, prefix,
                 prefix.chopped(1) + QChar(prefix.back().unicode() + 1));
    for (auto _ : s)
        benchmark::DoNotOptimize(readAll(sql));
}

// The history flags of the large folder: by its ids in lists of a thousand,
// and by its PIN prefix.
void BM_HistoryFlagsByIds(benchmark::State &s)
{
    QList<long> ids;
    for (int r = 0; r < g->grid->Model().rowCount(); ++r)
        ids << g->grid->Model().ParcelId(r);
    for (auto _ : s)
        benchmark::DoNotOptimize(GenealogyQueries::ParcelsWithGenealogy(g->state, ids));
    s.counters["ids"] = ids.size();
}

void BM_HistoryFlagsByFolder(benchmark::State &s)
{
    const QString prefix = RegisterGenerator::BigFolderPrefix();
    for (auto _ : s)
        benchmark::DoNotOptimize(GenealogyQueries::FolderParcelsWithGenealogy(g->state, prefix));
}

// The large folder loaded with the history column on, then scrolled from
// top to bottom a page at a time, every page painted.
void BM_ScrollHistory(benchmark::State &s)
{
    QTreeWidgetItem *node = bigFolder();
    CountingServices services(g->state);
    QTableView view;
    view.setObjectName(QStringLiteral("dgCards"));
    CardGrid grid(g->state, view, services, MapSelection::None());
    grid.SetColumns(historyColumns());
    g->state.showHistoryColumn = true;
    view.resize(900, 700);
    view.show();
    QCoreApplication::processEvents();
    long fillings = 0, pages = 0;
    for (auto _ : s) {
        grid.OpenTreeViewFolder(node, QString(), -1);
        ++fillings;
        QScrollBar *bar = view.verticalScrollBar();
        for (int at = 0; at <= bar->maximum(); at += std::max(1, bar->pageStep())) {
            bar->setValue(at);
            benchmark::DoNotOptimize(view.viewport()->grab());
            ++pages;
        }
    }
    g->state.showHistoryColumn = false;
    s.counters["rows"] = grid.Model().rowCount();
    s.counters["pages_per_filling"] = double(pages) / double(fillings);
    s.counters["statements_per_filling"] = double(services.statements) / double(fillings);
}

// The project opened to a usable main window, as the start dialog opens
// it: the connection, the window's frame and its start (configuration,
// pages, grid columns, the folder tree's root), the window not shown. False
// when the project is refused; `messages` counts the messages shown. With
// `timing`, the window's closing is left out of the time.
bool startProject(const QString &home, int &messages, benchmark::State *timing = nullptr)
{
    ProgramState state;
    BenchPrompter prompter;
    state.prompter = &prompter;
    state.productTitle = QStringLiteral("Marrowby Administrator");
    state.productVersion = QStringLiteral("4.2");
    state.localFiles = std::make_unique<LocalFiles>(home);
    auto project = std::make_shared<ProjectConnection>();
    project->setName(QStringLiteral("Large County"));
    project->setDataSource(g->dataSource);
    state.currentProject = project;
    state.projects = {project};
    state.sqlDialect = std::make_unique<SqlDialect>();
    state.adoConnection = project->Connection();
    QString error;
    state.databaseType = state.sqlDialect->GetDatabaseType(state.adoConnection, error);
    bool opened = false;
    {
        frmStart window(state);
        opened = window.Initialize();
        if (timing)
            timing->PauseTiming();
    }
    if (timing)
        timing->ResumeTiming();
    messages += prompter.shown;
    project->CloseConnection();
    return opened;
}

void BM_StartProject(benchmark::State &s)
{
    QTemporaryDir home;
    int shown = 0;
    for (auto _ : s)
        if (!startProject(home.path(), shown, &s))
            s.SkipWithError("the project was refused");
    s.counters["messages"] = shown;
}

// The statements of substance that the start runs on the register: the
// Setup table, the value list of the Subdivision field, the root's folders
// (its count follows from a thread of its own).
void BM_StartProject_BareSql(benchmark::State &s)
{
    FolderStatements sql(g->state);
    const QString setup = QStringLiteral("SELECT * FROM \"Setup\"");
    const QString subdivisions =
        LookupValuesQuery(g->state).Statement(g->state.tblParcels, QStringLiteral("SUBNAME"));
    for (auto _ : s) {
        benchmark::DoNotOptimize(readAll(setup));
        benchmark::DoNotOptimize(readAll(subdivisions));
        benchmark::DoNotOptimize(readAll(childFolders(sql, CardFolderKey::Root)));
    }
}

BENCHMARK(BM_OpenRoot)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenRoot_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenRootCounted)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RootCount_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExpandFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExpandFolder_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadFolder_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadFolder_PinRangeSql)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClickFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClickFolder_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HistoryFlagsByIds)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HistoryFlagsByFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScrollHistory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartProject)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartProject_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();

bool takeOption(const QString &arg, const char *name, QString &value)
{
    const QString prefix = QStringLiteral("--") + QLatin1String(name) + u'=';
    if (!arg.startsWith(prefix))
        return false;
    value = arg.mid(prefix.size());
    return true;
}

// The parcel grid's columns as the start lays them out for the register's
// Setup rows: the PIN segments, then the extra columns Subdivision and Acres.
QList<ParcelGridColumn> gridColumns(const ProgramState &state)
{
    QList<ParcelGridColumn> columns;
    for (const GlyphField &field : FolderStatements(state).Glyph().Fields()) {
        ParcelGridColumn column{field.Name(), field.Name()};
        column.tag = QStringLiteral("SUBSTRING(\"PIN\", %1, %2)")
                         .arg(field.StartPosition() + field.DatabaseOffset())
                         .arg(field.DatabaseLength());
        columns << column;
    }
    columns << ParcelGridColumn{QStringLiteral("SUBNAME"), QStringLiteral("Subdivision")}
            << ParcelGridColumn{QStringLiteral("TOTACRES"), QStringLiteral("Acres")};
    return columns;
}

bool setUp(Bench &b, const QString &dataSource)
{
    b.dataSource = dataSource;
    b.state.sqlDialect = std::make_unique<SqlDialect>();
    b.project = std::make_shared<ProjectConnection>();
    b.project->setName(QStringLiteral("Large County"));
    b.project->setDataSource(dataSource);
    b.state.adoConnection = b.project->Connection();
    if (b.state.adoConnection.isEmpty())
        return false;
    QSqlDatabase db = QSqlDatabase::database(b.state.adoConnection, false);
    QString error;
    b.state.databaseType = b.state.sqlDialect->GetDatabaseType(b.state.adoConnection, error);
    TableNames::SetDefaultNames(b.state);
    b.state.tblParcels = QStringLiteral("PARCELS");
    b.state.county = QStringLiteral("Large County");
    b.state.initialGranularity = QStringLiteral("A");
    b.state.maxGranularity = QStringLiteral("C");
    b.state.parcelGlyph = QStringLiteral("D");
    QSqlQuery format(db);
    if (!format.exec(QStringLiteral("SELECT \"VBVariableValue\" FROM \"Setup\" WHERE \"VBVariableName\" = "
                                    "'PINGLYPHDATABASE'")) ||
        !format.next())
        return false;
    b.state.pinGlyphs = std::make_shared<PinGlyphs>();
    b.state.pinGlyphs->Add(QStringLiteral("Database"), QStringLiteral("Database"))
        .DeSerialize(format.value(0).toString(), QStringLiteral("~"));
    b.trvCard.setObjectName(QStringLiteral("trvCard"));
    b.dgCards.setObjectName(QStringLiteral("dgCards"));
    b.tree = std::make_unique<CardTree>(b.state, b.trvCard, b.services, MapSelection::None());
    b.grid = std::make_unique<CardGrid>(b.state, b.dgCards, b.services, MapSelection::None());
    b.tree->SetGrid(b.grid.get());
    b.grid->SetTree([t = b.tree.get()] { return t->SelectedNode(); });
    b.grid->SetColumns(gridColumns(b.state));
    b.tree->InitCardTree();
    const QString prefix = RegisterGenerator::BigFolderPrefix();
    b.township = QStringLiteral("A") + prefix.left(2);
    b.blockKey = QStringLiteral("C") + prefix;
    for (const QString &key : {b.township, QStringLiteral("B") + prefix.left(4)}) {
        QTreeWidgetItem *node = b.tree->Node(key);
        if (!node)
            return false;
        node->setExpanded(true);
    }
    return b.tree->Node(b.blockKey) != nullptr;
}

} // namespace

const char kUsage[] =
    "bench_parcels: the parcel tree, the grid and the start over a generated register\n"
    "  --register=PATH   the register file (default: register.sqlite beside the program)\n"
    "  --parcels=N       parcels in the register (default 1000000)\n"
    "  --folders=N       Block folders (default 3600)\n"
    "  --big-folder=N    parcels of the large folder (default 10000)\n"
    "  --tasks=N         tasks, three transactions each (default: one per parcel)\n"
    "  --all-linked      every active parcel linked (default: a third without link status)\n"
    "  --postgres[=SCHEMA]  the register in that schema (default bench_register) of the\n"
    "                    PostgreSQL server that MARROWBY_TEST_PG names\n"
    "  --generate-only   make the register, check that it opens and stop\n"
    "A register of another size or mix is made afresh (a few minutes for a million parcels).\n"
    "Google Benchmark's own flags follow.\n\n";

// Help and the list of cases need no register.
bool needsNoRegister(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--help" || arg == "-h" || arg.startsWith("--benchmark_list_tests"))
            return true;
    }
    return false;
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("USERNAME"))
        qputenv("USERNAME", "bench");
    if (needsNoRegister(argc, argv)) {
        for (int i = 1; i < argc; ++i)
            if (QByteArray(argv[i]) == "--help" || QByteArray(argv[i]) == "-h")
                std::fputs(kUsage, stdout);
        std::vector<char *> args{argv[0]};
        for (int i = 1; i < argc; ++i)
            if (QByteArray(argv[i]).startsWith("--benchmark_list_tests") || QByteArray(argv[i]) == "--help")
                args.push_back(argv[i]);
        int count = static_cast<int>(args.size());
        benchmark::Initialize(&count, args.data());
        benchmark::RunSpecifiedBenchmarks();
        return 0;
    }
    QApplication app(argc, argv);
    RegisterSize size;
    QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/register.sqlite");
    QString schema;
    bool generateOnly = false;
    std::vector<char *> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        QString value;
        if (takeOption(arg, "register", value))
            path = value;
        else if (takeOption(arg, "parcels", value))
            size.parcels = value.toLong();
        else if (takeOption(arg, "folders", value))
            size.folders = value.toLong();
        else if (takeOption(arg, "big-folder", value))
            size.bigFolder = value.toLong();
        else if (takeOption(arg, "tasks", value))
            size.tasks = value.toLong();
        else if (arg == QLatin1String("--all-linked"))
            size.allLinked = true;
        else if (takeOption(arg, "postgres", value))
            schema = value;
        else if (arg == QLatin1String("--postgres"))
            schema = QStringLiteral("bench_register");
        else if (arg == QLatin1String("--generate-only"))
            generateOnly = true;
        else
            rest.push_back(argv[i]);
    }
    const QString server = qEnvironmentVariable("MARROWBY_TEST_PG");
    if (!schema.isEmpty() && server.isEmpty()) {
        std::fprintf(
            stderr,
            "bench_parcels: --postgres needs MARROWBY_TEST_PG (scripts/pg-test-server.sh start DIR)\n");
        return 1;
    }
    const QString stamp = size.Stamp();
    const QString name = schema.isEmpty() ? path : QStringLiteral("schema %1").arg(schema);
    const bool current = schema.isEmpty() ? RegisterGenerator::FileStamp(path) == stamp
                                          : RegisterGenerator::PostgresStamp(server, schema) == stamp;
    if (generateOnly || !current) {
        std::fprintf(stderr, "Making the register (%s): %s\n", qPrintable(name), qPrintable(stamp));
        QString error;
        const bool made = schema.isEmpty() ? RegisterGenerator::Make(path, size, &error)
                                           : RegisterGenerator::MakePostgres(server, schema, size, &error);
        if (!made) {
            std::fprintf(stderr, "bench_parcels: %s\n", qPrintable(error));
            return 1;
        }
    }
    Bench bench;
    g = &bench;
    const QString dataSource = schema.isEmpty() ? QStringLiteral("sqlite:") + path
                                                : RegisterGenerator::PostgresDataSource(server, schema);
    if (!setUp(bench, dataSource)) {
        std::fprintf(stderr, "bench_parcels: the register %s cannot be opened as expected\n",
                     qPrintable(name));
        return 1;
    }
    if (generateOnly) {
        bench.tree->trvCard_NodeClick(bench.tree->Node(bench.blockKey));
        const int rows = bench.grid->Model().rowCount();
        QTemporaryDir home;
        int messages = 0;
        const bool opens = startProject(home.path(), messages);
        std::printf("Register %s: the large folder lists %d parcels; the project %s\n", qPrintable(name),
                    rows, opens ? "opens" : "is refused");
        return rows == size.bigFolder && opens ? 0 : 1;
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g = nullptr;
    return 0;
}
