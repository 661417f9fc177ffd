// The costs the tests hold by what they do, not by the time it takes: each
// stored fuzzing input through its parser, a FIFO, a folder and an endless
// device refused by every reader of a file (and a plug-in folder of FIFOs),
// a refused address of ten megabytes, and the map link's waits that end
// without their limit: an answer behind a flood of "version" lines, a map
// that goes away, a map that closes right after CONNECT. No register is
// needed:
//
//   build/bench/bench_costs [--benchmark_filter=FloodOfVersions]

#include "BenchPrompter.h"
#include "FuzzTargets.h"
#include "ListenerHarness.h"
#include "NullWindowPorts.h"

#include "base/files/ProjectListFile.h"
#include "base/state/ProgramState.h"
#include "base/state/TableNames.h"
#include "outside/WebPage.h"
#include "maplink/MapLink.h"
#include "platform/db/ConnectionSource.h"
#include "platform/db/DatabaseType.h"
#include "platform/db/ProjectConnection.h"
#include "platform/db/SqlDialect.h"
#include "platform/grid/GridLayoutFile.h"
#include "platform/linking/LinkingModel.h"
#include "platform/plugin/VendorPlugInComponent.h"
#include "platform/plugin/VendorPlugInLoader.h"
#include "platform/report/ReportDefinitionReader.h"
#include "platform/system/LocalFiles.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <functional>
#include <memory>

namespace {

const QString kStoredInputs = QStringLiteral(MARROWBY_SOURCE_DIR "/tests/fuzz/corpus");

// One stored input through its parser's entry point, as the test run
// replays it.
void BM_FuzzReplay(benchmark::State &st, FuzzTargets::Run run, const QString &path)
{
    const QByteArray input = FuzzTargets::ReadReproducer(path);
    for (auto _ : st)
        run(input);
    st.counters["bytes"] = double(input.size());
}

void registerReplays()
{
    QDirIterator it(kStoredInputs, QDir::Files, QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    for (const QString &path : paths) {
        const QString relative = QDir(kStoredInputs).relativeFilePath(path);
        const FuzzTargets::Run run = FuzzTargets::Find(relative.section('/', 0, 0));
        if (!run)
            continue;
        benchmark::RegisterBenchmark(("BM_FuzzReplay/" + relative).toStdString().c_str(), BM_FuzzReplay, run,
                                     path)
            ->Unit(benchmark::kMillisecond);
    }
}

// A FIFO nobody writes, a folder and a device that never ends.
struct Refused {
    QTemporaryDir dir;
    QString fifo = dir.filePath(QStringLiteral("MRAReports.xml"));
    Refused() { ::mkfifo(QFile::encodeName(fifo).constData(), 0600); }
    QString path(int kind) const
    {
        return kind == 0 ? fifo : kind == 1 ? dir.path() : QStringLiteral("/dev/zero");
    }
};

template <typename Read> void refuse(benchmark::State &st, Read read)
{
    Refused refused;
    const QString path = refused.path(int(st.range(0)));
    for (auto _ : st) {
        try {
            read(path);
        } catch (const std::exception &) {
            // The refusal each reader gives.
        }
    }
}

// Arguments: 0 a FIFO, 1 a folder, 2 /dev/zero.
void kinds(benchmark::internal::Benchmark *b)
{
    b->Arg(0)->Arg(1)->Arg(2)->ArgName("kind")->Unit(benchmark::kMicrosecond);
}

void BM_RefuseFile_ReadRegularFile(benchmark::State &st)
{
    refuse(st, [](const QString &path) {
        QByteArray content;
        benchmark::DoNotOptimize(LocalFiles::ReadRegularFile(path, 100, content));
    });
}
void BM_RefuseFile_ReportDefinitions(benchmark::State &st)
{
    refuse(st, [](const QString &path) { benchmark::DoNotOptimize(ReportDefinitionReader::ReadFile(path)); });
}
void BM_RefuseFile_GridLayouts(benchmark::State &st)
{
    refuse(st, [](const QString &path) { GridLayoutFile(path).Load(); });
}
void BM_RefuseFile_ProjectList(benchmark::State &st)
{
    refuse(st, [](const QString &path) {
        benchmark::DoNotOptimize(ProjectListFile(path).ReadProjects(nullptr));
    });
}
void BM_RefuseFile_UdlFile(benchmark::State &st)
{
    refuse(st, [](const QString &path) { benchmark::DoNotOptimize(ConnectionSource::FromUdlFile(path)); });
}
BENCHMARK(BM_RefuseFile_ReadRegularFile)->Apply(kinds);
BENCHMARK(BM_RefuseFile_ReportDefinitions)->Apply(kinds);
BENCHMARK(BM_RefuseFile_GridLayouts)->Apply(kinds);
BENCHMARK(BM_RefuseFile_ProjectList)->Apply(kinds);
BENCHMARK(BM_RefuseFile_UdlFile)->Apply(kinds);

// A plug-in folder whose libraries are FIFOs, one a link to another.
void BM_RefusePlugIn(benchmark::State &st)
{
    QTemporaryDir dir;
    for (const char *name : {"libswap.so", "libother.so"})
        ::mkfifo(QFile::encodeName(dir.filePath(QString::fromLatin1(name))).constData(), 0600);
    QFile::link(dir.filePath(QStringLiteral("libswap.so")), dir.filePath(QStringLiteral("liblinked.so")));
    for (auto _ : st) {
        QString why;
        benchmark::DoNotOptimize(
            VendorPlugInLoader::CreateObject(QStringLiteral("BvkOutgoingSwap.Resources"), dir.path(), &why));
    }
}
BENCHMARK(BM_RefusePlugIn)->Unit(benchmark::kMicrosecond);

// An address of ten megabytes of another scheme than the base address's:
// refused, the box showing its head.
void BM_RefuseLongAddress(benchmark::State &st)
{
    BenchPrompter prompter;
    ProgramState state;
    state.prompter = &prompter;
    state.urlSettings.BaseURL = QStringLiteral("http://maps.example/parcel");
    WebPage page(state, nullptr, nullptr, nullptr);
    const QString address = QStringLiteral("file:///") + QString(10 * 1024 * 1024, QLatin1Char('x'));
    for (auto _ : st)
        benchmark::DoNotOptimize(page.OpenAddress(address));
    st.counters["boxes"] = double(prompter.shown) / double(st.iterations());
}
BENCHMARK(BM_RefuseLongAddress)->Unit(benchmark::kMillisecond);

// The map link on a program state of its own with a small parcel register,
// and the listener stand-in in this process.
struct MapBench {
    BenchPrompter prompter;
    ProgramState state;
    NullMapLinkWindow window;
    ListenerHarness harness;
    std::unique_ptr<MapLink> link;
    QString connection = QStringLiteral("bench-costs-map");

    MapBench()
    {
        state.prompter = &prompter;
        state.productTitle = QStringLiteral("Marrowby Administrator");
        state.sqlDialect = std::make_unique<SqlDialect>();
        state.currentUserID = 7;
        state.stateCode = QStringLiteral("NM");
        state.county = QStringLiteral("Lea");
        auto project = std::make_shared<ProjectConnection>();
        project->setName(QStringLiteral("Sample"));
        project->setDataSource(QStringLiteral("sqlite:/data/sample.db"));
        project->setSchema(QStringLiteral("main"));
        project->setUserName(QStringLiteral("admin"));
        state.currentProject = project;
        state.linkingModel = std::make_unique<LinkingModel>();
        state.linkingModel->setModel(2);
        state.adoConnection = connection;
        state.databaseType = DatabaseType::SQLite;
        TableNames::SetDefaultNames(state);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QStringLiteral(":memory:"));
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("CREATE TABLE Parcels (ID INTEGER PRIMARY KEY, PIN TEXT, STATUS TEXT, "
                              "ACTIVE TEXT DEFAULT 'Y')"));
        q.exec(QStringLiteral("CREATE TABLE Tasks (ID INTEGER PRIMARY KEY, Type INTEGER, Status TEXT, "
                              "TimeOpen TEXT)"));
        q.exec(QStringLiteral("CREATE TABLE Transactions (ID INTEGER PRIMARY KEY, TaskID INTEGER, "
                              "MasterID INTEGER, TypeID INTEGER, PIN TEXT, Role TEXT, TimeClose TEXT, "
                              "UserCloseID INTEGER)"));
        for (int id : {5, 10, 1024})
            q.exec(QStringLiteral("INSERT INTO Parcels (ID, PIN, STATUS) VALUES (%1, 'P-%1', 'L')").arg(id));
        state.tblParcels = QStringLiteral("Parcels");
        link = std::make_unique<MapLink>(state, window, window.news, window);
        link->FreezeClock();
        for (int id : {5, 10, 1024})
            harness->Map().Link(id);
    }
    ~MapBench()
    {
        link.reset();
        QSqlDatabase::database(connection, false).close();
        QSqlDatabase::removeDatabase(connection);
    }

    // Connected, the map having taken CONNECT in.
    bool connect()
    {
        if (link->IsConnected())
            return true;
        const int logged = int(harness->Log().size());
        link->ConnectToArcmap();
        return link->IsConnected() && harness.WaitForLog(logged + 1);
    }

    // Disconnected, the close gone through, as between two of the clerk's commands.
    void disconnect()
    {
        link->DisconnectFromArcmap();
        ListenerHarness::WaitFor([] { return false; }, 150);
    }

    // How many times the map took this command in.
    int taken(const QString &command) { return int(harness->Log().count(command)); }

    // Asks; `onReceipt` runs as the map takes the question in.
    long ask(const QString &message, const std::function<void(const QString &)> &onReceipt = {})
    {
        const auto during =
            QObject::connect(&harness.listener(), &MapListener::commandReceived, [&](const QString &logged) {
                if (logged == message && onReceipt)
                    onReceipt(logged);
            });
        state.linkingModel->setReplyStatus(0);
        link->SendToMRLWait(message, 10, QString(), QStringLiteral("Retire"));
        QObject::disconnect(during);
        return state.linkingModel->ReplyStatus();
    }
};

// 50,000 "version" lines, then the question's answer.
void BM_FloodOfVersions(benchmark::State &st)
{
    MapBench map;
    if (!map.connect()) {
        st.SkipWithError("the listener is not reached");
        return;
    }
    QByteArray flood;
    for (int i = 0; i < st.range(0); ++i)
        flood += "version,v" + QByteArray::number(i) + "\r\n";
    flood += "success\r\n";
    map.harness->Answers().Script(QStringLiteral("RETIRE"), ListenerAnswers::Scripted::Nothing);
    long status = 0;
    for (auto _ : st)
        status = map.ask(QStringLiteral("RETIRE|5"), [&](const QString &) { map.harness->SendRaw(flood); });
    st.counters["status"] = double(status);
    st.counters["waits_run_out"] = map.link->WaitsRunOut();
}
BENCHMARK(BM_FloodOfVersions)->Arg(50000)->ArgName("lines")->Unit(benchmark::kMillisecond)->UseRealTime();

// The map goes away while the question waits: the clerk is free as it goes.
void BM_MapGoesAway(benchmark::State &st)
{
    MapBench map;
    for (auto _ : st) {
        st.PauseTiming();
        map.disconnect();
        map.harness->SetRefusing(false);
        map.harness->Answers().ClearScripts();
        if (!map.connect()) {
            st.SkipWithError("the listener is not reached");
            return;
        }
        map.harness->Answers().Script(QStringLiteral("RETIRE"), ListenerAnswers::Scripted::GoAway);
        st.ResumeTiming();
        benchmark::DoNotOptimize(map.ask(QStringLiteral("RETIRE|10")));
    }
    st.counters["asked"] = double(map.taken(QStringLiteral("RETIRE|10"))) / double(st.iterations());
    st.counters["waits_run_out"] = map.link->WaitsRunOut();
}
BENCHMARK(BM_MapGoesAway)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// A map that closes the connection as soon as it has CONNECT.
void BM_MapClosesAfterConnect(benchmark::State &st)
{
    MapBench map;
    QTcpServer rude;
    rude.listen(QHostAddress::LocalHost);
    QObject::connect(&rude, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = rude.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            socket->disconnectFromHost();
        });
    });
    qputenv("MARROWBY_MAPLINK_PORT", QByteArray::number(rude.serverPort()));
    for (auto _ : st) {
        st.PauseTiming();
        map.disconnect();
        st.ResumeTiming();
        benchmark::DoNotOptimize(map.ask(QStringLiteral("RETIRE|5")));
    }
    st.counters["boxes"] = double(map.prompter.shown) / double(st.iterations());
    st.counters["waits_run_out"] = map.link->WaitsRunOut();
    qputenv("MARROWBY_MAPLINK_PORT", QByteArray::number(map.harness.port()));
}
BENCHMARK(BM_MapClosesAfterConnect)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerReplays();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
