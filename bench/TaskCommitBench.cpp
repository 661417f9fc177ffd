// Committing a split with 50 new children on a copy of a generated register,
// beside the bare statements of the same split in one transaction.
//
//   build/bench/bench_taskcommit --register=PATH   (a register made by bench_parcels)
//   build/bench/bench_taskcommit --postgres[=SCHEMA] (one made by bench_parcels --postgres on the
//                                                    server MARROWBY_TEST_PG names; the bench works on
//                                                    a copy, the schema SCHEMA_commit, dropped at the end)

#include "base/state/ProgramState.h"
#include "base/state/TableNames.h"
#include "base/state/modGlobals.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/db/SqlDialect.h"
#include "taskstore/TaskCommitCommand.h"

#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "BenchPrompter.h"
#include "NullServices.h"
#include "RegisterCopyMain.h"
#include "RegisterGenerator.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// Times the commit of one parcel split into 50, once through TaskCommitCommand and once as plain
// SQL in one transaction. setUp opens a copy of the register, finds or adds the type ids and lays
// out the grid's columns. Before each timed pass compose() fills g->rows with the clock stopped;
// the command gets that grid through SplitPage, while the bare version reads it directly. The
// helpers reach their data through the global g, so main sets it before setUp runs.
constexpr int Children = 50;

// The create-task page: a split of the first type into the bench's rows.
struct SplitPage : NullTaskEditingServices {
    bool ComposeTaskForCommit(ComposedTask &task) override;
};

// The command is built on the state, chrome and page held here. It is declared last, so C++
// destroys it first, while they still exist.
struct Bench {
    BenchPrompter prompter;
    ProgramState state;
    NullMainChrome chrome;
    SplitPage page;
    QList<ComposedTaskColumn> columns;
    QList<std::shared_ptr<clsTaskType>> types;
    GridArray rows;
    long iteration = 0;
    std::unique_ptr<TaskCommitCommand> command;
};

Bench *g = nullptr;

// Hands over the address of g->rows, not a copy, so the task refers to the very rows compose()
// filled. taskType points into g->types, which must keep its entry while the task is in use.
bool SplitPage::ComposeTaskForCommit(ComposedTask &task)
{
    task.rows = &g->rows;
    task.columns = g->columns;
    task.taskTypes = g->types;
    task.taskType = g->types.first().get();
    task.taskMode = 0;
    task.taskDateTime = QDateTime::currentDateTime();
    task.attachments = {{"Survey", QDateTime::currentDateTime(), "1", "/surveys/split.pdf"}};
    task.attachmentTypes = {{"Survey", 1}};
    return true;
}
// --postgres: the schema of the register, and of the copy the bench writes to.
QString g_schema;
QString copySchema()
{
    return g_schema + QStringLiteral("_commit");
}

// Opens the copy of the register as the state's connection, as
// OpenRegisterCopy does for a SQLite file.
bool openPostgresCopy(ProgramState &s, const QString &connection)
{
    const QString server = qEnvironmentVariable("MARROWBY_TEST_PG");
    QString error;
    std::fprintf(stderr, "bench_taskcommit: copying the schema %s to %s\n", qPrintable(g_schema),
                 qPrintable(copySchema()));
    // The copy has to exist before OpenPostgres connects to it below. For a schema named COUNTY
    // the bench writes to COUNTY_commit.
    if (!RegisterGenerator::CopyPostgres(server, g_schema, copySchema(), &error)) {
        std::fprintf(stderr, "bench_taskcommit: %s\n", qPrintable(error));
        return false;
    }
    s.sqlDialect = std::make_unique<SqlDialect>();
    s.adoConnection = connection;
    // This only registers the name and driver; OpenPostgres opens the connection, and db() later
    // finds it by the same name.
    QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    if (!RegisterGenerator::OpenPostgres(connection, server, copySchema(), &error)) {
        std::fprintf(stderr, "bench_taskcommit: %s\n", qPrintable(error));
        return false;
    }
    s.databaseType = s.sqlDialect->GetDatabaseType(connection, error);
    TableNames::SetDefaultNames(s);
    s.tblParcels = QStringLiteral("PARCELS");
    return true;
}

QSqlDatabase db()
{
    return QSqlDatabase::database(g->state.adoConnection, false);
}

// Gives -1 both for a failed statement and for an empty result, which typeId takes as a missing
// row.
long scalar(const QString &sql)
{
    QSqlQuery q(db());
    if (!q.exec(sql) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

// The id of the named type, added when the register lacks it.
long typeId(const QString &table, const QString &name, const QString &extraColumns = QString(),
            const QString &extraValues = QString())
{
    const QString find = "SELECT \"ID\" FROM \"" + table + "\" WHERE \"Name\"='" + name + "'";
    long id = scalar(find);
    if (id > 0)
        return id;
    QSqlQuery q(db());
    q.exec("INSERT INTO \"" + table + "\" (\"Name\"" + extraColumns + ") VALUES ('" + name + "'" +
           extraValues + ")");
    // The database gives out the id, so it is read back by name; a failed insert shows as -1 here.
    return scalar(find);
}

// Kind 0 is a column of the grid's own, without a field definition; any other kind gets one that
// allows nulls.
ComposedTaskColumn column(const QString &name, int kind)
{
    if (kind == 0)
        return {name, nullptr, false};
    auto field = std::make_shared<FieldDefinition>();
    field->setColumnName(name);
    field->setDataKind(kind);
    field->setAllowsNull(true);
    return {name, field, true};
}

// Row 0 the parent (the next active parcel, without a map status where there is one), row 1 the
// header, then the new children with PINs of their own.
void compose()
{
    ProgramState &s = g->state;
    const CtGridCols &c = s.ctGridCols;
    GridArray &rows = g->rows;
    rows.ReDim(g->columns.size());
    // The next active parcel without a map status; on a register where
    // every active parcel is linked, the next active one.
    QSqlQuery parent(db());
    // Each pass searches 7 ids further on: pass 0 looks above 1000, pass 3 above 1021.
    const QString after = QString::number(1000 + g->iteration * 7);
    parent.exec(
        "SELECT \"ID\",\"PIN\" FROM \"PARCELS\" WHERE \"ACTIVE\"='Y' AND \"STATUS\" IS NULL AND \"ID\">" +
        after + " ORDER BY \"ID\" LIMIT 1");
    if (!parent.next()) {
        parent.exec("SELECT \"ID\",\"PIN\" FROM \"PARCELS\" WHERE \"ACTIVE\"='Y' AND \"ID\">" + after +
                    " ORDER BY \"ID\" LIMIT 1");
        // Without an active parcel above that id there is nothing to split, so the program ends
        // instead of timing a commit that has no parent.
        if (!parent.next())
            std::abort();
    }
    rows.AppendRows(2 + Children);
    rows.SetValue(0, c.Role, "P");
    rows.SetValue(0, c.ParcelID, parent.value(0));
    rows.SetValue(0, c.Pin, parent.value(1));
    rows.SetValue(0, c.Transaction, qlonglong(s.retireTransTypeID));
    rows.SetValue(0, c.Active, "Y");
    rows.SetValue(1, c.Role, "ROLE");
    for (int k = 0; k < Children; ++k) {
        const int r = 2 + k;
        rows.SetValue(r, c.Role, "C");
        rows.SetValue(r, c.Transaction, qlonglong(s.addTransTypeID));
        // Qt reads up to two digits after a percent sign, so the second marker is %20 and two
        // plain zeros follow it. Pass 3, child 7 gives 99, 00003, 007 and 00, that is
        // 990000300700.
        rows.SetValue(r, c.Pin,
                      QString("99%1%2000").arg(g->iteration, 5, 10, QChar('0')).arg(k, 3, 10, QChar('0')));
        rows.SetValue(r, c.Dirty, true);
        // Columns 5 and 6 are LEGAL and TOTACRES by their place in g->columns; setUp sets no
        // CtGridCols position for them.
        rows.SetValue(r, 5, "LOT " + QString::number(k) + " OF A SPLIT");
        rows.SetValue(r, 6, "1.25");
    }
    // The counter runs on from one benchmark into the other, so their PINs differ within the same
    // copy.
    ++g->iteration;
}

bool setUp(const QString &source, QTemporaryDir &dir)
{
    ProgramState &s = g->state;
    // An empty g_schema means a SQLite register, copied into dir; otherwise source and dir go
    // unused.
    const bool opened = g_schema.isEmpty() ? OpenRegisterCopy(source, dir, s, "bench-commit")
                                           : openPostgresCopy(s, QStringLiteral("bench-commit"));
    if (!opened)
        return false;
    s.productTitle = "Marrowby Administrator";
    s.prompter = &g->prompter;
    s.currentUserID = 1;
    s.addTransTypeID = typeId("TransTypes", "ADD");
    s.retireTransTypeID = typeId("TransTypes", "RETIRE");
    s.linkTransTypeID = typeId("TransTypes", "LINK");
    s.deleteTransTypeID = typeId("TransTypes", "DELETE");
    s.unretireTransTypeID = typeId("TransTypes", "UNRETIRE");
    auto split = std::make_shared<clsTaskType>();
    // The extra lists start with a comma because typeId puts them right behind the name: VALUES
    // ('SPLIT',1,1,2,99). They matter only when the type has to be added.
    split->ID = typeId("TaskTypes", "SPLIT", ",\"ParentsMin\",\"ParentsMax\",\"ChildrenMin\",\"ChildrenMax\"",
                       ",1,1,2,99");
    split->Name = "SPLIT";
    split->Alias = "Split";
    g->types = {split};
    // The grid's columns: its own, then the parcel fields.
    g->columns = {column("CTROLE", 0),   column("CTTRANSACTION", 0), column("CTDIRTY", 0),
                  column("ID", 1),       column("PIN", 3),           column("LEGAL", 3),
                  column("TOTACRES", 1), column("ACTIVE", 3),        column("STATUS", 3)};
    // These positions must follow the order of g->columns: PIN is its fifth entry, hence 4. A
    // column put in the middle shifts those behind it, and the plain 5 and 6 used elsewhere too.
    CtGridCols &c = s.ctGridCols;
    c.Role = 0;
    c.Transaction = 1;
    c.Dirty = 2;
    c.ParcelID = 3;
    c.Pin = 4;
    c.Active = 7;
    c.Status = 8;
    g->command = std::make_unique<TaskCommitCommand>(s, g->chrome, ServicePeers{.taskEditing = &g->page});
    return true;
}

void BM_CommitSplit50(benchmark::State &st)
{
    for (auto _ : st) {
        st.PauseTiming();
        compose();
        st.ResumeTiming();
        if (!g->command->cmdCTCreateTask_Click()) {
            st.SkipWithError("the commit failed");
            // SkipWithError only marks the run as failed; the loop has to be left by hand.
            break;
        }
    }
}

// One pass writes a task, the parent's update, 50 parcels, 101 transaction rows (one for the
// parent, two per child) and an attachment. The time stamp is taken once, so all passes share it.
void BM_CommitSplit50_BareSql(benchmark::State &st)
{
    ProgramState &s = g->state;
    const CtGridCols &c = s.ctGridCols;
    const QString now = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
    for (auto _ : st) {
        st.PauseTiming();
        compose();
        st.ResumeTiming();
        QSqlDatabase d = db();
        d.transaction();
        QSqlQuery q(d);
        const QString guid = modGlobals::NewGuidString();
        q.prepare(
            "INSERT INTO \"Tasks\" (\"UserOpen\",\"Type\",\"TimeOpen\",\"Genesis\",\"GUID\",\"IsNumber\","
            "\"Status\") VALUES (1," +
            QString::number(g->types.first()->ID) + ",'" + now + "','Brenvik',?,0,'O')");
        q.addBindValue(guid);
        q.exec();
        // The id comes from the database, and the fresh GUID finds the new row again.
        q.prepare("SELECT \"ID\" FROM \"Tasks\" WHERE \"GUID\"=?");
        q.addBindValue(guid);
        q.exec();
        q.next();
        const QString task = q.value(0).toString();
        const QString parent = g->rows.Value(0, c.ParcelID).toString();
        // An inactive parent no longer matches the search in compose(), so a later pass can't pick
        // it again.
        q.exec("UPDATE \"PARCELS\" SET \"ACTIVE\" = 'N', \"STATUS\" = NULL WHERE \"ID\"=" + parent);
        // In both templates arg() fills in the parcel id and the transaction type, and the
        // question marks are bound. The open one leaves out TimeClose and fixes the role, so only
        // the PIN is bound.
        const QString trans =
            "INSERT INTO \"Transactions\" (\"TaskID\",\"MasterID\",\"TypeID\",\"PIN\",\"Role\","
            "\"UserCloseID\",\"TimeClose\") VALUES (" +
            task + ",%1,%2,?,?,1,'" + now + "')";
        const QString open =
            "INSERT INTO \"Transactions\" (\"TaskID\",\"MasterID\",\"TypeID\",\"PIN\",\"Role\","
            "\"UserCloseID\") VALUES (" +
            task + ",%1,%2,?,'L',1)";
        q.prepare(trans.arg(parent).arg(s.retireTransTypeID));
        q.addBindValue(g->rows.Value(0, c.Pin));
        q.addBindValue("P");
        q.exec();
        for (int r = 2; r < g->rows.Count(); ++r) {
            const QVariant pin = g->rows.Value(r, c.Pin);
            // The number is still free (on PostgreSQL, held for the commit first).
            if (!g_schema.isEmpty()) {
                // The lock lasts until the transaction ends, so another session asking for the
                // same PIN waits for this commit.
                q.prepare("SELECT pg_advisory_xact_lock(hashtext(?))");
                q.addBindValue(pin);
                q.exec();
            }
            q.prepare("SELECT COUNT(*) FROM \"PARCELS\" WHERE \"PIN\" = ?");
            q.addBindValue(pin);
            q.exec();
            q.next();
            q.prepare("INSERT INTO \"PARCELS\"(\"PIN\",\"LEGAL\",\"TOTACRES\") VALUES (?,?,1.25)");
            q.addBindValue(pin);
            q.addBindValue(g->rows.Value(r, 5));
            q.exec();
            // The connection sees its own uncommitted insert, so this finds the new parcel's id.
            q.prepare("SELECT MAX(\"ID\") AS \"LASTPARCELID\",\"PIN\" FROM \"PARCELS\" WHERE \"PIN\" = ? "
                      "GROUP BY \"PIN\"");
            q.addBindValue(pin);
            q.exec();
            q.next();
            const QString id = q.value(0).toString();
            q.prepare(trans.arg(id).arg(s.addTransTypeID));
            q.addBindValue(pin);
            q.addBindValue("C");
            q.exec();
            q.prepare(open.arg(id).arg(s.linkTransTypeID));
            q.addBindValue(pin);
            q.exec();
        }
        q.prepare("INSERT INTO \"Attachments\" (\"Name\",\"TaskID\",\"DateAttached\",\"TypeID\",\"Image\") "
                  "VALUES (?," +
                  task + ",'" + now + "',1,?)");
        q.addBindValue("Survey");
        q.addBindValue("/surveys/split.pdf");
        q.exec();
        // Some drivers refuse to commit while a statement is still active.
        q.finish();
        d.commit();
    }
}

// The pass count is fixed because passes use up parents and add parcels: 30 bare passes leave
// 1,500 new ones. Real time includes waiting for the database.
BENCHMARK(BM_CommitSplit50)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
BENCHMARK(BM_CommitSplit50_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

} // namespace

int main(int argc, char **argv)
{
    Bench bench;
    g = &bench;
    std::vector<char *> args;
    if (!TakePostgresSchema(argc, argv, "bench_taskcommit", g_schema, args))
        return 1;
    const int result =
        RunOnRegisterCopy(static_cast<int>(args.size()), args.data(), "bench_taskcommit", setUp, [&bench] {
            // The command goes first, then its connection closes, and only then is the schema
            // dropped. The name dropped is that of the copy, not g_schema, which is the register
            // itself.
            bench.command.reset();
            QSqlDatabase::database(bench.state.adoConnection, false).close();
            if (!g_schema.isEmpty())
                RegisterGenerator::DropPostgres(qEnvironmentVariable("MARROWBY_TEST_PG"), copySchema(),
                                                nullptr);
        });
    g = nullptr;
    return result;
}
