#include "QtPrinters.h"
#include "ScriptedPrompter.h"

#include "platform/DatabaseType.h"
#include "platform/SqlDialect.h"
#include "base/ProgramState.h"
#include "base/TableNames.h"
#include "taskstore/TaskCompletion.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

class TaskCompletionTest : public ::testing::Test {
protected:
    TaskCompletionTest()
    {
        state.prompter = &prompter;
        state.productTitle = "Marrowby Administrator";
        state.productVersion = "4.2";
        state.sqlDialect = std::make_unique<SqlDialect>();
        state.databaseType = DatabaseType::SQLite;
        TableNames::SetDefaultNames(state);
        state.adoConnection = "task-completion-test";
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", state.adoConnection);
        db.setDatabaseName(":memory:");
        db.open();
        exec("CREATE TABLE Tasks (ID INTEGER PRIMARY KEY, Status TEXT, TimeOpen TEXT)");
        exec("CREATE TABLE Transactions (ID INTEGER PRIMARY KEY, TaskID INTEGER, MasterID INTEGER, "
             "Role TEXT, TimeClose TEXT)");
        completion.integrationOn = [this] { return integration; };
        completion.sendTaskToVendors = [this](long id, int code) {
            announced << QString("%1:%2").arg(id).arg(code);
        };
    }
    ~TaskCompletionTest() override
    {
        QSqlDatabase::database(state.adoConnection).close();
        QSqlDatabase::removeDatabase(state.adoConnection);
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

    ScriptedPrompter prompter;
    ProgramState state;
    TaskCompletion completion{state};
    bool integration = true;
    QStringList announced;
};

} // namespace

TEST_F(TaskCompletionTest, CompletesOpenTasksWithoutOpenTransactionsOldestFirst)
{
    exec("INSERT INTO Tasks VALUES (1, 'O', '2024-03-01 10:00:00')");  // its link is still open
    exec("INSERT INTO Tasks VALUES (2, 'O', '2024-02-01 10:00:00')");  // all closed
    exec("INSERT INTO Tasks VALUES (3, 'O', '2024-01-01 10:00:00')");  // no transactions at all
    exec("INSERT INTO Tasks VALUES (4, NULL, '2023-01-01 10:00:00')"); // never examined
    exec("INSERT INTO Tasks VALUES (5, 'C', '2023-01-01 10:00:00')");
    exec("INSERT INTO Transactions (TaskID, Role, TimeClose) VALUES (1, 'L', NULL), (1, 'C', '2024-03-01'), "
         "(2, 'L', '2024-02-02')");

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
    exec("INSERT INTO Tasks VALUES (1, 'O', '2024-03-01 10:00:00')");
    exec("DROP TABLE Transactions");
    EXPECT_FALSE(completion.CheckForCompletedTasks());
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("An error occurred in the Function, frmStart.CheckForCompletedTasks, of "
                                   "Marrowby Administrator 4.2."));
    EXPECT_TRUE(errors[0].contains("Last Query: SELECT DISTINCT"));
}
