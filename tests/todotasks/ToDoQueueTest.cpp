/*
 * Drives clsToDoTasks from two sides: setting strings parsed on a bare state, and check-out,
 * release, finalize, ignore and delete run against a real task table on SQLite and PostgreSQL. The
 * table tests act through the fixture's queue, then compare the rows read back by rowsOf and the
 * texts caught by the scripted prompter, so both the stored state and what the user is told are
 * pinned down. Statuses move from 0 (waiting) to 1 (open), then to 2 (finalized) or back to 0, and
 * 3 marks an ignored task. The last two tests put a second program on its own connection to show
 * that only one side wins a task. Their timing comes from a latch in one, and from hooks that run
 * the rival's step just before the write in the other.
 */
#include "BareProgramState.h"
#include "ToDoFixture.h"

#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "platform/db/TransactionGuard.h"

#include <QSqlDatabase>

#include <functional>
#include <latch>
#include <thread>

namespace {

using Kind = ScriptedPrompter::Kind;

// A queue made from a setting alone, on a bare state.
struct BareQueue : BareProgramState {
    clsToDoTasks queue;
    bool ok = false;
    // Keeps the result instead of asserting it, so that a test can also examine a queue whose
    // setting was refused.
    explicit BareQueue(const QString &setting) { ok = queue.Initialize(state, setting); }
};

// Six column:text pairs in one colon-separated list. Tests append to it or alter a copy, so
// another pair here also changes the count of 7 expected below.
const QString DisplayMap = "MR_STATUS:S:MR_TASKID:T:MR_TASKTYPE:Y:MR_PARENT:P:MR_USEROPEN:U:MR_TIMEOPEN:O";

} // namespace

TEST(ToDoSetting, ReadsTableMappingsAndColumns)
{
    // The five fields are split at the bars: the table name is third, the field mappings fourth,
    // the display columns fifth. A:B:C yields the one pair A to B and drops C; the display list
    // yields the six pairs of DisplayMap plus MR_NOTE, and drops Odd.
    BareQueue q("MRA|1|ToDo|A:B:C|" + DisplayMap + ":MR_NOTE:Note:Odd");
    ASSERT_TRUE(q.ok);
    EXPECT_EQ(q.queue.ToDoTable(), "ToDo");
    ASSERT_EQ(q.queue.FieldMappings().size(), 1) << "an unpaired last item is ignored";
    EXPECT_EQ(q.queue.FieldMappings()[0].SourceColumn, "A");
    EXPECT_EQ(q.queue.FieldMappings()[0].TargetColumn, "B");
    EXPECT_EQ(q.queue.DisplayColumns().size(), 7);
    EXPECT_EQ(q.queue.DisplayColumns().last(), qMakePair(QString("MR_NOTE"), QString("Note")));
    // No SetCurrentUser call has been made, so the queue must have found a user by itself.
    EXPECT_FALSE(q.queue.CurrentUser().isEmpty());
    EXPECT_TRUE(q.prompter.shown().isEmpty());
    EXPECT_TRUE(BareQueue("a|b|ToDo||" + DisplayMap).queue.FieldMappings().isEmpty());
}

TEST(ToDoSetting, UnreadableSettingsLeaveTheQueueUnconfigured)
{
    // Two kinds of refusal are told apart. A setting that cannot be taken apart, or that repeats a
    // column, gives an error report naming the method; a well-formed one that lacks a needed
    // column gives the plain configuration message. Column names are matched by case, so mr_parent
    // does not stand in for MR_PARENT.
    const struct {
        QString setting;
        Kind kind;
    } cases[] = {
        {"MRA|1|ToDo|A:B", Kind::ErrorReport}, // four fields
        {"MRA|1|ToDo||" + QString(DisplayMap).replace("MR_PARENT", "mr_parent"), Kind::Message},
        {"MRA|1|ToDo||" + DisplayMap + ":MR_STATUS:Again", Kind::ErrorReport}, // a column twice
        {"", Kind::ErrorReport},
    };
    for (const auto &c : cases) {
        // A new queue and prompter for each case, so the count of one prompt below belongs to this
        // setting alone.
        BareQueue q(c.setting);
        EXPECT_FALSE(q.ok) << c.setting.toStdString();
        EXPECT_FALSE(q.queue.IsConfigured());
        ASSERT_EQ(q.prompter.shown().size(), 1) << c.setting.toStdString();
        EXPECT_EQ(q.prompter.shown()[0].kind, c.kind) << c.setting.toStdString();
        if (c.kind == Kind::ErrorReport)
            EXPECT_TRUE(q.prompter.shown()[0].text.contains("clsToDoTasks.Initialize"));
        else
            EXPECT_EQ(
                q.prompter.shown()[0].text,
                "The ToDo tab requires configuration, so it will not be visible.  To re-configure please "
                "close Marrowby Administrator and open Marrowby Administrator Configuration.");
    }
}

class ToDoQueue : public ToDoFixture {};

// Follows one task of two rows through its whole life. Each change must reach both rows, which is
// why the expected lists hold the same text twice.
TEST_P(ToDoQueue, ChecksOutReleasesAndFinalizesEveryRowOfATask)
{
    ASSERT_TRUE(queue().CheckOutTask("REQ-1002")) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(queue().OpenTaskID(), "REQ-1002");
    EXPECT_EQ(queue().TaskType(), "COMBINE");
    ASSERT_EQ(queue().TaskParents().size(), 2);
    // The value of a mapping is filled in by the check-out, from the source column of the task.
    EXPECT_EQ(queue().FieldMappings()[0].Value, "BK 531 PG 518");
    // Each row reads status|opened by|closed by|open time|close time, where t means that a time is
    // set and - that none is.
    EXPECT_EQ(rowsOf("REQ-1002"), QStringList({"1|clerk||t|-", "1|clerk||t|-"}));
    EXPECT_EQ(refreshes, 1);

    queue().ReleaseTask();
    EXPECT_FALSE(queue().TaskIsOpen());
    EXPECT_TRUE(queue().TaskParents().isEmpty());
    // Release wipes the user and the open time as well as the status, so the task looks as if it
    // had never been opened.
    EXPECT_EQ(rowsOf("REQ-1002"), QStringList({"0|||-|-", "0|||-|-"}));

    ASSERT_TRUE(queue().CheckOutTask("REQ-1002"));
    queue().FinalizeTask();
    EXPECT_FALSE(queue().TaskIsOpen());
    EXPECT_EQ(rowsOf("REQ-1002"), QStringList({"2|clerk|clerk|t|t", "2|clerk|clerk|t|t"}))
        << "finalizing keeps who opened it";
    EXPECT_FALSE(queue().CheckOutTask("REQ-1002")) << "a finalized task is not waiting";
    EXPECT_EQ(prompter.textsOf(Kind::Message).last(),
              "Task record not found in the " + sample->Table("ToDoTasks") + " table.");
    // The refused check-out must not have put status 1 over the finalized row.
    EXPECT_EQ(rowsOf("REQ-1002").first(), "2|clerk|clerk|t|t");

    // Counted from here, because the calls above have already raised the counter.
    const int before = refreshes;
    queue().FinalizeTask();
    EXPECT_EQ(refreshes, before + 1) << "finalizing without an open task only refreshes";
    EXPECT_TRUE(prompter.textsOf(Kind::ErrorReport).isEmpty()) << prompter.texts().join("\n").toStdString();
}

// The same status 1 is answered in two ways, depending on whether MR_USEROPEN names another user
// or the queue's own.
TEST_P(ToDoQueue, ATaskOpenElsewhereIsRefusedAndTheUsersOwnIsReopened)
{
    // Leaves MR_TIMEOPEN unset, so that the - in the fourth place below proves the refused
    // check-out wrote no time.
    exec("UPDATE {T} SET \"MR_STATUS\" = 1, \"MR_USEROPEN\" = 'someone' WHERE \"MR_TASKID\" = 'REQ-1001'");
    EXPECT_FALSE(queue().CheckOutTask("REQ-1001"));
    EXPECT_FALSE(queue().TaskIsOpen());
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text,
              "Unable to open the current task, because it is already opened by the user, someone.");
    EXPECT_EQ(prompter.shown()[0].caption, "Task Already Open");
    EXPECT_EQ(rowsOf("REQ-1001"), QStringList({"1|someone||-|-"}));

    // A task this user left open in an earlier run opens again.
    exec("UPDATE {T} SET \"MR_USEROPEN\" = 'clerk' WHERE \"MR_TASKID\" = 'REQ-1001'");
    EXPECT_TRUE(queue().CheckOutTask("REQ-1001"));
    // The time was missing before, so the t shows that reopening writes the row again and does not
    // merely accept it.
    EXPECT_EQ(rowsOf("REQ-1001"), QStringList({"1|clerk||t|-"}));
}

TEST_P(ToDoQueue, AnotherOpenTaskIsReleasedOnlyWhenTheUserAgrees)
{
    ASSERT_TRUE(queue().CheckOutTask("REQ-1001"));
    prompter.planYesNo(false);
    // With the answer no, the check-out fails before it touches either task: REQ-1001 stays open
    // and REQ-1004 stays waiting.
    EXPECT_FALSE(queue().CheckOutTask("REQ-1004"));
    EXPECT_EQ(queue().OpenTaskID(), "REQ-1001");
    EXPECT_EQ(
        prompter.textsOf(Kind::YesNo),
        QStringList(
            {"A task is already open.\r\nDo you want to abort the current task to open another task?"}));
    EXPECT_EQ(rowsOf("REQ-1004"), QStringList({"0|||-|-"}));

    prompter.planYesNo(true);
    EXPECT_TRUE(queue().CheckOutTask("REQ-1004"));
    // With the answer yes, the first task goes back to waiting with its user and time cleared,
    // just as ReleaseTask leaves it.
    EXPECT_EQ(rowsOf("REQ-1001"), QStringList({"0|||-|-"}));
    EXPECT_EQ(rowsOf("REQ-1004"), QStringList({"1|clerk||t|-"}));
}

TEST_P(ToDoQueue, IdsAndParentsReachTheStatementsBound)
{
    // Two rows share the id O'Brien 1, one with a parent and one with NULL, so the check-out must
    // find both rows yet report a single parent. The apostrophe would end a quoted text early if
    // the id were pasted into the statement.
    exec("INSERT INTO {T} (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", \"MR_STATUS\") VALUES (?, 'SPLIT', "
         "?, 0)",
         {"O'Brien 1", "0216003001000"});
    exec("INSERT INTO {T} (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", \"MR_STATUS\") VALUES (?, 'SPLIT', "
         "NULL, 0)",
         {"O'Brien 1"});
    // Pasted into a WHERE clause, this id would hold for every row. The check on REQ-1001 below
    // would then find it ignored too.
    exec("INSERT INTO {T} (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", \"MR_STATUS\") VALUES (?, 'SPLIT', "
         "'', 0)",
         {"x' OR '1'='1"});
    ASSERT_TRUE(queue().CheckOutTask("O'Brien 1")) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(queue().TaskParents().size(), 1) << "an empty or NULL parent is no parent";
    queue().ReleaseTask();
    EXPECT_EQ(rowsOf("O'Brien 1"), QStringList({"0|||-|-", "0|||-|-"}));

    queue().IgnoreTask("x' OR '1'='1");
    // An ignored task gets the closing user and time but no opening ones, since nobody checked it
    // out.
    EXPECT_EQ(rowsOf("x' OR '1'='1"), QStringList({"3||clerk|-|t"}));
    EXPECT_EQ(rowsOf("REQ-1001"), QStringList({"0|||-|-"})) << "no other task changed";
    EXPECT_TRUE(prompter.textsOf(Kind::ErrorReport).isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_P(ToDoQueue, IgnoreAndDeleteRefuseAnOpenTaskAndAskBeforeDeleting)
{
    ASSERT_TRUE(queue().CheckOutTask("REQ-1001"));
    // Drops what the check-out may have shown, so that index 1 below is the delete's message.
    prompter.clear();
    queue().IgnoreTask("REQ-1001");
    queue().DeleteTask("REQ-1001");
    EXPECT_EQ(prompter.textsOf(Kind::Message), QStringList({"This task is open and cannot be ignored.",
                                                            "This task is open and cannot be deleted."}));
    EXPECT_EQ(prompter.shown()[1].caption, "Delete Not Allowed");
    EXPECT_EQ(rowsOf("REQ-1001"), QStringList({"1|clerk||t|-"}));

    prompter.clear();
    prompter.planYesNo(false);
    queue().DeleteTask("REQ-1003");
    EXPECT_EQ(prompter.textsOf(Kind::YesNo),
              QStringList({"Are you sure you want to delete the selected ToDo task?"}));
    // Both rows are still there after the answer no.
    EXPECT_EQ(rowsOf("REQ-1003").size(), 2);
    prompter.planYesNo(true);
    queue().DeleteTask("REQ-1003");
    EXPECT_TRUE(rowsOf("REQ-1003").isEmpty());

    prompter.clear();
    queue().IgnoreTask("REQ-0998");
    // The closing user and time are set, while the opening ones stay empty.
    EXPECT_EQ(rowsOf("REQ-0998"), QStringList({"3||clerk|-|t"})) << "a finalized task can be ignored";
    queue().IgnoreTask("NO-SUCH");
    // Comparing the whole list also proves that ignoring REQ-0998 just before showed no message.
    EXPECT_EQ(prompter.textsOf(Kind::Message),
              QStringList({"Task record not found in the " + sample->Table("ToDoTasks") + " table."}));
}

TEST_P(ToDoQueue, AMappingOfAMissingColumnLeavesTheTaskWaiting)
{
    // A queue of its own, because the mappings come from the setting and the fixture's queue has
    // valid ones. Initialize accepts the unknown column; the failure appears only when the
    // check-out reads the table.
    clsToDoTasks q;
    ASSERT_TRUE(
        q.Initialize(state, "MRA|1|" + sample->Table("ToDoTasks") + "|MR_NOSUCH:DOCUMENT|" + DisplayMap));
    q.SetCurrentUser("clerk");
    EXPECT_FALSE(q.CheckOutTask("REQ-1001"));
    EXPECT_FALSE(q.TaskIsOpen());
    ASSERT_EQ(prompter.textsOf(Kind::ErrorReport).size(), 1);
    EXPECT_TRUE(prompter.textsOf(Kind::ErrorReport)[0].contains("clsToDoTasks.CheckOutTask"));
    // The failed check-out must leave no trace: a row left at status 1 would show the task as open
    // although no queue holds it.
    EXPECT_EQ(rowsOf("REQ-1001"), QStringList({"0|||-|-"}));
    q.FinalizeTask();
    EXPECT_EQ(rowsOf("REQ-1001"), QStringList({"0|||-|-"})) << "a later commit finalizes nothing";
}

// Two programs on one database check out the same task at the same moment:
// the conditional update lets exactly one of them have it.
TEST_P(ToDoQueue, TwoProgramsCheckingOutOneTaskAtOnceGiveItToOne)
{
    const QString setting = "MRA|1|" + sample->Table("ToDoTasks") + "|MR_DOCUMENT:DOCUMENT|" + DisplayMap;
    const QString source = sample->ConnectionName();
    constexpr int Programs = 2;
    // Holds both threads until each has its connection and queue ready, so that the check-outs
    // start as close together as possible.
    std::latch ready(Programs);
    bool got[Programs] = {};
    QString errors[Programs];
    auto program = [&](int n) {
        const QString name = QString("todo-program-%1").arg(n);
        {
            // Qt allows a connection to be used only in the thread that made it, so each thread
            // clones the fixture's under a name of its own.
            QSqlDatabase db = QSqlDatabase::cloneDatabase(source, name);
            if (!db.open()) {
                errors[n] = db.lastError().text();
                // Counts down on failure as well; otherwise the other thread would wait at the
                // latch for ever.
                ready.count_down();
                return;
            }
            BareProgramState own;
            ProgramState &s = own.state;
            s.adoConnection = name;
            s.databaseType = state.databaseType;
            clsToDoTasks q;
            q.Initialize(s, setting);
            // The names must differ. A user's own open task opens again, so with one shared name
            // both check-outs could succeed.
            q.SetCurrentUser(QString("user%1").arg(n));
            ready.arrive_and_wait();
            // Each thread writes only its own element, and the results are read after both joins,
            // so no lock is needed.
            got[n] = q.CheckOutTask("REQ-1002");
            errors[n] = own.prompter.textsOf(Kind::ErrorReport).join("\n");
        }
        // The inner block has ended by now, because Qt wants no QSqlDatabase or query on a
        // connection alive when it is removed.
        QSqlDatabase::removeDatabase(name);
    };
    std::thread first(program, 0), second(program, 1);
    first.join();
    second.join();
    EXPECT_TRUE(errors[0].isEmpty()) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].isEmpty()) << errors[1].toStdString();
    ASSERT_NE(got[0], got[1]) << "exactly one program has the task";
    const QString winner = got[0] ? "user0" : "user1";
    // Both rows must name the same winner; a task split between user0 and user1 would fail here.
    EXPECT_EQ(rowsOf("REQ-1002"), QStringList({"1|" + winner + "||t|-", "1|" + winner + "||t|-"}));
}

// A second program on its own connection to the same database: another clerk.
struct OtherProgram : BareProgramState {
    // The connection name is fixed, so only one of these may exist at a time. The destructor frees
    // the name for the next case.
    QString name;
    clsToDoTasks queue;
    OtherProgram(const QString &source, long databaseType, const QString &setting, const QString &user)
        : name("todo-other-program")
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(source, name);
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        state.adoConnection = name;
        state.databaseType = databaseType;
        queue.Initialize(state, setting);
        queue.SetCurrentUser(user);
    }
    ~OtherProgram() { QSqlDatabase::removeDatabase(name); }
};

// Runs the step once, just before this program takes the write lock: its
// first statement that writes, or on SQLite the begin of its transaction
// (which takes the one writer's lock; no other program writes after it).
class BeforeTheWrite {
public:
    explicit BeforeTheWrite(std::function<void()> step) : m_step(std::move(step))
    {
        ProjectSql::SetStatementHook([this](const QString &sql) {
            // Statements are known by their first word, so reads pass without starting the step.
            if (sql.startsWith("UPDATE") || sql.startsWith("DELETE"))
                run();
        });
        TransactionGuard::SetBeginHook([this](bool takesWriteLock) {
            if (takesWriteLock)
                run();
        });
    }
    ~BeforeTheWrite()
    {
        // Both hooks capture this object, so they must be gone before it is.
        ProjectSql::SetStatementHook({});
        TransactionGuard::SetBeginHook({});
    }
    // Lets a test make sure that the rival step really ran, since without it there was no race to
    // judge.
    bool Done() const { return m_done; }

private:
    void run()
    {
        if (m_done)
            return;
        // Set before the step runs. The step makes the other program write, which can enter these
        // same hooks, and a flag set afterwards would let the step start itself again.
        m_done = true;
        m_step();
    }
    std::function<void()> m_step;
    bool m_done = false;
};

// Two clerks on one task: this program (clerk) reads the task, and the other
// program's step lands between that read and this program's write. The
// loser writes nothing and is told once what became of the task.
TEST_P(ToDoQueue, AChangeThatLosesARaceWritesNothingAndSaysWhy)
{
    const QString setting = "MRA|1|" + sample->Table("ToDoTasks") + "|MR_DOCUMENT:DOCUMENT|" + DisplayMap;
    const QString task = "REQ-1002";
    using Step = std::function<void(clsToDoTasks &)>;
    struct Case {
        const char *name;
        QString otherUser;
        Step before;                               // this program, before the race
        Step otherBefore;                          // the other program, before the race
        Step mine;                                 // this program's change
        std::function<void(OtherProgram &)> other; // the other program's step, between read and write
        QString rows;                              // the task's rows afterwards (each of the two)
        QString message;                           // what this program is told
        QString caption;
    };
    // Takes the queue as a parameter, so one step serves either program. Where both run it as
    // clerk, the second check-out succeeds because the task is that user's own.
    const Step checkOut = [&](clsToDoTasks &q) { EXPECT_TRUE(q.CheckOutTask(task)); };
    const auto theOther = [](Step step) { return [step](OtherProgram &o) { step(o.queue); }; };
    const Step none = [](clsToDoTasks &) {};
    const QString unable = "Unable to %1 the ToDo task REQ-1002, because it has been %2 in the meantime.";
    const Case cases[] = {
        {"delete while the other checks out", "alice", none, none,
         [&](clsToDoTasks &q) {
             // Planned inside the step, after the loop has cleared the prompter; the question
             // comes before the delete is written.
             prompter.planYesNo(true);
             q.DeleteTask(task);
         },
         theOther(checkOut), "1|alice||t|-", unable.arg("delete", "opened by the user, alice,"),
         "Delete Not Allowed"},
        {"ignore while the other checks out", "alice", none, none,
         [&](clsToDoTasks &q) { q.IgnoreTask(task); }, theOther(checkOut), "1|alice||t|-",
         unable.arg("ignore", "opened by the user, alice,"), "Ignore Not Allowed"},
        {"delete while the other ignores", "alice", none, none,
         [&](clsToDoTasks &q) {
             prompter.planYesNo(true);
             q.DeleteTask(task);
         },
         theOther([&](clsToDoTasks &q) { q.IgnoreTask(task); }), "3||alice|-|t",
         unable.arg("delete", "ignored by the user, alice,"), "Delete Not Allowed"},
        {"release while the same user finalizes elsewhere", "clerk", checkOut, checkOut,
         [](clsToDoTasks &q) { q.ReleaseTask(); }, theOther([](clsToDoTasks &q) { q.FinalizeTask(); }),
         "2|clerk|clerk|t|t", unable.arg("release", "finalized by the user, clerk,"), "Release Not Allowed"},
        {"finalize while the same user releases elsewhere", "clerk", checkOut, checkOut,
         [](clsToDoTasks &q) { q.FinalizeTask(); }, theOther([](clsToDoTasks &q) { q.ReleaseTask(); }),
         "0|||-|-", unable.arg("finalize", "returned to pending"), "Finalize Not Allowed"},
        // Last: the task is gone afterwards.
        {"ignore of a task deleted meanwhile", "alice", none, none,
         [&](clsToDoTasks &q) { q.IgnoreTask(task); },
         [&](OtherProgram &o) {
             // Deletes directly on the other program's connection, without going through its
             // queue.
             QSqlQuery q(QSqlDatabase::database(o.name));
             EXPECT_TRUE(q.exec("DELETE FROM " + toDoTable() + " WHERE \"MR_TASKID\" = 'REQ-1002'"));
         },
         "", unable.arg("ignore", "deleted"), "Ignore Not Allowed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts both rows back to waiting, so that no case depends on how the one before it ended.
        exec("UPDATE {T} SET \"MR_STATUS\" = 0, \"MR_USEROPEN\" = NULL, \"MR_TIMEOPEN\" = NULL, "
             "\"MR_USERCLOSE\" = NULL, \"MR_TIMECLOSE\" = NULL WHERE \"MR_TASKID\" = 'REQ-1002'");
        OtherProgram other(sample->ConnectionName(), state.databaseType, setting, c.otherUser);
        c.before(queue());
        c.otherBefore(other.queue);
        // Forgets the messages of the preparation, so that what is counted below comes from the
        // race alone.
        prompter.clear();
        {
            // The hooks live only in this block. Set earlier, they would fire on the check-outs
            // above and spend the single run before the change under test.
            BeforeTheWrite race([&] { c.other(other); });
            c.mine(queue());
            EXPECT_TRUE(race.Done());
        }
        const QStringList rows = rowsOf(task);
        if (c.rows.isEmpty())
            EXPECT_TRUE(rows.isEmpty());
        else
            EXPECT_EQ(rows, QStringList({c.rows, c.rows}));
        QList<ScriptedPrompter::Shown> told;
        // The question before a delete is expected and does not count as being told the outcome.
        for (const auto &shown : prompter.shown())
            if (shown.kind != Kind::YesNo)
                told << shown;
        ASSERT_EQ(told.size(), 1) << prompter.texts().join("\n").toStdString();
        EXPECT_EQ(told[0].text, c.message);
        EXPECT_EQ(told[0].caption, c.caption);
        EXPECT_TRUE(other.prompter.textsOf(Kind::ErrorReport).isEmpty())
            << other.prompter.texts().join("\n").toStdString();
        // Holds also where this program had the task open before the race: after losing, it no
        // longer keeps it as its own.
        EXPECT_FALSE(queue().TaskIsOpen());
        // Only the cases in which alice checked the task out leave status 1; there her queue must
        // still be able to finish its work.
        if (c.rows.startsWith("1|")) {
            other.queue.FinalizeTask();
            EXPECT_EQ(rowsOf(task).first(), "2|alice|alice|t|t") << "the winner's finalize still holds";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ToDoQueue,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             // Becomes the end of each test's name, where gtest accepts only
                             // letters, digits and underscores.
                             return info.param == SampleBackend::SQLite ? "SQLite" : "PostgreSQL";
                         });
