// The genealogy tree on a generated register: the first level of a parcel
// (its parents, children and tasks groups opened) and a walk of one lineage
// twenty generations down, each beside the bare statements of the same
// expansions (each prepared as it runs) and beside the same statements
// prepared once and run again with the id bound.
//
//   build/bench/bench_genealogy --register=PATH   (a register made by bench_parcels)
//   build/bench/bench_genealogy --postgres[=SCHEMA]  (one made by bench_parcels --postgres
//                                                     on the server MARROWBY_TEST_PG names)
//
// A SQLite register is copied and the lineage written into the copy. A
// PostgreSQL register is not copied: the lineage is written in a transaction
// that stays open while the benchmarks run and is rolled back at the end,
// with ids of its own so that no sequence moves, and the schema is left as
// it was.

#include "RegisterCopyMain.h"
#include "RegisterGenerator.h"

#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/state/TableNames.h"
#include "genealogy/GenealogyTree.h"
#include "platform/db/ProjectConnection.h"
#include "platform/db/SqlDialect.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Generations = 20;

struct Bench {
    std::shared_ptr<ProjectConnection> project; // a PostgreSQL register's
    ProgramState state;
    std::unique_ptr<QTreeWidget> tree;
    std::unique_ptr<GenealogyTree> genealogy;
    QList<qint64> lineage; // parcel ids, parent first
};

Bench *g = nullptr;
// The PostgreSQL schema of the register; empty for a SQLite register.
QString g_schema;

QSqlDatabase db()
{
    return QSqlDatabase::database(g->state.adoConnection, false);
}

QTreeWidgetItem *childByTag(QTreeWidgetItem *node, const QString &tag)
{
    for (int i = 0; i < node->childCount(); ++i)
        if (GenealogyTree::Tag(node->child(i)) == tag)
            return node->child(i);
    return nullptr;
}

// The next free id of a table, given by hand so that a PostgreSQL register's
// sequence does not move; 0 when it cannot be read.
qint64 nextId(QSqlQuery &q, const char *table)
{
    if (!q.exec(QStringLiteral("SELECT MAX(\"ID\") FROM \"%1\"").arg(QLatin1String(table))) || !q.next())
        return 0;
    return q.value(0).toLongLong() + 1;
}

// Twenty splits, each of one lineage's parcel into the next, written as the
// task commit writes them. On PostgreSQL the transaction stays open.
bool addLineage()
{
    QSqlQuery q(db());
    if (!q.exec(
            "SELECT \"ID\" FROM \"PARCELS\" WHERE \"ACTIVE\"='Y' AND \"ID\" > 5000 ORDER BY \"ID\" LIMIT " +
            QString::number(Generations + 1)))
        return false;
    while (q.next())
        g->lineage << q.value(0).toLongLong();
    if (g->lineage.size() != Generations + 1)
        return false;
    if (!db().transaction())
        return false;
    // The split task type, added when the register has none.
    const QString findSplit = "SELECT \"ID\" FROM \"TaskTypes\" WHERE \"Name\"='SPLIT'";
    if (!q.exec(findSplit) || !q.next()) {
        const qint64 type = nextId(q, "TaskTypes");
        if (!type ||
            !q.exec("INSERT INTO \"TaskTypes\" (\"ID\", \"Name\", \"Alias\", \"Pivot\") VALUES (" +
                    QString::number(type) + ", 'SPLIT', 'Split', 0)") ||
            !q.exec(findSplit) || !q.next())
            return false;
    }
    const QString split = q.value(0).toString();
    qint64 task = nextId(q, "Tasks"), transaction = nextId(q, "Transactions");
    if (!task || !transaction)
        return false;
    for (int k = 0; k < Generations; ++k, ++task) {
        if (!q.exec("INSERT INTO \"Tasks\" (\"ID\", \"Type\", \"Status\", \"TimeOpen\") VALUES (" +
                    QString::number(task) + "," + split + ", 'C', '2024-01-01 10:00:00')"))
            return false;
        for (const auto &[id, role] : {std::pair{g->lineage[k], "P"}, std::pair{g->lineage[k + 1], "C"}})
            if (!q.exec(
                    "INSERT INTO \"Transactions\" (\"ID\", \"TaskID\", \"MasterID\", \"TypeID\", \"Role\") "
                    "VALUES (" +
                    QString::number(transaction++) + "," + QString::number(task) + "," + QString::number(id) +
                    ",1,'" + role + "')"))
                return false;
    }
    return !g_schema.isEmpty() || db().commit();
}

// The register's copy, or the PostgreSQL schema itself, opened as the
// program opens a project.
bool openRegister(const QString &source, QTemporaryDir &dir)
{
    ProgramState &s = g->state;
    if (g_schema.isEmpty())
        return OpenRegisterCopy(source, dir, s, "bench-genealogy");
    g->project = std::make_shared<ProjectConnection>();
    g->project->setName("Large County");
    g->project->setDataSource(
        RegisterGenerator::PostgresDataSource(qEnvironmentVariable("MARROWBY_TEST_PG"), g_schema));
    s.adoConnection = g->project->Connection();
    if (s.adoConnection.isEmpty())
        return false;
    s.sqlDialect = std::make_unique<SqlDialect>();
    QString error;
    s.databaseType = s.sqlDialect->GetDatabaseType(s.adoConnection, error);
    TableNames::SetDefaultNames(s);
    s.tblParcels = "PARCELS";
    return true;
}

bool setUp(const QString &source, QTemporaryDir &dir)
{
    if (!openRegister(source, dir))
        return false;
    if (!addLineage())
        return false;
    g->tree = std::make_unique<QTreeWidget>();
    g->genealogy =
        std::make_unique<GenealogyTree>(g->state, g->tree.get(), [](const QString &pin) { return pin; });
    return true;
}

// The statements of one parcel group's expansion: the parcel's type, its
// pivot rows and its relatives of a standard parcel; and the statement of
// its tasks group. The id is a number, or "?" for a statement prepared once.
QString typeSql(const QString &id)
{
    return "SELECT \"PIN\",\"PARCELTYPE\" FROM \"PARCELS\" WHERE \"ID\"=" + id;
}

QString pivotSql(const QString &id)
{
    return "SELECT COUNT(*) FROM \"Transactions\" WHERE \"MasterID\"=" + id + " AND \"Role\"='XP'";
}

QString relativesSql(const QString &id, bool children)
{
    const QString wanted = children ? "('C','B')" : "('P','B')", own = children ? "('P','B')" : "('C','B')";
    return "SELECT \"PARCELS\".\"ID\", \"PARCELS\".\"PIN\", \"PARCELS\".\"TOTACRES\", "
           "\"PARCELS\".\"ACTIVE\", "
           "\"PARCELS\".\"ACTDATE\", \"Transactions\".\"Role\", \"Transactions\".\"ID\", "
           "\"Transactions\".\"TypeID\" "
           "FROM (\"Transactions\" INNER JOIN \"PARCELS\" ON \"Transactions\".\"MasterID\" = "
           "\"PARCELS\".\"ID\") "
           "INNER JOIN (\"Tasks\" INNER JOIN \"TaskTypes\" ON \"Tasks\".\"Type\" = \"TaskTypes\".\"ID\") ON "
           "\"Transactions\".\"TaskID\" = \"Tasks\".\"ID\" WHERE (((\"Transactions\".\"Role\" IN " +
           wanted +
           ") AND \"TaskTypes\".\"Pivot\"=0) OR \"Transactions\".\"Role\" IN ('XH','XP')) AND "
           "(\"Transactions\".\"TaskID\" "
           "IN (SELECT \"Transactions\".\"TaskID\" FROM \"Transactions\" WHERE "
           "\"Transactions\".\"MasterID\"=" +
           id + " AND \"Transactions\".\"Role\" IN " + own + ")) ORDER BY \"PARCELS\".\"PIN\"";
}

QString tasksSql(const QString &id)
{
    return "SELECT DISTINCT \"Tasks\".\"ID\", \"Tasks\".\"TimeOpen\", \"Tasks\".\"Status\", "
           "\"TaskTypes\".\"Alias\", "
           "\"TaskTypes\".\"ID\", \"Users\".\"UserName\" FROM ((\"Transactions\" INNER JOIN \"Tasks\" ON "
           "\"Transactions\".\"TaskID\" = \"Tasks\".\"ID\") LEFT JOIN \"TaskTypes\" ON \"Tasks\".\"Type\" = "
           "\"TaskTypes\".\"ID\") LEFT JOIN \"Users\" ON \"Tasks\".\"UserOpen\" = \"Users\".\"ID\" WHERE "
           "\"Transactions\".\"MasterID\" = " +
           id;
}

// Runs the statement (prepared, with the id bound, when it is) and reads it.
int readAll(QSqlQuery &q, const QString &sql, qint64 id)
{
    if (sql.isEmpty()) {
        q.bindValue(0, id);
        q.exec();
    } else {
        q.exec(sql);
    }
    int rows = 0;
    while (q.next())
        ++rows;
    q.finish();
    return rows;
}

int bareRelatives(qint64 id, bool children)
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    const QString sid = QString::number(id);
    readAll(q, typeSql(sid), id);
    readAll(q, pivotSql(sid), id);
    return readAll(q, relativesSql(sid, children), id);
}

int bareTasks(qint64 id)
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    return readAll(q, tasksSql(QString::number(id)), id);
}

// The same statements prepared once and run again with the id bound: the
// floor of a tree that keeps its statements prepared.
struct PreparedSql {
    QSqlQuery type{db()}, pivot{db()}, parents{db()}, children{db()}, tasks{db()};
    PreparedSql()
    {
        const std::pair<QSqlQuery *, QString> statements[] = {{&type, typeSql("?")},
                                                              {&pivot, pivotSql("?")},
                                                              {&parents, relativesSql("?", false)},
                                                              {&children, relativesSql("?", true)},
                                                              {&tasks, tasksSql("?")}};
        for (const auto &[query, sql] : statements) {
            query->setForwardOnly(true);
            query->prepare(sql);
        }
    }
    int relatives(qint64 id, bool ofChildren)
    {
        readAll(type, {}, id);
        readAll(pivot, {}, id);
        return readAll(ofChildren ? children : parents, {}, id);
    }
};

std::unique_ptr<PreparedSql> g_prepared;

PreparedSql &prepared()
{
    if (!g_prepared)
        g_prepared = std::make_unique<PreparedSql>();
    return *g_prepared;
}

QTreeWidgetItem *freshRoot()
{
    g->tree->clear();
    return g->genealogy->AddRoot("ROOT", g->lineage.first());
}

// The root parcel opened with its parents, children and tasks.
void BM_GenealogyFirstLevel(benchmark::State &st)
{
    for (auto _ : st) {
        QTreeWidgetItem *root = freshRoot();
        g->genealogy->AddGenealogyChildNodes(root);
        for (int i = 0; i < 3; ++i)
            g->genealogy->AddGenealogyChildNodes(root->child(i));
        if (!childByTag(root->child(1), "PCL" + QString::number(g->lineage[1])))
            st.SkipWithError("the lineage's first child is not listed");
    }
}

void BM_GenealogyFirstLevel_BareSql(benchmark::State &st)
{
    const qint64 id = g->lineage.first();
    for (auto _ : st) {
        bareRelatives(id, false);
        if (bareRelatives(id, true) == 0)
            st.SkipWithError("the lineage's first child is not listed");
        bareTasks(id);
    }
}

void BM_GenealogyFirstLevel_PreparedSql(benchmark::State &st)
{
    const qint64 id = g->lineage.first();
    PreparedSql &sql = prepared();
    for (auto _ : st) {
        sql.relatives(id, false);
        if (sql.relatives(id, true) == 0)
            st.SkipWithError("the lineage's first child is not listed");
        readAll(sql.tasks, {}, id);
    }
}

// Twenty generations down: each generation opens the children group and
// the child's parcel node.
void BM_GenealogyLineageWalk20(benchmark::State &st)
{
    double slowest = 0;
    for (auto _ : st) {
        QTreeWidgetItem *node = freshRoot();
        for (int k = 1; k <= Generations && node; ++k) {
            QElapsedTimer clock;
            clock.start();
            g->genealogy->AddGenealogyChildNodes(node);
            QTreeWidgetItem *children = node->child(1);
            g->genealogy->AddGenealogyChildNodes(children);
            slowest = std::max(slowest, clock.nsecsElapsed() / 1e6);
            node = childByTag(children, "PCL" + QString::number(g->lineage[k]));
        }
        if (!node)
            st.SkipWithError("the lineage broke off");
    }
    // The slowest generation: a parcel node and its children group opened.
    st.counters["slowest_generation_ms"] = slowest;
}

void BM_GenealogyLineageWalk20_BareSql(benchmark::State &st)
{
    for (auto _ : st)
        for (int k = 0; k < Generations; ++k)
            if (bareRelatives(g->lineage[k], true) == 0)
                st.SkipWithError("the lineage broke off");
}

void BM_GenealogyLineageWalk20_PreparedSql(benchmark::State &st)
{
    PreparedSql &sql = prepared();
    for (auto _ : st)
        for (int k = 0; k < Generations; ++k)
            if (sql.relatives(g->lineage[k], true) == 0)
                st.SkipWithError("the lineage broke off");
}

BENCHMARK(BM_GenealogyFirstLevel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GenealogyFirstLevel_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GenealogyFirstLevel_PreparedSql)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GenealogyLineageWalk20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GenealogyLineageWalk20_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GenealogyLineageWalk20_PreparedSql)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> args;
    if (!TakePostgresSchema(argc, argv, "bench_genealogy", g_schema, args))
        return 1;
    Bench bench;
    g = &bench;
    const int result = RunOnRegisterCopy(int(args.size()), args.data(), "bench_genealogy", setUp, [&bench] {
        bench.genealogy.reset();
        bench.tree.reset();
        g_prepared.reset();
        QSqlDatabase d = QSqlDatabase::database(bench.state.adoConnection, false);
        // The lineage leaves a PostgreSQL register with its transaction.
        if (!g_schema.isEmpty() && d.isOpen())
            d.rollback();
        ProjectSql(bench.state).ForgetKept();
        d.close();
    });
    g = nullptr;
    return result;
}
