// The task viewer's row commands: the menu offered per row, Mark As
// Completed, Mark As Pending (one transaction) and Locate In Grid.

#include "AnnouncingPeers.h"
#include "DeadlockingClerk.h"
#include "PageFixture.h"
#include "RefusedCompletion.h"
#include "RegisterRules.h"
#include "SideBySide.h"
#include "SkippedUnchangedUpdates.h"
#include "TaskViewerPeer.h"

#include "base/sql/ProjectSql.h"
#include "platform/db/DatabaseError.h"
#include "taskstore/TaskCompletion.h"
#include "taskstore/TaskViewer.h"
#include "todotasks/TaskViewerCommands.h"
#include "todotasks/TaskViewerStatus.h"

#include <QApplication>
#include <QItemSelectionModel>

namespace {

// The second clerk marks a transaction completed with the task viewer's
// database work (it has no grid: it runs on a thread of its own).
class OtherClerk : public NullTaskCommitServices {
public:
    OtherClerk(const ProgramState &like, const QString &name) : m_program(like, name) {}
    bool MarkCompletedTasks(QList<long> &completedTasks) override
    {
        return m_completion.MarkCompletedTasks(completedTasks);
    }
    // The tasks it marked completed; a failure is kept in Error().
    QList<long> MarkCompleted(qlonglong transId)
    {
        try {
            return TaskViewerStatus(m_program.state).MarkCompleted(transId, this);
        } catch (const std::exception &e) {
            m_program.error = e.what();
            return {};
        }
    }
    QString Error() const { return m_program.error; }

private:
    SecondProgram m_program;
    TaskCompletion m_completion{m_program.state};
};

class TaskViewerCommandsTest : public PageFixture {
protected:
    void SetUpSample() override
    {
        PageFixture::SetUpSample();
        integration.integration = true;
        viewer = std::make_unique<TaskViewer>(
            state, TaskViewer::View{&tabToC, &filter, &grdTasks}, integration,
            ServicePeers{.parcels = &parcels, .toDoTasks = &caption, .outsideData = &vendors});
        taskCommit = std::make_unique<TaskViewerPeer>(*viewer);
        // A pending task of two transactions, the first closed.
        const QString tasks = table("Tasks"), trans = table("Transactions");
        exec("INSERT INTO " + tasks +
             " (\"Type\", \"Genesis\", \"GUID\", \"Status\") VALUES (7, 'Brenvik', 'G-1', 'O')");
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec("SELECT \"ID\" FROM " + tasks + " WHERE \"GUID\" = 'G-1'") && q.next());
        taskId = q.value(0).toLongLong();
        exec("INSERT INTO " + trans +
                 " (\"TaskID\", \"TypeID\", \"PIN\", \"Role\", \"TimeClose\") VALUES "
                 "(?, 3, '9999001001000', 'P', '2024-01-01 00:00:00')",
             {taskId});
        exec("INSERT INTO " + trans +
                 " (\"TaskID\", \"TypeID\", \"PIN\", \"Role\") VALUES (?, 1, '9999001002000', 'C')",
             {taskId});
        ASSERT_TRUE(q.exec("SELECT \"ID\" FROM " + trans + " WHERE \"TaskID\" = " + QString::number(taskId) +
                           " ORDER BY \"ID\""));
        while (q.next())
            transIds << q.value(0).toLongLong();
        parcels.folder = "9999";
        filter.setCurrentIndex(4);
        tabToC.SetCurrTab(1);
        grdTasks.resize(800, 400);
        grdTasks.show();
        QApplication::processEvents();
        viewer->UpdateTaskTabGrid(1, false);
        ASSERT_EQ(grdTasks.model()->rowCount(), 2) << prompter.texts().join("\n").toStdString();
    }
    void TearDown() override
    {
        page.reset();
        taskCommit.reset();
        viewer.reset();
        PageFixture::TearDown();
    }

    QString table(const QString &name) const { return '"' + sample->Table(name).replace(".", "\".\"") + '"'; }
    int rowOf(qlonglong transId) const
    {
        for (int r = 0; r < grdTasks.model()->rowCount(); ++r)
            if (grdTasks.model()->index(r, 0).data(Qt::UserRole).toLongLong() == transId)
                return r;
        return -1;
    }
    // Right click on the row of the transaction, choosing the item.
    QStringList rightClick(qlonglong transId, const QString &item)
    {
        const QRect cell = grdTasks.visualRect(grdTasks.model()->index(rowOf(transId), 2));
        chrome.choose = item;
        page->ViewerCommands().grdTasks_MouseDown(2, cell.center());
        page->ViewerCommands().grdTasks_MouseUp({});
        return chrome.shown;
    }
    QString closedAndStatus(qlonglong transId)
    {
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec("SELECT x.\"TimeClose\", t.\"Status\" FROM " + table("Transactions") + " x JOIN " +
                           table("Tasks") +
                           " t ON t.\"ID\" = x.\"TaskID\" WHERE x.\"ID\" = " + QString::number(transId)));
        EXPECT_TRUE(q.next());
        return QString(q.value(0).isNull() ? "open" : "closed") + "|" + q.value(1).toString();
    }
    qlonglong selectedTransId() const
    {
        const QModelIndexList rows = grdTasks.selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().data(Qt::UserRole).toLongLong();
    }

    // The to-do page gives the task viewer's caption and statement.
    struct Caption : NullToDoTaskServices {
        explicit Caption(std::unique_ptr<ToDoTaskPage> &page) : page(page) {}
        void UpdateTaskTabCaption(QString &sql) override { page->UpdateTaskTabCaption(sql); }
        std::unique_ptr<ToDoTaskPage> &page;
    } caption{page};
    IntegrationChrome integration;
    AnnouncedTasks vendors;
    std::unique_ptr<TaskViewer> viewer;
    QStringList &announced = vendors.announced;
    qlonglong taskId = 0;
    QList<qlonglong> transIds;
};

TEST_P(TaskViewerCommandsTest, MarkingTheLastOpenTransactionCompletesTheTaskAndPendingReopensIt)
{
    EXPECT_EQ(rightClick(transIds[0], QString()), QStringList({"Mark As Pending", "-", "Locate In Grid"}));
    EXPECT_EQ(rightClick(transIds[1], "mnuCompleted"),
              QStringList({"Mark As Completed", "-", "Locate In Grid"}));
    EXPECT_EQ(closedAndStatus(transIds[1]), "closed|C");
    EXPECT_EQ(closedAndStatus(transIds[0]), "closed|C") << "the other transaction is unchanged";
    EXPECT_EQ(selectedTransId(), transIds[1]) << "the same transaction is selected again";

    EXPECT_EQ(rightClick(transIds[1], QString()), QStringList({"Locate In Grid"})) << "a completed task";
    page->ViewerCommands().mnuPending_Click();
    EXPECT_EQ(closedAndStatus(transIds[1]), "open|O");
    EXPECT_EQ(closedAndStatus(transIds[0]), "closed|O");
    EXPECT_EQ(selectedTransId(), transIds[1]);

    rightClick(transIds[0], "mnuLocate");
    EXPECT_EQ(parcels.located, QStringList({"9999001001000"}));
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_P(TaskViewerCommandsTest, MarkAsPendingChangesNothingWhenItsSecondStatementFails)
{
    rightClick(transIds[0], QString());
    state.tblTasks = "NoSuchTasks";
    page->ViewerCommands().mnuPending_Click();
    ASSERT_EQ(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).size(), 1);
    EXPECT_TRUE(
        prompter.textsOf(ScriptedPrompter::Kind::ErrorReport)[0].contains("frmMenus.mnuPending_Click"));
    state.tblTasks = sample->Table("Tasks");
    EXPECT_EQ(closedAndStatus(transIds[0]), "closed|O") << "the transaction stays closed";
}

// A rule of the register that keeps the task's status, or the transaction's
// closing time, as they were: Mark As Pending opens neither, and the clerk is
// told which field the register kept, never that it was done.
class PendingKeptTest : public TaskViewerCommandsTest {
protected:
    void MarkPendingUnder(const QString &tableName, const QString &column, const QString &told)
    {
        rightClick(transIds[1], "mnuCompleted");
        ASSERT_EQ(closedAndStatus(transIds[1]), "closed|C");
        ASSERT_EQ(RegisterRules::Add(*sample, tableName, column, RegisterRules::Rule::KeepRow), QString());
        prompter.clear();
        rightClick(transIds[1], QString());
        page->ViewerCommands().mnuPending_Click();
        EXPECT_EQ(closedAndStatus(transIds[1]), "closed|C");
        EXPECT_EQ(closedAndStatus(transIds[0]), "closed|C");
        const QString shown = prompter.texts().join("\n");
        EXPECT_TRUE(shown.contains("A rule of the register kept")) << shown.toStdString();
        EXPECT_TRUE(shown.contains(told)) << shown.toStdString();
    }
};

TEST_P(PendingKeptTest, TheTasksStatusKeptIsToldAndNothingOpens)
{
    MarkPendingUnder("Tasks", "Status", "Its status is still \"C\", not \"O\".");
}

// Mark As Completed under the same rule: the transaction stays open, and the
// clerk is told the register kept it, not that it was deleted.
TEST_P(PendingKeptTest, MarkAsCompletedThatARuleOfTheRegisterKeepsSaysSoAndClosesNothing)
{
    ASSERT_EQ(RegisterRules::Add(*sample, "Transactions", "TimeClose", RegisterRules::Rule::KeepRow),
              QString());
    prompter.clear();
    rightClick(transIds[1], "mnuCompleted");
    EXPECT_EQ(closedAndStatus(transIds[1]), "open|O");
    const QString shown = prompter.texts().join("\n");
    EXPECT_TRUE(shown.contains("A rule of the register kept the transaction " + QString::number(transIds[1])))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains("Its closing time is still <Null>.")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("deleted")) << shown.toStdString();
}

TEST_P(PendingKeptTest, TheTransactionsClosingTimeKeptIsToldAndNothingOpens)
{
    MarkPendingUnder("Transactions", "TimeClose", "Its closing time is still ");
}

// The close and the completion are one: when the completion fails (at its
// statement, on the database itself, or because the task row is gone by
// then) the transaction stays open, one box says so and no task is
// announced as completed.
TEST_P(TaskViewerCommandsTest, MarkAsCompletedChangesNothingWhenTheCompletionFails)
{
    const auto completionUpdate = [](const QString &sql) {
        return sql.startsWith("UPDATE") && sql.contains("\"Tasks\" SET \"Status\"") && sql.contains(" IN (");
    };
    const auto markFailing = [&](const char *how) {
        SCOPED_TRACE(how);
        prompter.clear();
        announced.clear();
        rightClick(transIds[1], "mnuCompleted");
        ProjectSql::SetStatementHook(nullptr);
        const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
        ASSERT_EQ(errors.size(), 1) << prompter.texts().join("\n").toStdString();
        EXPECT_TRUE(errors[0].contains("frmMenus.mnuCompleted_Click")) << errors[0].toStdString();
        EXPECT_EQ(closedAndStatus(transIds[1]), "open|O");
        EXPECT_TRUE(announced.isEmpty());
    };

    ProjectSql::SetStatementHook([&](const QString &sql) {
        if (completionUpdate(sql))
            throw DatabaseError(-1, "injected fault", sql);
    });
    markFailing("the completion's statement fails");

    ProjectSql::SetStatementHook([&](const QString &sql) {
        if (completionUpdate(sql))
            exec("DELETE FROM " + table("Tasks") + " WHERE \"ID\" = ?", {taskId});
    });
    markFailing("the task row is gone");
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport)[0].contains("Row cannot be located"));

    prompter.clear();
    rightClick(transIds[1], "mnuCompleted");
    EXPECT_EQ(closedAndStatus(transIds[1]), "closed|C");
    EXPECT_EQ(announced, QStringList{QString::number(taskId) + ":2"});
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    page->ViewerCommands().mnuPending_Click();
    ASSERT_EQ(closedAndStatus(transIds[1]), "open|O");

    ASSERT_EQ(RefuseTaskCompletion(*sample), QString());
    markFailing("the database refuses the completion");
}

// Two clerks mark the task's last two open transactions completed at the
// same moment, each on its own connection and thread. Each holds the task
// before it closes and judges, so whoever judges second sees both closed:
// the task is completed, and announced once, every time.
TEST_P(TaskViewerCommandsTest, TwoClerksMarkingTheLastTwoOpenTransactionsAtOnceCompleteTheTask)
{
    constexpr int Runs = 20;
    QList<long> byB[Runs];
    QString errorsOfB;
    QStringList failed;
    SideBySide clerks(GetParam() == SampleBackend::SQLite, [&](SideBySide &sides) {
        OtherClerk b(state, "second-clerk");
        for (int run = 0; sides.NextRound(); ++run)
            byB[run] = b.MarkCompleted(transIds[0]);
        errorsOfB = b.Error();
    });
    for (int run = 0; run < Runs; ++run) {
        exec("UPDATE " + table("Transactions") + " SET \"TimeClose\" = NULL WHERE \"TaskID\" = ?", {taskId});
        exec("UPDATE " + table("Tasks") + " SET \"Status\" = 'O' WHERE \"ID\" = ?", {taskId});
        viewer->UpdateTaskTabGrid(1, false);
        announced.clear();
        prompter.clear();
        clerks.Round([&] { rightClick(transIds[1], "mnuCompleted"); });
        EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
        const QString outcome = closedAndStatus(transIds[0]) + " " + closedAndStatus(transIds[1]) +
                                " announced by A " + QString::number(announced.size()) + ", marked by B " +
                                QString::number(byB[run].size());
        if (outcome != "closed|C closed|C announced by A 1, marked by B 0" &&
            outcome != "closed|C closed|C announced by A 0, marked by B 1")
            failed << QString("run %1: %2").arg(run).arg(outcome);
    }
    EXPECT_TRUE(failed.isEmpty()) << failed.size() << " of " << Runs << " runs:\n"
                                  << failed.join("\n").toStdString();
    EXPECT_TRUE(errorsOfB.isEmpty()) << errorsOfB.toStdString();
}

// A command whose transaction leaves the grid (Mark As Completed completes
// its task, which a pending-only filter no longer shows) selects no other
// transaction in its place.
TEST_P(TaskViewerCommandsTest, ATransactionTheCommandTookOutOfTheGridLeavesNoOtherSelected)
{
    exec("INSERT INTO " + table("Tasks") +
         " (\"Type\", \"Genesis\", \"GUID\", \"Status\") VALUES (7, 'Brenvik', 'G-2', 'O')");
    exec("INSERT INTO " + table("Transactions") +
         " (\"TaskID\", \"TypeID\", \"PIN\", \"Role\") SELECT \"ID\", 1, '9999001003000', 'C' FROM " +
         table("Tasks") + " WHERE \"GUID\" = 'G-2'");
    filter.setCurrentIndex(0);
    viewer->UpdateTaskTabGrid(1, false);
    ASSERT_EQ(grdTasks.model()->rowCount(), 3) << prompter.texts().join("\n").toStdString();
    rightClick(transIds[1], "mnuCompleted");
    ASSERT_EQ(closedAndStatus(transIds[1]), "closed|C");
    ASSERT_EQ(grdTasks.model()->rowCount(), 1) << "the completed task's rows are gone";
    EXPECT_FALSE(grdTasks.selectionModel()->hasSelection());
    EXPECT_FALSE(grdTasks.currentIndex().isValid());
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// Another clerk deleted the transaction after the grid showed it: marking
// it completed says so and writes nothing, so its task (left without an
// open transaction) is not completed by this command either.
TEST_P(TaskViewerCommandsTest, MarkAsCompletedOfATransactionDeletedMeanwhileSaysSoAndChangesNothing)
{
    exec("DELETE FROM " + table("Transactions") + " WHERE \"ID\" = ?", {transIds[1]});
    rightClick(transIds[1], "mnuCompleted");
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(errors[0].contains("The transaction " + QString::number(transIds[1]) +
                                   " is no longer in the " + state.tblTransactions +
                                   " table; it has been deleted in the meantime. Nothing was saved."))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("frmMenus.mnuCompleted_Click")) << errors[0].toStdString();
    EXPECT_EQ(closedAndStatus(transIds[0]), "closed|O") << "the task stays open";
    EXPECT_TRUE(announced.isEmpty());
}

// Another clerk closed the transaction after the grid showed it open: Mark
// As Completed keeps the other clerk's closing time, completes no task on
// its behalf, announces nothing and tells the clerk the row was already
// completed.
TEST_P(TaskViewerCommandsTest, MarkAsCompletedOfATransactionClosedMeanwhileKeepsItsTimeAndSaysSo)
{
    exec("UPDATE " + table("Transactions") + " SET \"TimeClose\" = '2024-02-01 00:00:00' WHERE \"ID\" = ?",
         {transIds[1]});
    rightClick(transIds[1], "mnuCompleted");
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message),
              QStringList{"This transaction was already completed meanwhile; it was left as it is."})
        << prompter.texts().join("\n").toStdString();
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(q.exec("SELECT \"TimeClose\" FROM " + table("Transactions") +
                       " WHERE \"ID\" = " + QString::number(transIds[1])) &&
                q.next());
    EXPECT_TRUE(q.value(0).toString().startsWith("2024-02-01")) << q.value(0).toString().toStdString();
    EXPECT_EQ(closedAndStatus(transIds[1]), "closed|O") << "not completed on the other clerk's behalf";
    EXPECT_TRUE(announced.isEmpty());
}

// The grid showed the first transaction closed under an open task; since
// then another command removed that member from the task and the other
// transaction was closed, completing the task. Mark As Pending on the row
// says the transaction is gone and leaves the task completed: a task is never
// made pending for a row it no longer has.
TEST_P(TaskViewerCommandsTest, MarkAsPendingOfATransactionDeletedMeanwhileSaysSoAndChangesNothing)
{
    exec("DELETE FROM " + table("Transactions") + " WHERE \"ID\" = ?", {transIds[0]});
    exec("UPDATE " + table("Transactions") + " SET \"TimeClose\" = '2024-02-01 00:00:00' WHERE \"ID\" = ?",
         {transIds[1]});
    exec("UPDATE " + table("Tasks") + " SET \"Status\" = 'C' WHERE \"ID\" = ?", {taskId});
    EXPECT_EQ(rightClick(transIds[0], "mnuPending"), QStringList({"Mark As Pending", "-", "Locate In Grid"}))
        << "the row as the grid read it";
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(errors[0].contains("The transaction " + QString::number(transIds[0]) +
                                   " is no longer in the " + state.tblTransactions +
                                   " table; it has been deleted in the meantime. Nothing was saved."))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("frmMenus.mnuPending_Click")) << errors[0].toStdString();
    EXPECT_EQ(closedAndStatus(transIds[1]), "closed|C") << "the task stays completed";
}

// On a register whose tasks table skips updates that change nothing, the
// hold of the task still stands: the last open transaction closed completes
// the task.
TEST_P(TaskViewerCommandsTest, MarkAsCompletedHoldsWhereUpdatesChangingNothingAreSkipped)
{
    ASSERT_EQ(SkipUpdatesChangingNothing(*sample, "Tasks"), QString());
    rightClick(transIds[1], "mnuCompleted");
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(closedAndStatus(transIds[1]), "closed|C");
    EXPECT_EQ(announced, QStringList{QString::number(taskId) + ":2"});
}

// Another clerk's transaction holds the transaction row and then waits for
// the task this command holds: the server undoes this command's
// transaction (it waited first, so it finds the deadlock). The clerk reads
// plain words, and nothing of the command is left.
TEST_P(TaskViewerCommandsTest, ADeadlockWithAnotherClerkIsToldInPlainWordsAndLeavesNothing)
{
    if (GetParam() != SampleBackend::PostgreSQL)
        GTEST_SKIP() << "SQLite lets one transaction write at a time";
    QSqlQuery own(QSqlDatabase::database(state.adoConnection));
    ASSERT_TRUE(own.exec("SELECT pg_backend_pid()") && own.next());
    const qlonglong pid = own.value(0).toLongLong();
    struct Case {
        const char *command;
        qlonglong transId;
        const char *before; // the transaction and its task, as they stay
    } const cases[] = {{"mnuCompleted", transIds[1], "open|O"}, {"mnuPending", transIds[0], "closed|C"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        const bool pending = QString(c.command) == "mnuPending";
        // Completed: its second transaction open; Pending: both closed, the task completed.
        exec("UPDATE " + table("Transactions") +
                 " SET \"TimeClose\" = " + (pending ? "'2024-02-01 00:00:00'" : "NULL") + " WHERE \"ID\" = ?",
             {transIds[1]});
        exec("UPDATE " + table("Tasks") + " SET \"Status\" = ? WHERE \"ID\" = ?",
             {pending ? "C" : "O", taskId});
        viewer->UpdateTaskTabGrid(1, false);
        prompter.clear();
        DeadlockingClerk clerk(
            state.adoConnection, pid,
            {"UPDATE " + table("Transactions") + " SET \"PIN\" = \"PIN\" WHERE \"ID\" = ?", {c.transId}},
            {"UPDATE " + table("Tasks") + " SET \"Genesis\" = \"Genesis\" WHERE \"ID\" = ?", {taskId}});
        rightClick(c.transId, c.command);
        EXPECT_EQ(clerk.Finish(), QString());
        const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
        ASSERT_EQ(errors.size(), 1) << prompter.texts().join("\n").toStdString();
        EXPECT_TRUE(errors[0].contains("Another clerk changed the same task or parcel at the same moment. "
                                       "Nothing was saved; please try again."))
            << errors[0].toStdString();
        EXPECT_FALSE(errors[0].contains("deadlock")) << errors[0].toStdString();
        EXPECT_EQ(closedAndStatus(c.transId), c.before);
        EXPECT_TRUE(announced.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, TaskViewerCommandsTest,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleBackend::SQLite ? "SQLite" : "PostgreSQL";
                         });

INSTANTIATE_TEST_SUITE_P(Backends, PendingKeptTest,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const ::testing::TestParamInfo<SampleBackend> &info) {
                             return info.param == SampleBackend::SQLite ? "SQLite" : "PostgreSQL";
                         });

} // namespace
