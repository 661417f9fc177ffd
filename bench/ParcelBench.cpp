// Speed of the parcel tree and grid over a large register, each case beside
// the bare SQL statements it runs, so that the program's share is a ratio.
//
//   bench_parcels [--register=PATH] [--parcels=N] [--folders=N] [--big-folder=N]
//                 [--generate-only] [Google Benchmark flags]
//
// The register is made on the first run (about a minute for a million
// parcels) and kept beside the program for later runs of the same size.
#include "RegisterGenerator.h"

#include "platform/PinGlyph.h"
#include "platform/PinGlyphs.h"
#include "platform/SqlDialect.h"
#include "parcels/CardFolderKey.h"
#include "parcels/CardGrid.h"
#include "parcels/CardServices.h"
#include "parcels/CardTree.h"
#include "parcels/ParcelGridModel.h"
#include "parcels/FolderStatements.h"
#include "base/ProgramState.h"
#include "base/TableNames.h"

#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

struct Bench {
    ProgramState state;
    CardServices services;
    QTreeWidget trvCard;
    QTableView dgCards;
    std::unique_ptr<CardTree> tree;
    std::unique_ptr<CardGrid> grid;
    QString township, blockKey;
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

void BM_OpenRoot(benchmark::State &s)
{
    for (auto _ : s)
        g->tree->InitCardTree();
}

void BM_OpenRoot_BareSql(benchmark::State &s)
{
    FolderStatements sql(g->state);
    for (auto _ : s) {
        benchmark::DoNotOptimize(readAll(childFolders(sql, CardFolderKey::Root)));
        benchmark::DoNotOptimize(readAll(sql.NoRows()));
        benchmark::DoNotOptimize(readAll(sql.Count(CardFolderKey::Root)));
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

void BM_LoadFolder(benchmark::State &s)
{
    QTreeWidgetItem *node = bigFolder();
    for (auto _ : s)
        g->grid->OpenTreeViewFolder(node, QString(), -1);
    s.counters["rows"] = g->grid->Model().rowCount();
}

void BM_LoadFolder_BareSql(benchmark::State &s)
{
    FolderStatements sql(g->state);
    for (auto _ : s) {
        benchmark::DoNotOptimize(readAll(sql.GridRows(g->blockKey, QString(), -1)));
        benchmark::DoNotOptimize(readAll(sql.Count(g->blockKey)));
    }
}

BENCHMARK(BM_OpenRoot)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenRoot_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExpandFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExpandFolder_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadFolder_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();

bool takeOption(const QString &arg, const char *name, QString &value)
{
    const QString prefix = QStringLiteral("--") + QLatin1String(name) + u'=';
    if (!arg.startsWith(prefix))
        return false;
    value = arg.mid(prefix.size());
    return true;
}

bool setUp(Bench &b, const QString &path)
{
    b.state.sqlDialect = std::make_unique<SqlDialect>();
    b.state.adoConnection = QStringLiteral("bench-register");
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), b.state.adoConnection);
    db.setDatabaseName(path);
    if (!db.open())
        return false;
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
    b.tree = std::make_unique<CardTree>(b.state, b.trvCard, b.services);
    b.grid = std::make_unique<CardGrid>(b.state, b.dgCards, b.services);
    b.tree->SetGrid(b.grid.get());
    b.grid->SetTree(b.tree.get());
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

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterSize size;
    QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/register.sqlite");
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
        else if (arg == QLatin1String("--generate-only"))
            generateOnly = true;
        else
            rest.push_back(argv[i]);
    }
    const QString stamp = QStringLiteral("spread blocks, %1 parcels, %2 folders, %3 in the large one, %4 transactions each")
                              .arg(size.parcels).arg(size.folders).arg(size.bigFolder).arg(size.transactionsPerParcel);
    QFile stampFile(path + QStringLiteral(".size"));
    const bool current = QFile::exists(path) && stampFile.open(QIODevice::ReadOnly) &&
                         QString::fromUtf8(stampFile.readAll()) == stamp;
    stampFile.close();
    if (generateOnly || !current) {
        std::fprintf(stderr, "Making the register: %s\n", qPrintable(stamp));
        QString error;
        if (!RegisterGenerator::Make(path, size, &error)) {
            std::fprintf(stderr, "bench_parcels: %s\n", qPrintable(error));
            return 1;
        }
        if (stampFile.open(QIODevice::WriteOnly))
            stampFile.write(stamp.toUtf8());
        stampFile.close();
    }
    Bench bench;
    g = &bench;
    if (!setUp(bench, path)) {
        std::fprintf(stderr, "bench_parcels: the register %s cannot be opened as expected\n", qPrintable(path));
        return 1;
    }
    if (generateOnly) {
        bench.tree->trvCard_NodeClick(bench.tree->Node(bench.blockKey));
        const int rows = bench.grid->Model().rowCount();
        std::printf("Register %s: the large folder lists %d parcels\n", qPrintable(path), rows);
        return rows == size.bigFolder ? 0 : 1;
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
