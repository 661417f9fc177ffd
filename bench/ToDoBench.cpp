// The task viewer's filters and the to-do grid on a copy of a generated
// register, each beside the bare statements it runs:
//
//   build/bench/bench_todo --register=PATH   (a register made by bench_parcels)
//   build/bench/bench_todo --postgres[=SCHEMA]  (one made by bench_parcels --postgres
//                                                on the server MARROWBY_TEST_PG names)
//
// The copy gets 10,000 waiting to-do tasks (two rows each), one pending task
// in a hundred (the rest are completed) and an opening time for every task,
// a minute apart in the order of their ids, as a working register has. A
// PostgreSQL register is not copied: its to-do rows are replaced and its
// tasks set so in place.
//
// It also opens to-do tasks of 100, 32,767 and 70,000 parents (parcels of
// made-up PINs added to the copy) through the to-do import, to the rows
// handed to the create-task page (BM_ToDoImport).

#include "NullServices.h"
#include "TaskViewerPeer.h"
#include "BenchPrompter.h"
#include "RegisterGenerator.h"
#include "RegisterCopyMain.h"

#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/model/clsTaskType.h"
#include "base/grid/ParcelRows.h"
#include "base/state/TableNames.h"
#include "base/services/MainChrome.h"
#include "base/services/ParcelServices.h"
#include "platform/db/ProjectConnection.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/TabControl.h"
#include "taskstore/TaskViewer.h"
#include "taskstore/TaskViewerModel.h"
#include "taskstore/TaskViewerPages.h"
#include "taskstore/TaskViewerQuery.h"
#include "todotasks/TaskViewerFilter.h"
#include "todotasks/ToDoGrid.h"
#include "todotasks/ToDoTaskImport.h"
#include "todotasks/ToDoTaskPage.h"
#include "todotasks/clsToDoTasks.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

namespace {

constexpr int WaitingTasks = 10000;

class NoFolder : public NullParcelServices {
public:
    QString folder;
    QString GetSelectedTreePin() override { return folder; }
    void InitCardTree() override {}
    void CreateRecordStyles() override {}
    void UpdateGridSelection() override {}
};

// The create-task page as the import sees it: a SPLIT opens, its parents come.
class ImportedPage : public NullTaskEditingServices {
public:
    ImportedPage() { split.Name = "SPLIT"; }
    QList<const clsTaskType *> EnabledTaskTypes() override { return {&split}; }
    void AddToDoTaskParents(const clsTaskType &, const ParcelRows &rows) override { parents = rows.Count(); }

    clsTaskType split;
    int parents = 0;
};

// The to-do tasks of made-up parents the import opens.
constexpr int ImportSizes[] = {100, 32767, 70000};

struct Bench {
    std::shared_ptr<ProjectConnection> project;
    BenchPrompter prompter;
    ProgramState state;
    NullMainChrome chrome;
    NoFolder parcels;
    TabControl tabToC;
    QComboBox filter;
    QTableView grdTasks, grdToDo;
    std::unique_ptr<ToDoTaskPage> page;
    std::unique_ptr<TaskViewer> viewer;
    std::unique_ptr<TaskViewerPeer> viewerPeer;
    ImportedPage imported;
    ServicePeers importPeers{.parcels = &parcels, .taskEditing = &imported};
    std::unique_ptr<ToDoTaskImport> import;
};

Bench *g = nullptr;
// The PostgreSQL schema of the register; empty for a SQLite register.
QString g_schema;

QSqlDatabase db()
{
    return QSqlDatabase::database(g->state.adoConnection, false);
}

bool exec(const QString &sql)
{
    QSqlQuery q(db());
    return q.exec(sql);
}

bool fillToDo()
{
    QSqlDatabase d = db();
    d.transaction();
    QSqlQuery q(d);
    q.prepare("INSERT INTO \"ToDoTasks\" (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", \"MR_STATUS\", "
              "\"MR_RECORDEDDATE\", \"MR_DOCUMENT\") VALUES (?, 'SPLIT', ?, ?, ?, 'BK 1 PG 1')");
    for (int t = 0; t < WaitingTasks + 2000; ++t) {
        for (int parent = 0; parent < 2; ++parent) {
            q.addBindValue(QString("REQ-%1").arg(t, 6, 10, QChar('0')));
            q.addBindValue(
                QString("01010010%1%2").arg(t % 100, 2, 10, QChar('0')).arg(parent, 3, 10, QChar('0')));
            // Finished tasks beside the waiting ones.
            q.addBindValue(t < WaitingTasks ? 0 : 2);
            q.addBindValue(QString("2026-%1-01 08:00:00").arg(t % 12 + 1, 2, 10, QChar('0')));
            if (!q.exec())
                return false;
        }
    }
    // Parcels of made-up PINs, the parents of the tasks the import opens.
    q.prepare("INSERT INTO \"PARCELS\" (\"PIN\", \"ACTIVE\", \"PARCELTYPE\") VALUES (?, 'Y', 3)");
    for (int n = 1; n <= ImportSizes[std::size(ImportSizes) - 1]; ++n) {
        q.addBindValue(QString::number(7000000000000LL + n));
        if (!q.exec())
            return false;
    }
    const QString opened = g_schema.isEmpty()
                               ? "datetime('2020-01-01', '+' || \"ID\" || ' minutes')"
                               : "TIMESTAMP '2020-01-01 00:00:00' + \"ID\" * INTERVAL '1 minute'";
    // On PostgreSQL the index-only reads need the table's visibility map.
    return d.commit() && exec("UPDATE \"Tasks\" SET \"Status\" = 'O' WHERE \"ID\" % 100 = 0") &&
           exec("UPDATE \"Tasks\" SET \"TimeOpen\" = " + opened) &&
           exec(g_schema.isEmpty() ? "ANALYZE" : "VACUUM ANALYZE");
}

// The register's copy, or the PostgreSQL schema itself, opened as the
// program opens a project.
bool openRegister(const QString &source, QTemporaryDir &dir)
{
    ProgramState &s = g->state;
    QString dataSource;
    if (g_schema.isEmpty()) {
        const QString path = dir.filePath("register.sqlite");
        if (!QFile::copy(source, path))
            return false;
        dataSource = "sqlite:" + path;
    } else {
        dataSource =
            RegisterGenerator::PostgresDataSource(qEnvironmentVariable("MARROWBY_TEST_PG"), g_schema);
    }
    g->project = std::make_shared<ProjectConnection>();
    g->project->setName("Large County");
    g->project->setDataSource(dataSource);
    s.adoConnection = g->project->Connection();
    return !s.adoConnection.isEmpty() && db().isOpen() &&
           (g_schema.isEmpty() || exec("DELETE FROM \"ToDoTasks\""));
}

bool setUp(const QString &source, QTemporaryDir &dir)
{
    ProgramState &s = g->state;
    s.prompter = &g->prompter;
    s.productTitle = "Marrowby Administrator";
    s.sqlDialect = std::make_unique<SqlDialect>();
    if (!openRegister(source, dir) || !fillToDo())
        return false;
    QString error;
    s.databaseType = s.sqlDialect->GetDatabaseType(s.adoConnection, error);
    TableNames::SetDefaultNames(s);
    s.toDoTasks = std::make_shared<clsToDoTasks>();
    if (!s.toDoTasks->Initialize(
            s, "MRA|1|ToDoTasks|MR_DOCUMENT:DOCUMENT|MR_STATUS:Status:MR_TASKID:Task:"
               "MR_TASKTYPE:Type:MR_PARENT:Parent:MR_RECORDEDDATE:Recorded:MR_USEROPEN:Opened "
               "By:MR_TIMEOPEN:Opened"))
        return false;
    g->tabToC.AddPage(new QWidget, "FoldersTab", "&Folders");
    g->tabToC.AddPage(new QWidget, "TaskViewerTab", "&Task Viewer");
    g->tabToC.SetCurrTab(1);
    g->filter.addItems({"Top 100 Pending Tasks", "Top 100 Completed Tasks", "All Pending Tasks",
                        "All Completed Tasks", "Display All Tasks"});
    ToDoTaskPage::Controls c;
    c.grdToDo = &g->grdToDo;
    c.tabToC = &g->tabToC;
    c.cboTaskFilter = &g->filter;
    c.grdTasks = &g->grdTasks;
    g->page = std::make_unique<ToDoTaskPage>(
        s, c, g->chrome, ServicePeers{.parcels = &g->parcels, .taskCommit = g->viewerPeer});
    g->viewer =
        std::make_unique<TaskViewer>(s, TaskViewer::View{&g->tabToC, &g->filter, &g->grdTasks}, g->chrome,
                                     ServicePeers{.parcels = &g->parcels, .toDoTasks = g->page});
    g->viewerPeer = std::make_unique<TaskViewerPeer>(*g->viewer);
    g->page->BuildToDoTaskGrid();
    s.toDoTasks->SetCurrentUser("bench");
    // The parcel table the import reads the parents from, as the project's
    // Setup names it.
    if (s.tblParcels.isEmpty())
        s.tblParcels = "PARCELS";
    g->import = std::make_unique<ToDoTaskImport>(s, g->importPeers, [] {});
    return g->page->IsToDoGridBound() && g->prompter.shown == 0;
}

// Reads every row of a statement, as the grids do.
long readAll(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant &value : values)
        q.addBindValue(value);
    q.exec();
    long n = 0;
    const int fields = q.record().count();
    while (q.next()) {
        for (int f = 0; f < fields; ++f)
            benchmark::DoNotOptimize(q.value(f));
        ++n;
    }
    return n;
}

// Growth of the program's resident memory since the last call, in kB.
long residentGrowthKb()
{
    static long last = 0;
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    const long kb = resident * 4;
    const long growth = last ? kb - last : 0;
    last = kb;
    return growth;
}

// A filter entry of the task viewer, with or without the large folder.
void selectFilter(int entry, bool folder)
{
    g->parcels.folder = folder ? RegisterGenerator::BigFolderPrefix() : QString();
    const QSignalBlocker quiet(&g->filter);
    g->filter.setCurrentIndex(entry);
}

// Activating the page: the grid's first screen, the caption's count of a
// filter without a limit following from a thread of its own (the count
// before is let finish outside the timing).
void BM_TaskViewer(benchmark::State &st)
{
    selectFilter(int(st.range(0)), st.range(1) != 0);
    g->viewer->Model().Clear();
    residentGrowthKb();
    for (auto _ : st) {
        st.PauseTiming();
        g->page->FinishTaskCount();
        st.ResumeTiming();
        g->viewer->UpdateTaskTabGrid(1, false);
    }
    g->page->FinishTaskCount();
    st.counters["rows"] = g->grdTasks.model()->rowCount();
    st.counters["growth_kB"] = double(residentGrowthKb());
    st.counters["errors"] = g->prompter.shown;
}

// The same until the count is in the caption.
void BM_TaskViewerCounted(benchmark::State &st)
{
    selectFilter(int(st.range(0)), st.range(1) != 0);
    for (auto _ : st) {
        g->viewer->UpdateTaskTabGrid(1, false);
        g->page->FinishTaskCount();
    }
    st.counters["errors"] = g->prompter.shown;
}

// The first page's statements as the grid ran them, without the program.
void BM_TaskViewer_BareSql(benchmark::State &st)
{
    selectFilter(int(st.range(0)), st.range(1) != 0);
    g->viewer->UpdateTaskTabGrid(1, false);
    g->page->FinishTaskCount();
    const QList<TaskViewerPages::Statement> page = g->viewer->Model().Pages()->LastPage();
    long n = 0;
    for (auto _ : st) {
        n = 0;
        for (const TaskViewerPages::Statement &statement : page)
            n += readAll(statement.sql, statement.values);
    }
    st.counters["rows"] = n;
}

// The caption's count statement alone.
void BM_TaskViewerCount_BareSql(benchmark::State &st)
{
    selectFilter(int(st.range(0)), st.range(1) != 0);
    const QString count = TaskViewerFilter::CountStatement(
        g->state, TaskViewerFilter::Statement(g->state, g->parcels.folder, int(st.range(0))));
    for (auto _ : st)
        benchmark::DoNotOptimize(readAll(count));
}

// Scrolling: the next 40 pages (10,240 rows) after the first screen.
void BM_TaskViewerScroll(benchmark::State &st)
{
    selectFilter(int(st.range(0)), false);
    for (auto _ : st) {
        st.PauseTiming();
        g->viewer->UpdateTaskTabGrid(1, false);
        g->page->FinishTaskCount();
        st.ResumeTiming();
        for (int page = 0; page < 40 && g->viewer->Model().canFetchMore({}); ++page)
            g->viewer->Model().fetchMore({});
    }
    st.counters["rows"] = g->grdTasks.model()->rowCount();
}

// The whole of a filter's rows in one ordered statement, as the grid read
// them before it read a page at a time.
void BM_TaskViewerAllRows_BareSql(benchmark::State &st)
{
    const QString ids = TaskViewerFilter::Statement(g->state, QString(), int(st.range(0)));
    const TaskViewerQuery::Names names = TaskViewerQuery::NamesOf(g->state);
    const QString all =
        TaskViewerQuery::Statement(g->state, TaskViewerQuery::TasksIn(g->state, ids), QString(), 0,
                                   names.timeOpen + "," + names.taskId + "," + names.transId);
    long n = 0;
    for (auto _ : st)
        n = readAll(all);
    st.counters["rows"] = n;
}

// A folder filter's first page as the viewer read it before it picked the
// tasks first: the folder's tasks as a join with DISTINCT, and all their rows
// joined and sorted for the first screen.
void BM_TaskViewerFolderJoin_BareSql(benchmark::State &st)
{
    const ProjectSql sql(g->state);
    const QString T = sql.Quoted(g->state.tblTasks), X = sql.Quoted(g->state.tblTransactions);
    const int entry = int(st.range(0));
    QString ids = "SELECT DISTINCT " + T + ".[ID] FROM " + T + " INNER JOIN " + X + " ON " + T +
                  ".[ID]=" + X + ".[TaskID] WHERE " + X + ".[PIN] LIKE '" +
                  RegisterGenerator::BigFolderPrefix() + "%'";
    if (entry == 2)
        ids += " AND (" + T + ".[Status] < 'C' OR " + T + ".[Status] > 'C')";
    else if (entry == 3)
        ids += " AND " + T + ".[Status] = 'C'";
    const TaskViewerQuery::Names n = TaskViewerQuery::NamesOf(g->state);
    const QString page = TaskViewerQuery::Statement(g->state, TaskViewerQuery::TasksIn(g->state, ids),
                                                    n.timeOpen + " IS NOT NULL", TaskViewerModel::PageRows,
                                                    n.timeOpen + "," + n.taskId + "," + n.transId);
    long rows = 0;
    for (auto _ : st)
        rows = readAll(page);
    st.counters["rows"] = rows;
}

// The refresh with the current row selected.
void BM_ToDoGridRefresh(benchmark::State &st)
{
    g->grdToDo.selectionModel()->setCurrentIndex(
        g->grdToDo.model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    for (auto _ : st)
        g->page->RefreshToDoGrid();
    st.counters["rows"] = g->grdToDo.model()->rowCount();
}

void BM_ToDoGridRefresh_BareSql(benchmark::State &st)
{
    long n = 0;
    for (auto _ : st)
        n = readAll(g->page->Grid().Statement());
    st.counters["rows"] = n;
}

// The refresh after the clerk selected every row: each task's first row is
// selected again.
void BM_ToDoGridRefreshAllSelected(benchmark::State &st)
{
    for (auto _ : st) {
        st.PauseTiming();
        g->grdToDo.selectAll();
        st.ResumeTiming();
        g->page->RefreshToDoGrid();
    }
    st.counters["rows"] = g->grdToDo.model()->rowCount();
}
// Opening a to-do task of that many parents, to the rows handed to the
// create-task page; the task is given back between the openings.
// The task's rows are there only while it is timed, so that the grid's
// figures stay those of the waiting tasks.
void BM_ToDoImport(benchmark::State &st)
{
    const QString taskId = QString("MANY-%1").arg(st.range(0));
    QSqlDatabase d = db();
    d.transaction();
    QSqlQuery q(d);
    q.prepare("INSERT INTO \"ToDoTasks\" (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", \"MR_STATUS\", "
              "\"MR_RECORDEDDATE\") VALUES (?, 'SPLIT', ?, 0, '2019-01-01 08:00:00')");
    for (int n = 1; n <= st.range(0); ++n) {
        q.addBindValue(taskId);
        q.addBindValue(QString::number(7000000000000LL + n));
        q.exec();
    }
    d.commit();
    for (auto _ : st) {
        g->imported.parents = 0;
        g->import->ImportTask(taskId);
        st.PauseTiming();
        g->state.toDoTasks->ReleaseTask();
        st.ResumeTiming();
    }
    st.counters["parents"] = g->imported.parents;
    st.counters["errors"] = g->prompter.shown;
    exec("DELETE FROM \"ToDoTasks\" WHERE \"MR_TASKID\" = '" + taskId + "'");
}

// Arguments: the filter entry (0 to 4) and whether the large folder is selected.
void filters(benchmark::internal::Benchmark *b)
{
    for (int folder = 0; folder < 2; ++folder)
        for (int entry = 0; entry < 5; ++entry)
            b->Args({entry, folder});
    b->ArgNames({"entry", "folder"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_TaskViewer)->Apply(filters);
BENCHMARK(BM_TaskViewerCounted)->Apply(filters);
BENCHMARK(BM_TaskViewer_BareSql)->Apply(filters);
BENCHMARK(BM_TaskViewerCount_BareSql)->Apply(filters);
BENCHMARK(BM_TaskViewerFolderJoin_BareSql)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_TaskViewerScroll)->Arg(3)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TaskViewerAllRows_BareSql)->Arg(0)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToDoGridRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToDoGridRefreshAllSelected)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToDoGridRefresh_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToDoImport)
    ->Arg(ImportSizes[0])
    ->Arg(ImportSizes[1])
    ->Arg(ImportSizes[2])
    ->ArgName("parents")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> args;
    if (!TakePostgresSchema(argc, argv, "bench_todo", g_schema, args))
        return 1;
    // The widgets need the application, which RunOnRegisterCopy makes.
    std::unique_ptr<Bench> bench;
    return RunOnRegisterCopy(
        int(args.size()), args.data(), "bench_todo",
        [&bench](const QString &source, QTemporaryDir &dir) {
            bench = std::make_unique<Bench>();
            g = bench.get();
            if (setUp(source, dir))
                return true;
            bench.reset();
            return false;
        },
        [&bench] {
            bench->import.reset();
            bench->page.reset();
            bench->viewerPeer.reset();
            bench->viewer.reset();
            bench.reset();
            g = nullptr;
        });
}
