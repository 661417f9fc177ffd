// The task viewer's pending filter and the to-do grid on a copy of a
// generated register, each beside the bare statements it runs:
//
//   build/bench/bench_todo --register=PATH   (a register made by bench_parcels)
//
// The copy gets 10,000 waiting to-do tasks (two rows each) and one pending
// task in a hundred; the rest of the tasks are completed.

#include "NullServices.h"
#include "TaskViewerPeer.h"
#include "BenchPrompter.h"
#include "RegisterCopyMain.h"

#include "base/ProgramState.h"
#include "base/ProjectSql.h"
#include "base/TableNames.h"
#include "base/services/MainChrome.h"
#include "base/services/ParcelServices.h"
#include "platform/SqlDialect.h"
#include "platform/TabControl.h"
#include "taskstore/TaskViewer.h"
#include "taskstore/TaskViewerQuery.h"
#include "todotasks/TaskViewerFilter.h"
#include "todotasks/ToDoGrid.h"
#include "todotasks/ToDoTaskPage.h"
#include "todotasks/clsToDoTasks.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int WaitingTasks = 10000;

class NoChrome : public MainChrome {
public:
    void SetPanelText(int, const QString &) override {}
    void SetPanelPicture(int, const QString &) override {}
    void SetToolEnabled(const QString &, bool) override {}
    bool ToolChecked(const QString &) const override { return false; }
    void SetCardsCaption(const QString &) override {}
    QAction *ShowPopupMenu(QMenu &, const QPoint &) override { return nullptr; }
    void ActivateMainTab(int) override {}
    QWidget *DialogParent() const override { return nullptr; }
};

class NoFolder : public NullParcelServices {
public:
    void InitCardTree() override {}
    void CreateRecordStyles() override {}
    void UpdateGridSelection() override {}
};

struct Bench {
    BenchPrompter prompter;
    ProgramState state;
    NoChrome chrome;
    NoFolder parcels;
    TabControl tabToC;
    QComboBox filter;
    QTableView grdTasks, grdToDo;
    std::unique_ptr<ToDoTaskPage> page;
    std::unique_ptr<TaskViewer> viewer;
    std::unique_ptr<TaskViewerPeer> viewerPeer;
};

Bench *g = nullptr;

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
            q.addBindValue(QString("01010010%1%2").arg(t % 100, 2, 10, QChar('0')).arg(parent, 3, 10, QChar('0')));
            // Finished tasks beside the waiting ones.
            q.addBindValue(t < WaitingTasks ? 0 : 2);
            q.addBindValue(QString("2026-%1-01 08:00:00").arg(t % 12 + 1, 2, 10, QChar('0')));
            if (!q.exec())
                return false;
        }
    }
    return d.commit() && exec("UPDATE \"Tasks\" SET \"Status\" = 'O' WHERE \"ID\" % 100 = 0") &&
           exec("ANALYZE");
}

bool setUp(const QString &source, QTemporaryDir &dir)
{
    const QString path = dir.filePath("register.sqlite");
    if (!QFile::copy(source, path))
        return false;
    ProgramState &s = g->state;
    s.prompter = &g->prompter;
    s.productTitle = "Marrowby Administrator";
    s.sqlDialect = std::make_unique<SqlDialect>();
    s.adoConnection = "bench-todo";
    QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", s.adoConnection);
    d.setDatabaseName(path);
    if (!d.open() || !fillToDo())
        return false;
    QString error;
    s.databaseType = s.sqlDialect->GetDatabaseType(s.adoConnection, error);
    TableNames::SetDefaultNames(s);
    s.toDoTasks = std::make_shared<clsToDoTasks>();
    if (!s.toDoTasks->Initialize(s, "MRA|1|ToDoTasks|MR_DOCUMENT:DOCUMENT|MR_STATUS:Status:MR_TASKID:Task:"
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
    g->page = std::make_unique<ToDoTaskPage>(s, c, g->chrome);
    TaskViewer::Hooks hooks;
    hooks.updateTaskTabCaption = [](QString &sql) { g->page->UpdateTaskTabCaption(sql); };
    g->viewer = std::make_unique<TaskViewer>(s, TaskViewer::View{&g->tabToC, &g->filter, &g->grdTasks}, hooks);
    g->viewerPeer = std::make_unique<TaskViewerPeer>(*g->viewer);
    g->page->SetPeers({nullptr, &g->parcels, g->viewerPeer.get()});
    g->page->BuildToDoTaskGrid();
    return g->page->IsToDoGridBound() && g->prompter.shown == 0;
}

// Reads every row of a statement, as the grids do.
long readAll(const QString &sql)
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    q.exec(sql);
    long n = 0;
    const int fields = q.record().count();
    while (q.next()) {
        for (int f = 0; f < fields; ++f)
            benchmark::DoNotOptimize(q.value(f));
        ++n;
    }
    return n;
}

void BM_TaskViewerPending(benchmark::State &st)
{
    g->filter.setCurrentIndex(0);
    for (auto _ : st)
        g->viewer->UpdateTaskTabGrid(1, false);
    st.counters["rows"] = g->grdTasks.model()->rowCount();
}

// The same two statements without the program: the count and the rows.
void BM_TaskViewerPending_BareSql(benchmark::State &st)
{
    const QString ids = TaskViewerFilter::Statement(g->state, QString(), 0);
    QString count;
    TaskViewerFilter::Count(g->state, ids, count);
    const QString rows = TaskViewerQuery::Statement(g->state, ids);
    long n = 0;
    for (auto _ : st) {
        readAll(count);
        n = readAll(rows);
    }
    st.counters["rows"] = n;
}

// The pending filter written as "<> 'C'", which no index serves.
void BM_TaskViewerPending_NotEqualSql(benchmark::State &st)
{
    const QString count = ProjectSql(g->state).Convert(
        "SELECT COUNT(*) FROM (SELECT TOP 100 [ID] FROM [Tasks] WHERE [Status] <> 'C') x");
    for (auto _ : st)
        readAll(count);
}

void BM_ToDoGridRefresh(benchmark::State &st)
{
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

BENCHMARK(BM_TaskViewerPending)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TaskViewerPending_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TaskViewerPending_NotEqualSql)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToDoGridRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToDoGridRefresh_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The widgets need the application, which RunOnRegisterCopy makes.
    std::unique_ptr<Bench> bench;
    return RunOnRegisterCopy(
        argc, argv, "bench_todo",
        [&bench](const QString &source, QTemporaryDir &dir) {
            bench = std::make_unique<Bench>();
            g = bench.get();
            if (setUp(source, dir))
                return true;
            bench.reset();
            return false;
        },
        [&bench] {
            bench->page.reset();
            bench->viewerPeer.reset();
            bench->viewer.reset();
            QSqlDatabase::database(bench->state.adoConnection, false).close();
            bench.reset();
            g = nullptr;
        });
}
