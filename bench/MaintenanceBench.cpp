// Record maintenance on a copy of a generated register: binding the current
// parcel to the maintenance grid and saving one changed field, each beside
// the bare statements it runs; and the memory of moving through 100 parcels.
//
//   build/bench/bench_maintenance --register=PATH   (a register made by bench_parcels)

#include "base/state/ProgramState.h"
#include "base/state/TableNames.h"
#include "maintenance/MaintenanceGridView.h"
#include "maintenance/MaintenanceSave.h"
#include "maintenance/ParcelRowReader.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/system/LocalFiles.h"
#include "platform/db/SqlDialect.h"

#include <QDateTime>
#include <QFile>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>

#include "NullServices.h"
#include "RegisterCopyMain.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times Qt-based parcel binding and saving with Google Benchmark, and measures memory growth over
// repeated bindings. main publishes one Bench through the global g, then hands RunOnRegisterCopy
// the setUp function and a cleanup step. setUp fills the state, collects the parcel ids and builds
// the grid view, all of which the cases then share. The cases draw their ids from one common
// cursor, so each goes on where the previous one stopped.
struct Bench {
    ProgramState state;
    QList<qint64> ids;
    int next = 0;
    // The view is given references to the grid and the button, so it is declared last and
    // destroyed first.
    std::unique_ptr<QTableView> grid;
    std::unique_ptr<QPushButton> save;
    std::unique_ptr<MaintenanceGridView> view;
};

Bench *g = nullptr;

QSqlDatabase db()
{
    // The false keeps this lookup from opening a closed connection.
    return QSqlDatabase::database(g->state.adoConnection, false);
}

// Walks the ids in a circle: with 1000 ids, next = 1000 gives ids[0] again. The list must not be
// empty, or the modulo divides by zero; setUp returns false in that case.
qint64 nextId()
{
    return g->ids[g->next++ % g->ids.size()];
}

FieldDefinitionPtr field(const QString &name, int kind, int control)
{
    auto f = std::make_shared<FieldDefinition>();
    f->setColumnName(name);
    f->setCaption(name);
    f->setDataKind(kind);
    f->setAllowsNull(true);
    f->Format().setControlKind(control);
    return f;
}

long residentKb()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = statm.readAll().split(' ');
    // The second number in statm is the resident size in pages, taken here as 4 kB each: 300 pages
    // give 1200.
    return parts.size() > 1 ? parts[1].toLong() * 4 : 0;
}

bool setUp(const QString &source, QTemporaryDir &dir)
{
    ProgramState &s = g->state;
    if (!OpenRegisterCopy(source, dir, s, "bench-maintenance"))
        return false;
    s.productTitle = "Marrowby Administrator";
    s.localFiles = std::make_unique<LocalFiles>(dir.path());
    s.parcelFields = std::make_shared<FieldDefinitions>();
    // BM_SaveOneField looks up LEGAL in this list by name, so that entry has to stay.
    for (const auto &f :
         {field("PIN", 3, 0), field("ID", 1, 2), field("LEGAL", 3, 0), field("TOTACRES", 1, 2),
          field("ACTIVE", 3, 0), field("STATUS", 3, 0), field("MODDATE", 2, 3)})
        s.parcelFields->Add(f);
    QSqlQuery q(QSqlDatabase::database(s.adoConnection));
    // Takes ids spread over the table (997, 1994, 2991 and so on) rather than neighbouring rows. A
    // register without a multiple of 997 among its ids makes setUp fail.
    q.exec("SELECT \"ID\" FROM \"PARCELS\" WHERE \"ID\" % 997 = 0 ORDER BY \"ID\" LIMIT 1000");
    while (q.next())
        g->ids << q.value(0).toLongLong();
    if (g->ids.isEmpty())
        return false;
    g->grid = std::make_unique<QTableView>();
    g->save = std::make_unique<QPushButton>();
    g->view = std::make_unique<MaintenanceGridView>(s, *g->grid, *g->save);
    g->view->BuildMaintenanceGrid(s.parcelFields.get());
    return true;
}

// Binding as the page does it: the row read afresh, then shown.
void bind(qint64 id)
{
    g->view->BindMaintenanceGrid(ParcelRowReader::Read(g->state, id).values, false);
}

void BM_BindMaintenanceGrid(benchmark::State &st)
{
    for (auto _ : st)
        bind(nextId());
}

void BM_BindMaintenanceGrid_BareSql(benchmark::State &st)
{
    for (auto _ : st) {
        QSqlQuery q(db());
        q.setForwardOnly(true);
        q.prepare("SELECT * FROM \"PARCELS\" WHERE \"ID\"=?");
        q.addBindValue(nextId());
        q.exec();
        q.next();
        // Taken after next(), the record carries the row's values and not just the field names.
        const QSqlRecord record = q.record();
        for (int f = 0; f < record.count(); ++f)
            benchmark::DoNotOptimize(record.value(f));
    }
}

void BM_SaveOneField(benchmark::State &st)
{
    const NullMainChrome chrome;
    MaintenanceSave save(g->state, chrome, {});
    const FieldDefinitionPtr legal = g->state.parcelFields->ItemByName("LEGAL");
    for (auto _ : st) {
        const qint64 id = nextId();
        // nextId() has already advanced the counter, so the text differs from one save to the
        // next, even when the same parcel comes round again.
        const QList<MaintenanceField> fields{
            {legal, "old", "LOT " + QString::number(g->next) + " CHANGED", true}};
        if (save.Save(id, false, fields) != MaintenanceSave::Outcome::Written)
            st.SkipWithError("the save failed");
    }
}

void BM_SaveOneField_BareSql(benchmark::State &st)
{
    for (auto _ : st) {
        QSqlDatabase d = db();
        d.transaction();
        {
            // The inner block destroys the query before the commit.
            QSqlQuery q(d);
            q.prepare("UPDATE \"PARCELS\" SET \"LEGAL\"=?, \"MODDATE\"='" +
                      QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss") + "' WHERE \"ID\"=?");
            // The placeholders are filled by position: LEGAL first, then the ID.
            q.addBindValue("LOT " + QString::number(g->next) + " CHANGED");
            q.addBindValue(nextId());
            q.exec();
        }
        d.commit();
    }
}

// Binding 100 parcels in turn: the growth of the resident memory after a
// first round, in kB (a counter; the time is that of the 100 bindings).
void BM_Move100Parcels(benchmark::State &st)
{
    for (int i = 0; i < 100; ++i)
        bind(nextId());
    const long before = residentKb();
    for (auto _ : st)
        for (int i = 0; i < 100; ++i)
            bind(nextId());
    // The growth is the total over all timed rounds, not per round: 20 iterations make 2000
    // bindings. It is negative if memory was given back.
    st.counters["growth_kB"] = double(residentKb() - before);
}

BENCHMARK(BM_BindMaintenanceGrid)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BindMaintenanceGrid_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();
// Both save cases run a fixed 200 times, so they write equally often to the copy.
BENCHMARK(BM_SaveOneField)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
BENCHMARK(BM_SaveOneField_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
// The count is fixed because growth_kB depends on how many bindings were made.
BENCHMARK(BM_Move100Parcels)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    Bench bench;
    // Must come before RunOnRegisterCopy, since setUp reaches the state through g.
    g = &bench;
    const int result = RunOnRegisterCopy(argc, argv, "bench_maintenance", setUp, [&bench] {
        // The view goes before the button and grid it was built on. Without these resets the
        // widgets would live until main returns.
        bench.view.reset();
        bench.save.reset();
        bench.grid.reset();
        QSqlDatabase::database(bench.state.adoConnection, false).close();
    });
    g = nullptr;
    return result;
}
