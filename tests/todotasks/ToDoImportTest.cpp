// Opening a to-do task of many parents: every parent reaches the create-task
// page whatever the driver binds in one statement, in statements linear in
// their number, and a failure at any statement of the opening gives the task back
// and leaves the page alone.

#include "NullServices.h"
#include "QtPrinters.h"
#include "ToDoFixture.h"

#include "base/grid/ParcelRows.h"
#include "base/sql/ProjectSql.h"
#include "base/model/clsTaskType.h"
#include "platform/db/DatabaseError.h"
#include "platform/system/ProgramError.h"
#include "todotasks/ToDoTaskImport.h"

#include <QMap>
#include <QSqlDriver>

#include <sqlite3.h>

#include <algorithm>
#include <limits>

namespace {

// The create-task page as the import sees it: what it was asked, in order.
class ImportedPage : public NullTaskEditingServices {
public:
    ImportedPage() { split.Name = "SPLIT"; }
    QList<const clsTaskType *> EnabledTaskTypes() override { return {&split}; }
    void StartToDoTask(const clsTaskType &type) override { calls << "start " + type.Name; }
    void AddToDoTaskParents(const clsTaskType &, const ParcelRows &parents) override
    {
        calls << "parents";
        pins.clear();
        for (int r = 0; r < parents.Count(); ++r)
            pins << parents.Value(r, "PIN").toString();
    }
    void UpdateCtGridByTaskType(const clsTaskType &) override { calls << "shape"; }
    void CheckToDoTaskParents(const ParcelRows &) override
    {
        if (refuseParents)
            throw ProgramError(ErrorNumber::ItemNotFound);
    }

    clsTaskType split;
    QStringList calls;
    QStringList pins;
    bool refuseParents = false;
};

class SelectingParcels : public NullParcelServices {
public:
    void ParcelSelectSingleRow(const QString &value, bool) override { selected << value; }
    QStringList selected;
};

// The PIN of made-up parcel n (from 1).
QString madePin(int n)
{
    return QString::number(7000000000000LL + n);
}

class ToDoImportTest : public ToDoFixture {
protected:
    void SetUpSample() override
    {
        ToDoFixture::SetUpSample();
        import = std::make_unique<ToDoTaskImport>(state, peers, [this] { ++pagesShown;
    });
} void TearDown() override
{
    ProjectSql::SetStatementHook({});
    ToDoFixture::TearDown();
}

QString table(const QString &name) const
{
    return '"' + sample->Table(name).replace(".", "\".\"") + '"';
}
// Parcels 1 to count of madePin, and a to-do task of type SPLIT whose
// parents are the first parents of them, in order, and then extra.
void makeTask(const QString &taskId, int parents, const QStringList &extra = {})
{
    const QString numbers = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                            QString::number(parents) + ") ";
    if (parents > madeParcels) {
        exec(numbers + "INSERT INTO " + table("PARCELS") +
             " (\"PIN\", \"ACTIVE\", \"PARCELTYPE\") SELECT CAST(7000000000000 + i AS VARCHAR(20)), 'Y', 3 "
             "FROM n WHERE i > " +
             QString::number(madeParcels));
        madeParcels = parents;
    }
    exec(numbers + "INSERT INTO {T} (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", \"MR_STATUS\") "
                   "SELECT ?, 'SPLIT', CAST(7000000000000 + i AS VARCHAR(20)), 0 FROM n",
         {taskId});
    for (const QString &pin : extra)
        exec("INSERT INTO {T} (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", \"MR_STATUS\") "
             "VALUES (?, 'SPLIT', ?, 0)",
             {taskId, pin});
}
// The distinct statuses and holders of the task's rows.
QStringList holdersOf(const QString &taskId)
{
    QStringList rows = rowsOf(taskId);
    rows.removeDuplicates();
    return rows;
}
QStringList madePins(int count)
{
    QStringList pins;
    for (int n = 1; n <= count; ++n)
        pins << madePin(n);
    return pins;
}

ImportedPage page;
SelectingParcels parcels;
ServicePeers peers{.parcels = &parcels, .taskEditing = &page};
std::unique_ptr<ToDoTaskImport> import;
int pagesShown = 0;
int madeParcels = 0;
}; // namespace

TEST_P(ToDoImportTest, EveryParentOpensWhateverTheDriverBindsInOneStatementABatch)
{
    const ProjectSql sql(state);
    if (GetParam() == SampleBackend::SQLite) {
        // SQLite's own build binds at most 32,766 values in a statement.
        const QVariant handle = sql.Database().driver()->handle();
        ASSERT_STREQ(handle.typeName(), "sqlite3*");
        sqlite3_limit(*static_cast<sqlite3 *const *>(handle.constData()), SQLITE_LIMIT_VARIABLE_NUMBER,
                      32766);
        QSqlQuery tooMany(sql.Database());
        EXPECT_FALSE(tooMany.prepare("SELECT 1 WHERE 1 IN (" + QStringList(32767, "?").join(',') + ")"))
            << "the limit holds";
    }
    const QList<int> counts{100, 32767, 70000};
    for (const int count : counts)
        makeTask("MANY-" + QString::number(count), count);
    // The statements each opening runs: the parents are read a batch a
    // statement, each parent once, and nothing else grows with their number.
    // bench_costs times the openings (BM_ToDoImport).
    struct Run {
        QList<QVariantList> parentReads;
        QStringList others;
    };
    QMap<int, Run> runs;
    for (const int count : counts) {
        SCOPED_TRACE(count);
        const QString taskId = "MANY-" + QString::number(count);
        page.calls.clear();
        Run &run = runs[count];
        ProjectSql::SetStatementRecorder([&run](const QString &statement, const QVariantList &values) {
            if (statement.startsWith("SELECT * FROM ") && statement.contains(" IN (?"))
                run.parentReads << values;
            else
                run.others << statement;
        });
        import->ImportTask(taskId);
        ProjectSql::SetStatementRecorder(nullptr);
        EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").left(2000).toStdString();
        EXPECT_EQ(page.calls, QStringList({"start SPLIT", "parents", "shape"}));
        QStringList pins = page.pins;
        pins.sort();
        EXPECT_EQ(pins, madePins(count)) << "every parent once";
        EXPECT_EQ(parcels.selected.value(parcels.selected.size() - 1), madePin(1));
        EXPECT_EQ(holdersOf(taskId), QStringList({"1|clerk||t|-"}));
        queue().ReleaseTask();
        EXPECT_EQ(holdersOf(taskId), QStringList({"0|||-|-"}));

        EXPECT_EQ(run.parentReads.size(),
                  (count + ToDoTaskImport::ParentBatch - 1) / ToDoTaskImport::ParentBatch);
        QStringList bound;
        for (const QVariantList &values : std::as_const(run.parentReads)) {
            EXPECT_LE(values.size(), ToDoTaskImport::ParentBatch);
            for (const QVariant &value : values)
                bound << value.toString();
        }
        bound.sort();
        EXPECT_EQ(bound, madePins(count)) << "each parent bound once";
    }
    EXPECT_EQ(runs[70000].others, runs[100].others) << "the other statements are the same for any number";
}

TEST_P(ToDoImportTest, TheFirstParentIsCurrentWhereverTheDatabaseKeepsTheRows)
{
    makeTask("PARCELS", 3);
    // The rows' ids give the task's order: parents 3, 1, 2. They are written
    // in another order again, and neither is the order of the parents' PINs,
    // which an index of the table may keep them in.
    const QList<QPair<int, int>> idAndParent{{900002, 1}, {900003, 2}, {900001, 3}};
    for (const auto &[rowId, n] : idAndParent)
        exec("INSERT INTO {T} (\"ID\", \"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", \"MR_STATUS\") "
             "VALUES (?, 'ORDERED', 'SPLIT', ?, 0)",
             {rowId, madePin(n)});
    import->ImportTask("ORDERED");
    ASSERT_EQ(page.calls, QStringList({"start SPLIT", "parents", "shape"}))
        << prompter.texts().join("\n").toStdString();
    QStringList parents;
    for (const QVariant &parent : queue().TaskParents())
        parents << parent.toString();
    EXPECT_EQ(parents, QStringList({madePin(3), madePin(1), madePin(2)}));
    EXPECT_EQ(parcels.selected, QStringList({madePin(3)}))
        << "the first parent is the current parcel, its folder opened once";
    EXPECT_EQ(page.pins, madePins(3)) << "the parents read in the parcels' own order";
    queue().ReleaseTask();
}

TEST_P(ToDoImportTest, AFailureAtAnyStatementGivesTheTaskBackAndLeavesThePageAlone)
{
    // Three batches of parents, one parent named twice across them.
    makeTask("FAILING", 1200, {madePin(1)});
    QStringList statements;
    ProjectSql::SetStatementHook([&](const QString &sql) { statements << sql; });
    import->ImportTask("FAILING");
    ProjectSql::SetStatementHook({});
    ASSERT_EQ(page.calls, QStringList({"start SPLIT", "parents", "shape"}))
        << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(page.pins.size(), 1200);
    queue().ReleaseTask();
    // The claim, the task's read and the three batches of parents.
    ASSERT_EQ(statements.size(), 5) << statements.join("\n").left(3000).toStdString();

    for (int failing = 0; failing < statements.size(); ++failing) {
        SCOPED_TRACE(statements[failing].left(200).toStdString());
        page.calls.clear();
        prompter.clear();
        const int shown = pagesShown;
        int run = 0;
        ProjectSql::SetStatementHook([&](const QString &sql) {
            if (run++ == failing)
                throw DatabaseError(ErrorNumber::GeneralFailure, "The statement fails here.", sql);
        });
        import->ImportTask("FAILING");
        ProjectSql::SetStatementHook({});
        EXPECT_TRUE(page.calls.isEmpty()) << page.calls.join(", ").toStdString();
        EXPECT_EQ(pagesShown, shown);
        EXPECT_FALSE(queue().TaskIsOpen());
        EXPECT_EQ(holdersOf("FAILING"), QStringList({"0|||-|-"}));
        const QStringList reports = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
        ASSERT_EQ(reports.size(), 1) << prompter.texts().join("\n").toStdString();
        EXPECT_TRUE(reports.first().contains("The statement fails here.")) << reports.first().toStdString();
    }

    // Parents the page cannot take (a column of its grid they lack) leave it alone too.
    page.calls.clear();
    prompter.clear();
    page.refuseParents = true;
    import->ImportTask("FAILING");
    EXPECT_TRUE(page.calls.isEmpty()) << page.calls.join(", ").toStdString();
    EXPECT_EQ(holdersOf("FAILING"), QStringList({"0|||-|-"}));
    const QStringList reports = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(reports.size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(reports.first().startsWith("Error: 3265\r\nDescription: Item cannot be found"))
        << reports.first().toStdString();
    EXPECT_TRUE(reports.first().contains("frmStart.ImportTask")) << reports.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, ToDoImportTest,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleBackend::SQLite ? "SQLite" : "PostgreSQL";
                         });

} // namespace
