// Which tasks the task viewer lists for each filter entry, with and without a
// folder, and the count in its caption.

#include "PageFixture.h"

#include "base/sql/ProjectSql.h"
#include "platform/db/TransactionGuard.h"
#include "taskstore/TaskViewerPages.h"
#include "taskstore/TaskViewerQuery.h"
#include "todotasks/TaskViewerFilter.h"

#include <QCoreApplication>
#include <QDir>

#include <QMap>

#include <algorithm>
#include <QSet>

namespace {

class TaskViewerFilterTest : public PageFixture {
protected:
    void SetUpSample() override
    {
        PageFixture::SetUpSample();
        // Enough pending tasks in one folder for the "Top 100" limit to bite,
        // and a task without any transaction.
        for (int n = 0; n < 120; ++n) {
            exec("INSERT INTO " + table("Tasks") +
                     " (\"Type\", \"Genesis\", \"Status\") VALUES (7, 'Filter', ?)",
                 {n % 3 == 0 ? "C" : "O"});
        }
        exec("INSERT INTO " + table("Tasks") +
             " (\"Type\", \"Genesis\", \"Status\") VALUES (7, 'Filter', NULL)");
        // More tasks without a transaction than a page has rows, before the
        // others in time.
        for (int n = 0; n < 8; ++n)
            exec("INSERT INTO " + table("Tasks") +
                 " (\"Type\", \"Genesis\", \"Status\", \"TimeOpen\") "
                 "VALUES (7, 'Empty', 'C', '2024-05-01 09:00:00')");
        QSqlQuery ids(sample->Database());
        ASSERT_TRUE(ids.exec("SELECT \"ID\" FROM " + table("Tasks") +
                             " WHERE \"Genesis\" = 'Filter' ORDER BY \"ID\""));
        QList<qlonglong> added;
        while (ids.next())
            added << ids.value(0).toLongLong();
        ASSERT_EQ(added.size(), 121);
        for (int n = 0; n + 1 < added.size(); ++n)
            exec("INSERT INTO " + table("Transactions") +
                     " (\"TaskID\", \"TypeID\", \"PIN\", \"Role\") VALUES (?, 1, ?, 'C')",
                 {added[n], QString("0230005%1000").arg(100 + n, 3, 10, QChar('0'))});
        // Opening times out of the ids' order, some shared, some missing;
        // tasks with several transactions in one folder; PINs with letters,
        // "%" and "_".
        for (int n = 0; n + 1 < added.size(); n += 2)
            exec("UPDATE " + table("Tasks") + " SET \"TimeOpen\" = ? WHERE \"ID\" = ?",
                 {QString("2024-05-%1 10:00:00").arg(28 - n % 23, 2, 10, QChar('0')), added[n]});
        const char *const extra[] = {"0230005100001", "0230005100002", "0216001001000", "AB%1_000",
                                     "ab%1x000",      "AB_1000",       "Ab%1_001",      "XAB%1_000"};
        for (int n = 0; n < 8; ++n)
            exec("INSERT INTO " + table("Transactions") +
                     " (\"TaskID\", \"TypeID\", \"PIN\", \"Role\") VALUES (?, 1, ?, 'C')",
                 {added[3 * n], QString(extra[n])});
        readTasks();
    }

    QString table(const QString &name) const { return '"' + sample->Table(name).replace(".", "\".\"") + '"'; }

    void readTasks()
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec("SELECT \"ID\", \"Status\" FROM " + table("Tasks")));
        while (q.next())
            status.insert(q.value(0).toLongLong(), q.value(1));
        ASSERT_TRUE(q.exec("SELECT \"TaskID\", \"PIN\" FROM " + table("Transactions")));
        while (q.next())
            pins[q.value(0).toLongLong()] << q.value(1).toString();
    }

    // The tasks an entry chooses, worked out here from the rows.
    QList<qlonglong> expected(int entry, const QString &prefix) const
    {
        QList<qlonglong> ids;
        for (auto it = status.cbegin(); it != status.cend(); ++it) {
            const QVariant s = it.value();
            if ((entry == 0 || entry == 2) && (s.isNull() || s.toString() == "C"))
                continue;
            if ((entry == 1 || entry == 3) && (s.isNull() || s.toString() != "C"))
                continue;
            if (!prefix.isEmpty()) {
                // LIKE ignores the letters' case on SQLite.
                const Qt::CaseSensitivity cs =
                    GetParam() == SampleBackend::SQLite ? Qt::CaseInsensitive : Qt::CaseSensitive;
                bool in = false;
                for (const QString &pin : pins.value(it.key()))
                    in = in || pin.startsWith(prefix, cs);
                if (!in)
                    continue;
            }
            ids << it.key();
        }
        return ids; // ascending: the map's order
    }

    QList<qlonglong> listed(const QString &statement) const
    {
        QSqlQuery q(sample->Database());
        const QString sql = ProjectSql(state).Convert(statement);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QList<qlonglong> ids;
        while (q.next())
            ids << q.value(0).toLongLong();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // The viewer's rows (task id, transaction id) for the statement of task
    // ids, read through its pages a few rows at a time, each page picking its
    // tasks first or not.
    QStringList viewerRows(const QString &statement, bool tasksFirst)
    {
        const std::optional<QString> chosen = page->TaskViewerTasks(statement);
        TaskViewerPages pages(state, chosen ? *chosen : TaskViewerQuery::TasksIn(state, statement),
                              tasksFirst);
        QStringList rows;
        for (int guard = 0; !pages.AtEnd() && guard < 1000; ++guard)
            for (const QVariantList &row : pages.Next(7))
                rows << row.value(TaskViewerQuery::TaskID).toString() + "/" +
                            row.value(TaskViewerQuery::TransID).toString();
        return rows;
    }

    // The same as one statement over all the tasks' rows, in the viewer's
    // order, as the viewer read them before it read pages.
    QStringList rowsOf(const QList<qlonglong> &ids) const
    {
        QStringList list{"0"};
        for (qlonglong id : ids)
            list << QString::number(id);
        QSqlQuery q(sample->Database());
        const QString sql = "SELECT t.\"ID\", x.\"ID\" FROM " + table("Tasks") + " t INNER JOIN " +
                            table("Transactions") + " x ON t.\"ID\" = x.\"TaskID\" WHERE t.\"ID\" IN (" +
                            list.join(",") +
                            ") ORDER BY CASE WHEN t.\"TimeOpen\" IS NULL THEN 0 ELSE 1 END, "
                            "t.\"TimeOpen\", t.\"ID\", x.\"ID\"";
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + "/" + q.value(1).toString();
        return rows;
    }

    QMap<qlonglong, QVariant> status;
    QMap<qlonglong, QStringList> pins;
};

// The tasks, the caption's count and the viewer's rows and their order.
TEST_P(TaskViewerFilterTest, EachEntryListsAndCountsItsTasks)
{
    for (const QString &folder : {QString(), QString("0230005"), QString("0216"), QString("AB%1_"),
                                  QString("ab"), QString("AB_"), QString("0230005100")}) {
        for (int entry = 0; entry < TaskViewerFilter::Entries; ++entry) {
            SCOPED_TRACE(QString("folder '%1' entry %2").arg(folder).arg(entry).toStdString());
            parcels.folder = folder;
            filter.setCurrentIndex(entry);
            QString sql;
            page->UpdateTaskTabCaption(sql);
            page->FinishTaskCount();
            ASSERT_FALSE(sql.isEmpty()) << prompter.texts().join("\n").toStdString();
            const QList<qlonglong> ids = listed(sql);
            QList<qlonglong> all = expected(entry, folder);
            if (entry <= 1) {
                ASSERT_LE(ids.size(), 100);
                EXPECT_EQ(ids.size(), qMin<qsizetype>(100, all.size()));
                if (!folder.isEmpty())
                    all = all.mid(0, 100); // the lowest ids
                for (qlonglong id : ids)
                    EXPECT_TRUE(all.contains(id)) << id;
            } else {
                EXPECT_EQ(ids, all);
            }
            EXPECT_EQ(tabToC.TabCaption(1), "&Task Viewer (" + QString::number(ids.size()) + ")");
            // A folder's pages pick their tasks first, as the viewer reads
            // them; read as one join too.
            const QStringList rows = rowsOf(ids);
            if (!folder.isEmpty()) {
                EXPECT_EQ(viewerRows(sql, true), rows);
            }
            EXPECT_EQ(viewerRows(sql, false), rows);
        }
    }
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_P(TaskViewerFilterTest, AnUnderscoreInTheFolderIsNoWildcard)
{
    parcels.folder = "0_1";
    filter.setCurrentIndex(4);
    QString sql;
    page->UpdateTaskTabCaption(sql);
    page->FinishTaskCount();
    EXPECT_TRUE(listed(sql).isEmpty());
    EXPECT_EQ(tabToC.TabCaption(1), "&Task Viewer (0)");
}

// The filters without a limit show their count when it comes from a
// connection of its own; a count overtaken by a newer choice is never shown,
// and one that connection cannot make is made on the window's.
TEST_P(TaskViewerFilterTest, TheCountOfAnUnlimitedFilterFollowsAndOnlyTheLatestIsShown)
{
    const auto caption = [](qsizetype n) { return "&Task Viewer (" + QString::number(n) + ")"; };
    const auto choose = [&](int entry) {
        filter.setCurrentIndex(entry);
        QString sql;
        page->UpdateTaskTabCaption(sql);
        ASSERT_FALSE(sql.isEmpty());
    };
    choose(3);
    EXPECT_EQ(tabToC.TabCaption(1), "&Task Viewer");
    EXPECT_TRUE(page->TaskCountPending());
    page->FinishTaskCount();
    EXPECT_EQ(tabToC.TabCaption(1), caption(expected(3, {}).size()));

    // A limited choice counts at once and drops the count under way.
    choose(3);
    choose(1);
    EXPECT_FALSE(page->TaskCountPending());
    const QString top = caption(qMin<qsizetype>(100, expected(1, {}).size()));
    EXPECT_EQ(tabToC.TabCaption(1), top);
    page->FinishTaskCount();
    EXPECT_EQ(tabToC.TabCaption(1), top);

    // The former count stays while the new one is awaited: the caption
    // changes once, when the count comes.
    choose(3);
    choose(2);
    EXPECT_TRUE(page->TaskCountPending());
    EXPECT_EQ(tabToC.TabCaption(1), top);
    page->FinishTaskCount();
    EXPECT_EQ(tabToC.TabCaption(1), caption(expected(2, {}).size()));

    // While this connection holds work the other cannot see: at once.
    {
        TransactionGuard guard(state.adoConnection, state.databaseType);
        exec("UPDATE " + table("Tasks") + " SET \"Status\" = 'C' WHERE \"Genesis\" = 'Filter'");
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM " + table("Tasks") + " WHERE \"Status\" = 'C'") && q.next());
        choose(3);
        EXPECT_FALSE(page->TaskCountPending());
        EXPECT_EQ(tabToC.TabCaption(1), caption(q.value(0).toLongLong()));
    }

    // The count's own connection cannot open: the register is out of reach
    // there. No count, no box with no click, and not counted here; the next
    // choice counts again.
    QSqlDatabase db = sample->Database();
    const QString name = db.databaseName();
    db.setDatabaseName(QDir::temp().filePath("no-such-folder/no-such-register"));
    choose(2);
    page->FinishTaskCount();
    db.setDatabaseName(name);
    EXPECT_EQ(tabToC.TabCaption(1), "&Task Viewer");
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    choose(2);
    page->FinishTaskCount();
    EXPECT_EQ(tabToC.TabCaption(1), caption(expected(2, {}).size()));
}

// A window that goes while its count runs waits for it and hears nothing of
// it; so does a page whose tab control went first.
TEST_P(TaskViewerFilterTest, ACountUnderWayOutlivesNeitherThePageNorItsTabs)
{
    filter.setCurrentIndex(4);
    QString sql;
    page->UpdateTaskTabCaption(sql);
    EXPECT_TRUE(page->TaskCountPending());
    page.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(tabToC.TabCaption(1), "&Task Viewer");

    auto tabs = std::make_unique<TabControl>();
    tabs->AddPage(new QWidget, "FoldersTab", "&Folders");
    tabs->AddPage(new QWidget, "TaskViewerTab", "&Task Viewer");
    ToDoTaskPage::Controls c;
    c.grdToDo = &grdToDo;
    c.tabToC = tabs.get();
    c.cboTaskFilter = &filter;
    c.grdTasks = &grdTasks;
    page = std::make_unique<ToDoTaskPage>(state, c, chrome, ServicePeers{.parcels = &parcels});
    page->UpdateTaskTabCaption(sql);
    EXPECT_TRUE(page->TaskCountPending());
    tabs.reset();
    page->FinishTaskCount();
    page.reset();
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST(TaskViewerFilterText, StatementsOfEachForm)
{
    ProgramState s;
    s.sqlDialect = std::make_unique<SqlDialect>();
    s.databaseType = 2; // the base dialect, names in brackets
    s.tblTasks = "Tasks";
    s.colTasksID = "ID";
    s.colTasksStatus = "Status";
    s.tblTransactions = "Transactions";
    s.colTransactionsTaskID = "TaskID";
    s.colTransactionsPIN = "PIN";
    EXPECT_EQ(
        TaskViewerFilter::Statement(s, "", 0),
        "SELECT TOP 100 [Tasks].[ID] FROM [Tasks] WHERE ([Tasks].[Status] < 'C' OR [Tasks].[Status] > 'C')");
    EXPECT_EQ(TaskViewerFilter::Statement(s, "", 4), "SELECT [Tasks].[ID] FROM [Tasks]");
    EXPECT_EQ(
        TaskViewerFilter::Statement(s, "01_2", 1),
        "SELECT TOP 100 [Tasks].[ID] FROM [Tasks] WHERE [Tasks].[ID] IN (SELECT [Transactions].[TaskID] "
        "FROM [Transactions] WHERE [Transactions].[PIN] LIKE '01{_}2%') AND [Tasks].[Status] = 'C' "
        "ORDER BY [Tasks].[ID] ASC");
    EXPECT_EQ(
        TaskViewerFilter::Condition(s, "01_2", 3),
        "[Tasks].[ID] IN (SELECT [Transactions].[TaskID] FROM [Transactions] WHERE [Transactions].[PIN] "
        "LIKE '01{_}2%') AND [Tasks].[Status] = 'C'");
    EXPECT_EQ(TaskViewerFilter::Condition(s, "", 4), QString());
    EXPECT_FALSE(TaskViewerFilter::Condition(s, "01", 0));
    s.databaseType = 4;
    const QString oracle = TaskViewerFilter::Statement(s, "", 1);
    EXPECT_TRUE(oracle.contains(" WHERE ROWNUM <= 100 AND ")) << oracle.toStdString();
    EXPECT_FALSE(oracle.contains("TOP")) << oracle.toStdString();
    // With a folder the limit counts the tasks the folder chooses.
    EXPECT_TRUE(TaskViewerFilter::Statement(s, "01", 0).contains("%') AND ROWNUM <= 100 AND ("));
    EXPECT_TRUE(TaskViewerFilter::Statement(s, "", 5).isEmpty());
    EXPECT_TRUE(TaskViewerFilter::Statement(s, "", -1).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, TaskViewerFilterTest,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleBackend::SQLite ? "SQLite" : "PostgreSQL";
                         });

} // namespace
