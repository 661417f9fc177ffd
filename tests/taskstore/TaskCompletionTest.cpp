#include "QtPrinters.h"
#include "BareProgramState.h"
#include "FailingRow.h"
#include "SampleStateFixture.h"
#include "SqlRows.h"
#include "ScriptedPrompter.h"

#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "taskstore/TaskCompletion.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

class TaskCompletionTest : public ::testing::Test, protected BareProgramState {
protected:
    TaskCompletionTest()
    {
        OpenMemoryDatabase("task-completion-test");
        exec("CREATE TABLE Tasks (ID INTEGER PRIMARY KEY, Status TEXT, TimeOpen TEXT, Type INTEGER)");
        exec("CREATE TABLE Transactions (ID INTEGER PRIMARY KEY, TaskID INTEGER, MasterID INTEGER, "
             "Role TEXT, TimeClose TEXT)");
        completion.integrationOn = [this] { return integration; };
        completion.sendTaskToVendors = [this](long id, int code) {
            announced << QString("%1:%2").arg(id).arg(code);
        };
    }
    void exec(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(state.adoConnection));
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    QString statuses()
    {
        QSqlQuery q(QSqlDatabase::database(state.adoConnection));
        q.exec("SELECT ID, Status FROM Tasks ORDER BY ID");
        QStringList out;
        while (q.next())
            out << q.value(0).toString() + "=" + (q.value(1).isNull() ? "NULL" : q.value(1).toString());
        return out.join(' ');
    }

    TaskCompletion completion{state};
    bool integration = true;
    QStringList announced;
};

} // namespace

TEST_F(TaskCompletionTest, CompletesOpenTasksWithoutOpenTransactionsOldestFirst)
{
    exec("INSERT INTO Tasks (ID, Status, TimeOpen) VALUES (1, 'O', '2024-03-01 10:00:00')"); // its link is
                                                                                             // still open
    exec("INSERT INTO Tasks (ID, Status, TimeOpen) VALUES (2, 'O', '2024-02-01 10:00:00')"); // all closed
    exec(
        "INSERT INTO Tasks (ID, Status, TimeOpen) VALUES (3, 'O', '2024-01-01 10:00:00')"); // no transactions
                                                                                            // at all
    exec(
        "INSERT INTO Tasks (ID, Status, TimeOpen) VALUES (4, NULL, '2023-01-01 10:00:00')"); // never examined
    exec("INSERT INTO Tasks (ID, Status, TimeOpen) VALUES (5, 'C', '2023-01-01 10:00:00')");
    exec("INSERT INTO Transactions (TaskID, Role, TimeClose) VALUES (1, 'L', NULL), (1, 'C', '2024-03-01'), "
         "(2, 'L', '2024-02-02'), (5, 'L', NULL)");

    EXPECT_TRUE(completion.CheckForCompletedTasks());
    EXPECT_EQ(statuses(), "1=O 2=C 3=C 4=NULL 5=C");
    EXPECT_EQ(announced, (QStringList{"3:2", "2:2"}));

    EXPECT_FALSE(completion.CheckForCompletedTasks()); // task 1 still has an open transaction
    exec("UPDATE Transactions SET TimeClose='2024-03-02' WHERE TaskID=1");
    integration = false;
    EXPECT_TRUE(completion.CheckForCompletedTasks());
    EXPECT_EQ(statuses(), "1=C 2=C 3=C 4=NULL 5=C");
    EXPECT_EQ(announced.size(), 2);
    EXPECT_FALSE(completion.CheckForCompletedTasks()); // no open task
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(TaskCompletionTest, ADatabaseErrorIsReportedAndGivesFalse)
{
    exec("INSERT INTO Tasks (ID, Status, TimeOpen) VALUES (1, 'O', '2024-03-01 10:00:00')");
    exec("DROP TABLE Transactions");
    EXPECT_FALSE(completion.CheckForCompletedTasks());
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("An error occurred in the Function, frmStart.CheckForCompletedTasks, of "
                                   "Marrowby Administrator 4.2."));
    EXPECT_TRUE(errors[0].contains("NOT IN (SELECT"));
}

// The read of which tasks still have an open transaction failing part-way
// (the transaction table configured as a view): the tasks it did not reach
// are not taken for completed. The error is reported and nothing written.
TEST_F(TaskCompletionTest, ATransactionRowFailingPartWayCompletesNothing)
{
    for (int task = 1; task <= 3; ++task) {
        exec(QString("INSERT INTO Tasks (ID, Status, TimeOpen) VALUES (%1, 'O', '2024-0%1-01 10:00:00')")
                 .arg(task));
        exec(QString("INSERT INTO Transactions (ID, TaskID, Role, TimeClose) VALUES (%1, %1, 'L', NULL)")
                 .arg(task));
    }
    ASSERT_EQ(FailAtRow(QSqlDatabase::database(state.adoConnection), "Transactions", "ID", "3", "TaskID"),
              "");
    EXPECT_FALSE(completion.CheckForCompletedTasks());
    EXPECT_EQ(statuses(), "1=O 2=O 3=O");
    EXPECT_TRUE(announced.isEmpty());
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("NOT IN (SELECT")) << errors[0].toStdString();
}

namespace {

class TaskCompletionOnSample : public SampleBackendFixture {};

} // namespace

// The same on the sample register, on each database: the read reaches the
// last open transaction of an open task, and fails there.
TEST_P(TaskCompletionOnSample, ATransactionRowFailingPartWayCompletesNothing)
{
    const QSqlDatabase db = sample->Database();
    const QString tasks = "SELECT \"ID\", \"Status\" FROM \"Tasks\" ORDER BY \"ID\"";
    const QStringList before = SqlRows(db, tasks);
    const QStringList last = SqlRows(db, "SELECT MAX(r.\"ID\") FROM \"Transactions\" r"
                                         " JOIN \"Tasks\" t ON t.\"ID\" = r.\"TaskID\""
                                         " WHERE r.\"TimeClose\" IS NULL AND t.\"Status\" <> 'C'");
    ASSERT_EQ(last.size(), 1);
    ASSERT_NE(last[0], "<Null>") << "the sample has an open task with an open transaction";
    ASSERT_EQ(FailAtRow(db, "Transactions", "ID", last[0], "TaskID"), "");
    TaskCompletion completion(state);
    EXPECT_FALSE(completion.CheckForCompletedTasks());
    EXPECT_EQ(SqlRows(db, tasks), before);
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(errors[0].contains("NOT IN (SELECT")) << errors[0].toStdString();
}

// After every map reply: the tasks to complete are one read, which looks
// the open tasks up among the open transactions of the sample schema's
// index of them, whatever the number of open tasks: not a probe of the
// task index for each of them, and no list of every open or busy task
// brought back to be compared.
TEST_P(TaskCompletionOnSample, TheOpenTransactionsAreReadFromTheirIndexWithoutAListOfTasks)
{
    QStringList statements;
    ProjectSql::SetStatementRecorder(
        [&statements](const QString &sql, const QVariantList &) { statements << sql; });
    TaskCompletion completion(state);
    completion.CheckForCompletedTasks();
    ProjectSql::SetStatementRecorder(nullptr);
    ASSERT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    QStringList reads;
    for (const QString &sql : statements)
        if (sql.contains("Transactions") && sql.contains("TimeClose"))
            reads << sql;
    ASSERT_EQ(reads.size(), 1) << statements.join('\n').toStdString();
    EXPECT_EQ(statements.size(), 1) << statements.join('\n').toStdString();
    EXPECT_FALSE(QRegularExpression(" IN \\(\\d").match(reads[0]).hasMatch()) << reads[0].toStdString();

    QSqlQuery q(sample->Database());
    const bool sqlite = GetParam() == SampleBackend::SQLite;
    // The sample's table is tiny: the server would rather read it whole.
    const QStringList settings{"enable_seqscan", "enable_bitmapscan"};
    for (const QString &setting : settings)
        if (!sqlite) {
            ASSERT_TRUE(q.exec("SET " + setting + " = off"));
        }
    ASSERT_TRUE(q.exec((sqlite ? "EXPLAIN QUERY PLAN " : "EXPLAIN ") + reads[0]))
        << q.lastError().text().toStdString();
    QStringList plan;
    while (q.next())
        plan << q.value(sqlite ? 3 : 0).toString();
    for (const QString &setting : settings)
        if (!sqlite) {
            ASSERT_TRUE(q.exec("RESET " + setting));
        }
    EXPECT_TRUE(plan.join('\n').contains("Transactions_Open")) << plan.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, TaskCompletionOnSample,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return std::string(info.param == SampleBackend::SQLite ? "SQLite"
                                                                                    : "PostgreSQL");
                         });

namespace {

// Transactions of one type on one parcel: the closing of a parcel's open
// transactions and the status of their tasks.
class OpenTransactionTest : public TaskCompletionTest {
protected:
    OpenTransactionTest()
    {
        exec("ALTER TABLE Transactions ADD COLUMN TypeID INTEGER");
        exec("INSERT INTO Tasks (ID, Status, TimeOpen) VALUES (1, 'O', '2024-01-01'), (2, 'O', "
             "'2024-02-01'), (3, 'O', "
             "'2024-03-01')");
        // Parcel 7: two open retire rows of task 1 and an open one of task 2,
        // which also waits for parcel 8; an un-retire row of its own.
        exec("INSERT INTO Transactions (ID, TaskID, MasterID, Role, TypeID, TimeClose) VALUES "
             "(10, 1, 7, 'P', 3, NULL), (11, 1, 7, 'P', 3, NULL), (12, 2, 7, 'P', 3, NULL), "
             "(13, 2, 8, 'P', 3, NULL), (14, 3, 7, 'P', 4, NULL), (15, 1, 9, 'P', 3, '2023-12-31')");
    }
    QString closedRows()
    {
        QSqlQuery q(QSqlDatabase::database(state.adoConnection));
        q.exec("SELECT ID FROM Transactions WHERE TimeClose IS NOT NULL ORDER BY ID");
        QStringList ids;
        while (q.next())
            ids << q.value(0).toString();
        return ids.join(',');
    }
};

} // namespace

TEST_F(OpenTransactionTest, ClosesEveryOpenTransactionOfTheTypeAndAnnouncesTasksOnceCompleted)
{
    EXPECT_TRUE(completion.CompleteOpenTransaction(3, 7));
    EXPECT_EQ(closedRows(), "10,11,12,15");
    // Task 1 has nothing open left; task 2 waits for parcel 8.
    EXPECT_EQ(statuses(), "1=C 2=O 3=O");
    EXPECT_EQ(announced, QStringList{"1:2"});
    // The closing time is one for all and written as a date.
    QSqlQuery q(QSqlDatabase::database(state.adoConnection));
    ASSERT_TRUE(q.exec("SELECT COUNT(DISTINCT TimeClose) FROM Transactions WHERE ID IN (10,11,12)") &&
                q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);

    announced.clear();
    EXPECT_FALSE(completion.CompleteOpenTransaction(3, 7)) << "nothing of the type is open any more";
    EXPECT_FALSE(completion.CompleteOpenTransaction(5, 7));
    EXPECT_EQ(closedRows(), "10,11,12,15");
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(OpenTransactionTest, InsideACallersTransactionTheCompletedTasksAreLeftToTheCaller)
{
    QList<long> completed;
    EXPECT_TRUE(completion.CloseOpenTransactions(3, 8, completed));
    EXPECT_TRUE(completion.CloseOpenTransactions(4, 7, completed));
    EXPECT_EQ(completed, (QList<long>{3}));
    EXPECT_TRUE(announced.isEmpty());
    completion.AnnounceCompleted(completed);
    EXPECT_EQ(announced, QStringList{"3:2"});
    integration = false;
    completion.AnnounceCompleted(completed);
    EXPECT_EQ(announced.size(), 1);
}

// Retire and Unretire of a selection close the parcels' transactions
// together: their tasks are held and their rows read a thousand parcels at a
// time, not parcel by parcel, and the closes keep the order of the parcels.
TEST_F(OpenTransactionTest, ManyParcelsAreHeldAndReadAThousandAtATime)
{
    QList<qint64> parcels{9, 8};
    for (qint64 id = 100; id < 1600; ++id)
        parcels << id;
    parcels << 7 << 8;
    QStringList statements;
    ProjectSql::SetStatementRecorder(
        [&statements](const QString &sql, const QVariantList &) { statements << sql; });
    QList<long> completed, closedTasks;
    const QSet<qint64> had = completion.CloseOpenTransactions(3, parcels, completed, &closedTasks);
    ProjectSql::SetStatementRecorder(nullptr);

    EXPECT_EQ(had, (QSet<qint64>{7, 8}));
    EXPECT_EQ(closedRows(), "10,11,12,13,15");
    // Parcel 8 first: task 2 still waits for parcel 7; then parcel 7 ends
    // task 1 and task 2. The un-retire row stays open.
    EXPECT_EQ(closedTasks, (QList<long>{2, 1, 1, 2}));
    EXPECT_EQ(completed, (QList<long>{1, 2}));
    EXPECT_EQ(statuses(), "1=C 2=C 3=O");
    EXPECT_TRUE(announced.isEmpty());
    qsizetype byParcels = 0;
    for (const QString &sql : statements)
        byParcels += sql.contains("MasterID") ? 1 : 0;
    EXPECT_EQ(byParcels, 4) << "a hold and a read for each thousand parcels:\n"
                            << statements.join('\n').left(2000).toStdString();
}

TEST_F(OpenTransactionTest, TheStatusFollowsTheOpenTransactions)
{
    exec("INSERT INTO Tasks (ID, Status, TimeOpen) VALUES (4, 'C', '2024-04-01')");
    EXPECT_EQ(completion.UpdateTaskStatus("4"), "CLOSED") << "a task without transactions is completed";
    EXPECT_EQ(completion.UpdateTaskStatus("1"), "OPEN");
    exec("UPDATE Tasks SET Status='C' WHERE ID=2");
    EXPECT_EQ(completion.UpdateTaskStatus("2"), "OPEN");
    EXPECT_EQ(statuses(), "1=O 2=O 3=O 4=C");
    EXPECT_EQ(completion.UpdateTaskStatus("2) OR (1=1"), "");
    EXPECT_EQ(statuses(), "1=O 2=O 3=O 4=C");
}

// On a register whose tasks table skips updates that change nothing, a
// status written over the same status changes no row: the task is there,
// and nothing is reported.
TEST_F(OpenTransactionTest, AStatusWrittenOverTheSameIsNoTaskGoneWhereUnchangedUpdatesAreSkipped)
{
    exec("CREATE TRIGGER skip_unchanged BEFORE UPDATE ON Tasks WHEN OLD.ID IS NEW.ID AND OLD.Status IS "
         "NEW.Status AND OLD.TimeOpen IS NEW.TimeOpen AND OLD.Type IS NEW.Type BEGIN SELECT RAISE(IGNORE); "
         "END");
    // Task 1 is written open after its first row is closed, then completed;
    // task 2 stays open.
    EXPECT_TRUE(completion.CompleteOpenTransaction(3, 7));
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(closedRows(), "10,11,12,15");
    EXPECT_EQ(statuses(), "1=C 2=O 3=O");
    EXPECT_EQ(completion.UpdateTaskStatus("2"), "OPEN");
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();

    // Another clerk completes task 3 between the reading and the update.
    exec("UPDATE Transactions SET TimeClose='2024-05-01' WHERE TaskID IN (2, 3)");
    ProjectSql::SetStatementHook([this](const QString &sql) {
        if (sql.startsWith("UPDATE") && sql.contains(" IN ("))
            exec("UPDATE Tasks SET Status='C' WHERE ID=3");
    });
    announced.clear();
    EXPECT_TRUE(completion.CheckForCompletedTasks());
    ProjectSql::SetStatementHook(nullptr);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(statuses(), "1=C 2=C 3=C");
}

// A rule of the register that keeps a task's row as it was whenever its
// status would change: no status is reported written that the register did
// not take. The close, and the look for completed tasks, are reported naming
// the task and the status it still holds; nothing is written or announced.
TEST_F(OpenTransactionTest, AStatusARuleOfTheRegisterKeepsIsNeverReportedWritten)
{
    exec("CREATE TRIGGER keep BEFORE UPDATE ON Tasks WHEN NEW.Status IS NOT OLD.Status BEGIN "
         "SELECT RAISE(IGNORE); END");
    const auto told = [this](const char *function) {
        const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
        ASSERT_EQ(errors.size(), 1) << prompter.texts().join("\n").toStdString();
        EXPECT_TRUE(errors[0].contains(function)) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains("A rule of the register kept the task 1 as it was: the change was not "
                                       "taken. Nothing was saved.\r\nIts status is still \"O\", not \"C\"."))
            << errors[0].toStdString();
        prompter.clear();
    };
    EXPECT_FALSE(completion.CompleteOpenTransaction(3, 7));
    told("frmStart.CompleteOpenTransaction");
    EXPECT_EQ(closedRows(), "15");
    EXPECT_EQ(statuses(), "1=O 2=O 3=O");

    exec("UPDATE Transactions SET TimeClose='2024-05-01' WHERE TaskID=1");
    EXPECT_FALSE(completion.CheckForCompletedTasks());
    told("frmStart.CheckForCompletedTasks");
    EXPECT_EQ(statuses(), "1=O 2=O 3=O");
    EXPECT_TRUE(announced.isEmpty());
    // A status written over the same status is taken.
    EXPECT_EQ(completion.UpdateTaskStatus("2"), "OPEN");
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_F(OpenTransactionTest, AFailingCloseWritesNothingAndIsReported)
{
    exec("CREATE TRIGGER refuse BEFORE UPDATE ON Tasks BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_FALSE(completion.CompleteOpenTransaction(3, 7));
    EXPECT_EQ(closedRows(), "15");
    EXPECT_TRUE(announced.isEmpty());
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("the Function, frmStart.CompleteOpenTransaction,"))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("Last Query: UPDATE \"Tasks\"")) << errors[0].toStdString();
}

// Every update counts its rows: a task row that is gone when its status is
// written gives no task reported completed, and nothing is kept.
TEST_F(OpenTransactionTest, ATaskRowThatIsGoneIsNeverReportedCompleted)
{
    const auto rowNotFound = [this] {
        const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
        prompter.clear();
        return errors.size() == 1 && errors[0].contains("Row cannot be located for updating");
    };
    // A retire transaction of a task that no longer exists.
    exec("INSERT INTO Transactions (ID, TaskID, MasterID, Role, TypeID, TimeClose) VALUES (16, 99, 5, 'P', "
         "3, NULL)");
    EXPECT_FALSE(completion.CompleteOpenTransaction(3, 5));
    EXPECT_TRUE(rowNotFound());
    EXPECT_EQ(closedRows(), "15");
    EXPECT_EQ(completion.UpdateTaskStatus("99"), "");
    EXPECT_TRUE(rowNotFound());

    // A completed task deleted between the reading and the update.
    exec("UPDATE Transactions SET TimeClose='2024-05-01' WHERE TaskID IN (1, 3)");
    ProjectSql::SetStatementHook([this](const QString &sql) {
        if (sql.startsWith("UPDATE") && sql.contains(" IN ("))
            exec("DELETE FROM Tasks WHERE ID=3");
    });
    EXPECT_FALSE(completion.CheckForCompletedTasks());
    ProjectSql::SetStatementHook(nullptr);
    EXPECT_TRUE(rowNotFound());
    EXPECT_EQ(statuses(), "1=O 2=O 3=O") << "nothing is kept";
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_TRUE(completion.CheckForCompletedTasks());
    EXPECT_EQ(announced, (QStringList{"1:2", "3:2"}));
}
