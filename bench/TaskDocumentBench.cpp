// Reading a 50-child split back from a generated register and writing its
// task document for the vendor plug-ins, beside the bare statements of the
// same reading.
//
//   build/bench/bench_taskdocument --register=PATH   (a register made by bench_parcels)

#include "base/state/ProgramState.h"
#include "base/state/TableNames.h"
#include "outside/PlugInTaskXml.h"
#include "outside/TaskCollections.h"
#include "outside/TaskGathering.h"
#include "platform/db/SqlDialect.h"
#include "RegisterCopyMain.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Measures how long a stored split takes to read back, once through TaskGathering with the plug-in
// document built from it, and once as bare statements without the document. main opens a copy of
// the register, and addSplit stores one split there and keeps its id in g_task. Both benchmarks
// then read that one task again and again, so addSplit must have succeeded before either runs. The
// connection is found through g_state, which main sets first.
constexpr int Children = 50;
// The bare statements spell out these three columns and TOTACRES themselves, so a change here has
// to be made there too.
const QStringList Columns{"SUBNAME", "PIN", "STATUS"};
const QString Acres = "TOTACRES";

ProgramState *g_state = nullptr;
long g_task = 0;

QSqlDatabase db()
{
    return QSqlDatabase::database(g_state->adoConnection, false);
}

// Gives -1 for a failed statement or an empty result, but 0 for a single NULL.
long scalar(const QString &sql)
{
    QSqlQuery q(db());
    if (!q.exec(sql) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

// A split of one parcel into 50 existing ones: its task row, the parent's
// row, and a child row and an open link row per child.
bool addSplit()
{
    QSqlQuery q(db());
    // A user must exist before the MIN below: over an empty table MIN gives one NULL row, which
    // scalar turns into 0, and the check for negative ids would let it pass.
    if (scalar("SELECT COUNT(*) FROM \"Users\"") < 1 &&
        !q.exec("INSERT INTO \"Users\" (\"UserName\", \"Machine\") VALUES ('bench', 'BENCH')"))
        return false;
    const long user = scalar("SELECT MIN(\"ID\") FROM \"Users\"");
    const long split = scalar("SELECT \"ID\" FROM \"TaskTypes\" WHERE \"Name\" = 'SPLIT'");
    const long add = scalar("SELECT \"ID\" FROM \"TransTypes\" WHERE \"Name\" = 'ADD'");
    const long retire = scalar("SELECT \"ID\" FROM \"TransTypes\" WHERE \"Name\" = 'RETIRE'");
    const long link = scalar("SELECT \"ID\" FROM \"TransTypes\" WHERE \"Name\" = 'LINK'");
    // The types are looked up and not added, so a register without one of them ends the setup
    // here.
    if (user < 0 || split < 0 || add < 0 || retire < 0 || link < 0)
        return false;
    db().transaction();
    q.exec("INSERT INTO \"Tasks\" (\"Type\", \"Genesis\", \"GUID\", \"UserOpen\", \"TimeOpen\", "
           "\"IsNumber\", \"Status\")"
           " VALUES (" +
           QString::number(split) + ", 'Brenvik', 'BENCHSPLIT50', " + QString::number(user) +
           ", '2024-03-01 10:00:00', 0, 'O')");
    // The query runs on the same connection, so it sees the task row before the commit.
    g_task = scalar("SELECT \"ID\" FROM \"Tasks\" WHERE \"GUID\" = 'BENCHSPLIT50'");
    QSqlQuery parcels(db());
    // One parcel more than the children, 51 in all: the first by id becomes the parent and the
    // other 50 the children.
    parcels.exec("SELECT \"ID\", \"PIN\" FROM \"PARCELS\" WHERE \"ID\" > 5000 ORDER BY \"ID\" LIMIT " +
                 QString::number(Children + 1));
    QSqlQuery insert(db());
    insert.prepare("INSERT INTO \"Transactions\" (\"TaskID\", \"MasterID\", \"TypeID\", \"PIN\", \"Role\", "
                   "\"UserCloseID\", \"TimeClose\") VALUES (?, ?, ?, ?, ?, ?, ?)");
    bool first = true;
    while (parcels.next()) {
        // Binds the seven values in the column order of the prepared insert and takes the parcel
        // from the current row of parcels, so it must run before the next step of the loop. With
        // 51 parcels it runs 1 + 2 * 50 = 101 times.
        const auto row = [&](long type, const char *role, const QVariant &time) {
            insert.addBindValue(qlonglong(g_task));
            insert.addBindValue(parcels.value(0));
            insert.addBindValue(qlonglong(type));
            insert.addBindValue(parcels.value(1));
            insert.addBindValue(QString::fromLatin1(role));
            insert.addBindValue(qlonglong(user));
            insert.addBindValue(time);
            insert.exec();
        };
        if (first) {
            row(retire, "P", QString("2024-03-01 10:00:00"));
        } else {
            row(add, "C", QString("2024-03-01 10:00:00"));
            // The null time leaves TimeClose empty, which is what makes the link row an open one.
            row(link, "L", QVariant());
        }
        first = false;
    }
    // A task row that was not stored left g_task at -1, so the setup fails even if the commit goes
    // through.
    return db().commit() && g_task > 0;
}

void BM_GatherAndWriteSplit50(benchmark::State &st)
{
    for (auto _ : st) {
        // Collections and width start afresh for each reading, so nothing gathered before is
        // carried over.
        TaskCollections collections;
        int width = 10;
        TaskGathering(*g_state).Gather(g_task, Columns, Acres, width, collections);
        benchmark::DoNotOptimize(PlugInTaskXml::Build(collections));
    }
}

// The same statements, prepared once per reading, the values only fetched.
void BM_GatherSplit50_BareSql(benchmark::State &st)
{
    const QString id = QString::number(g_task);
    for (auto _ : st) {
        QSqlQuery task(db()), types(db()), users(db()), transactions(db()), transTypes(db()), acres(db()),
            columns(db());
        // Qt wants this set before a query runs; the rows are then not kept for going back.
        for (QSqlQuery *q : {&task, &types, &users, &transactions, &transTypes, &acres, &columns})
            q->setForwardOnly(true);
        task.exec("SELECT * FROM \"Tasks\" WHERE \"ID\" = " + id);
        task.next();
        const QVariant userOpen = task.value("UserOpen");
        types.exec("SELECT * FROM \"TaskTypes\"");
        while (types.next())
            benchmark::DoNotOptimize(types.value("Alias"));
        users.prepare("SELECT * FROM \"Users\" WHERE \"ID\" = ?");
        users.addBindValue(userOpen);
        users.exec();
        users.next();
        transactions.exec("SELECT * FROM \"Transactions\" WHERE \"TaskID\" = " + id);
        transTypes.prepare("SELECT * FROM \"TransTypes\" WHERE \"ID\" = ?");
        acres.prepare("SELECT \"TOTACRES\" FROM \"PARCELS\" WHERE \"ID\" = ?");
        columns.prepare("SELECT \"SUBNAME\", \"PIN\", \"STATUS\" FROM \"PARCELS\" WHERE \"ID\" = ?");
        QList<QVariantList> rows;
        // The three ids are copied out first, so the loop over transactions is finished before the
        // lookups start.
        while (transactions.next())
            rows << QVariantList{transactions.value("TypeID"), transactions.value("UserCloseID"),
                                 transactions.value("MasterID")};
        // Four lookups per row make 404 for the 101 rows. Each bindValue(0, ...) replaces the one
        // value of a statement that stays prepared.
        for (const QVariantList &row : rows) {
            transTypes.bindValue(0, row[0]);
            transTypes.exec();
            transTypes.next();
            users.bindValue(0, row[1]);
            users.exec();
            users.next();
            acres.bindValue(0, row[2]);
            acres.exec();
            acres.next();
            columns.bindValue(0, row[2]);
            columns.exec();
            columns.next();
            benchmark::DoNotOptimize(columns.value(0));
        }
    }
}

// A reading leaves the stored split as it is, so it can be repeated until a second has passed,
// without a fixed count.
BENCHMARK(BM_GatherAndWriteSplit50)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_GatherSplit50_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    ProgramState state;
    g_state = &state;
    const auto setUp = [&state](const QString &source, QTemporaryDir &dir) {
        // addSplit needs the open connection, so it runs only after the copy has been opened.
        return OpenRegisterCopy(source, dir, state, "bench-document") && addSplit();
    };
    const int result = RunOnRegisterCopy(argc, argv, "bench_taskdocument", setUp, [&state] {
        QSqlDatabase::database(state.adoConnection, false).close();
    });
    g_state = nullptr;
    return result;
}
