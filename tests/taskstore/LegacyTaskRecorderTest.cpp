// Tasks recorded for actions done outside the create-task page: the rows of
// each system task type, one time for all of them, the announcements, and
// nothing left behind by a failure.

#include "AnnouncingPeers.h"
#include "SampleStateFixture.h"

#include "taskstore/LegacyTaskRecorder.h"

namespace {

// Records tasks through the recorder on the sample project's database, then reads the stored rows
// back with plain SQL. The fake vendor plug-ins, the fake viewer and the recorder's callback all
// append to one list, so a test can check the order between them as well as their content. The
// fixture's state supplies the type ids that decide which transactions a task gets.
class LegacyTaskRecorderTest : public SampleStateFixture {
protected:
    LegacyTaskRecorder recorder()
    {
        // The flag is copied when a recorder is made, so a test has to set integration before it
        // calls recorder().
        chrome.integration = integration;
        return LegacyTaskRecorder(state, ServicePeers{.taskCommit = &viewer, .outsideData = &vendors},
                                  &chrome, [this] { events << "events"; });
    }
    // Gives the first column of the first row, or an invalid QVariant when there is no row. A
    // statement that fails marks the test as failed but lets it go on.
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    // Relies on ids that grow with each insert. If no task was written, this is the id of an older
    // one.
    QString newestTask() { return scalar("SELECT MAX(\"ID\") FROM \"Tasks\"").toString(); }
    // The task's rows: "PIN role type closed|open user", in order.
    QStringList rows(const QString &task)
    {
        QSqlQuery q(sample->Database());
        q.exec("SELECT \"PIN\", \"Role\", \"TypeID\", \"TimeClose\", \"UserCloseID\", \"MasterID\" FROM "
               "\"Transactions\" "
               "WHERE \"TaskID\"=" +
               task + " ORDER BY \"ID\"");
        QStringList out;
        // The parcel id is checked here too: a row whose MasterID is not the parcel of its PIN
        // gets " wrong parcel" at its end, so a comparison with the expected text fails.
        while (q.next())
            out << QString("%1 %2 %3 %4 %5%6")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).isNull() ? "open" : "closed", q.value(4).toString(),
                            q.value(5).toString() == idOf(q.value(0).toString()) ? "" : " wrong parcel");
        return out;
    }
    bool integration = true;
    // Entries read "task:code" from the vendors, "viewer tab ask" from the viewer and "events"
    // from the callback.
    QStringList events;

private:
    // The vendor plug-ins' announcements and the task viewer's refreshes,
    // into events.
    struct Vendors : NullOutsideDataServices {
        explicit Vendors(QStringList &events) : events(events) {}
        using NullOutsideDataServices::SendTaskToVendors;
        // The using declaration above keeps the base's other overloads visible, which this
        // override would otherwise hide.
        void SendTaskToVendors(long id, int code) override { events << QString("%1:%2").arg(id).arg(code); }
        QStringList &events;
    } vendors{events};
    struct Viewer : NullTaskCommitServices {
        explicit Viewer(QStringList &events) : events(events) {}
        void UpdateTaskTabGrid(int tab, bool ask) override
        {
            // The bool is written as a number, so "viewer 0 0" means tab 0 without asking.
            events << QString("viewer %1 %2").arg(tab).arg(ask);
        }
        QStringList &events;
    } viewer{events};
    IntegrationChrome chrome;
};

} // namespace

TEST_F(LegacyTaskRecorderTest, ARetireTaskIsClosedWithOneClosedRowPerParcelAndAnnouncedTwice)
{
    const QStringList pins{"0104001005000", "0104001006000", "0104001009000"};
    recorder().InsertLegacyTask(state.retireTaskTypeID, pins);
    const QString task = newestTask();
    EXPECT_EQ(scalar("SELECT \"Type\" FROM \"Tasks\" WHERE \"ID\"=" + task).toLongLong(),
              state.retireTaskTypeID);
    // Four columns run together: status C, the Genesis text, IsNumber 0 and UserOpen 2. In SQL a
    // null in any of them would make the whole text null, so this also shows that each is filled.
    EXPECT_EQ(
        scalar(
            "SELECT \"Status\" || \"Genesis\" || \"IsNumber\" || \"UserOpen\" FROM \"Tasks\" WHERE \"ID\"=" +
            task)
            .toString(),
        "CBrenvik02");
    const QString retire = QString::number(state.retireTransTypeID);
    EXPECT_EQ(rows(task), (QStringList{"0104001005000 P " + retire + " closed 2",
                                       "0104001006000 P " + retire + " closed 2",
                                       "0104001009000 P " + retire + " closed 2"}));
    // The rows share a single closing time. COUNT(DISTINCT) passes over nulls, but the check above
    // has already shown that each row is closed.
    EXPECT_EQ(
        scalar("SELECT COUNT(DISTINCT \"TimeClose\") FROM \"Transactions\" WHERE \"TaskID\"=" + task).toInt(),
        1);
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM \"Transactions\" T JOIN \"Tasks\" K ON K.\"ID\"=T.\"TaskID\" WHERE "
               "K.\"ID\"=" +
               task + " AND K.\"TimeOpen\"=T.\"TimeClose\"")
            .toInt(),
        3)
        << "the task opens when its rows close";
    // The order matters: the first announcement, the callback, the second announcement, and the
    // viewer's refresh last.
    EXPECT_EQ(events, (QStringList{task + ":1", "events", task + ":2", "viewer 0 0"}));
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_F(LegacyTaskRecorderTest, EachSystemTypeWritesItsOwnTransactionsAndAddFirstOnATie)
{
    struct Case {
        long taskType;
        // The task's status, a colon, then its rows joined by bars.
        QString expected;
    };
    const QString pin = "0104001005000";
    // The unretire and delete tasks close at once with one row. The add task stays open, because
    // its closed C row comes with an L row that is still open.
    for (const Case &c : {Case{state.unretireTaskTypeID,
                               "C:" + pin + " P " + QString::number(state.unretireTransTypeID) + " closed 2"},
                          Case{state.deleteTaskTypeID,
                               "C:" + pin + " P " + QString::number(state.deleteTransTypeID) + " closed 2"},
                          Case{state.addTaskTypeID,
                               "O:" + pin + " C " + QString::number(state.addTransTypeID) + " closed 2|" +
                                   pin + " L " + QString::number(state.linkTransTypeID) + " open 2"}}) {
        // Leaves just this case's announcements for the filter below.
        events.clear();
        recorder().InsertLegacyTask(c.taskType, {pin});
        const QString task = newestTask();
        EXPECT_EQ(scalar("SELECT \"Status\" FROM \"Tasks\" WHERE \"ID\"=" + task).toString() + ":" +
                      rows(task).join('|'),
                  c.expected);
        // The task left open gets no second announcement.
        EXPECT_EQ(events.filter(task + ":2").size(), c.taskType == state.addTaskTypeID ? 0 : 1);
    }
    // A project without these types: both ids 0, the ADD row decides.
    state.retireTaskTypeID = state.addTaskTypeID = 0;
    recorder().InsertLegacyTask(0, {pin});
    // Had the retire type won, the status would be C.
    EXPECT_EQ(scalar("SELECT \"Status\" FROM \"Tasks\" WHERE \"ID\"=" + newestTask()).toString(), "O");
}

TEST_F(LegacyTaskRecorderTest, WithoutIntegrationNothingIsAnnouncedButTheViewerIsRefreshed)
{
    integration = false;
    recorder().InsertLegacyTask(state.deleteTaskTypeID, {"0104001005000"});
    // The callback is silent as well, not just the vendors.
    EXPECT_EQ(events, QStringList{"viewer 0 0"});
}

TEST_F(LegacyTaskRecorderTest, APinWithoutAParcelLeavesNoTaskAndIsReported)
{
    // Counted beforehand, so the check holds whatever the sample contains.
    const QVariant tasks = scalar("SELECT COUNT(*) FROM \"Tasks\"");
    const QVariant transactions = scalar("SELECT COUNT(*) FROM \"Transactions\"");
    // The first PIN has a parcel and the second has none, so one good entry must not leave a row
    // or a task behind when the other fails.
    recorder().InsertLegacyTask(state.retireTaskTypeID, {"0104001005000", "9999999999999"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM \"Tasks\""), tasks);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM \"Transactions\""), transactions);
    // Not even the viewer is refreshed.
    EXPECT_TRUE(events.isEmpty());
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    // Fatal on purpose, as the lines below index the first report.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("the Sub, frmStart.InsertLegacyTask,")) << errors[0].toStdString();
    // The report carries the last statement run, here a SELECT and not an insert.
    EXPECT_TRUE(errors[0].contains("Last Query: SELECT")) << errors[0].toStdString();
}
