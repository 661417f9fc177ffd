// The map link on the sample project, on SQLite and on PostgreSQL: the
// project's Setup table gives the linking model, the project line gives the
// CONNECT fields, and replies change the sample's parcels and transactions.

#include "ListenerHarness.h"
#include "QtPrinters.h"
#include "SampleStateFixture.h"

#include "platform/linking/LinkingModel.h"
#include "maplink/MapLink.h"
#include "NullWindowPorts.h"
#include "maplink/MapLinkWindow.h"
#include "taskstore/TaskCompletion.h"

#include <QVariant>

namespace {

// Closes completed tasks as the main window does.
struct TaskClosingWindow : NullMapLinkWindow {
    explicit TaskClosingWindow(ProgramState &state) : state(state) {}
    bool CheckForCompletedTasks(QList<long> &completed) override
    {
        // The TaskCompletion lives for this one call, so nothing is remembered between checks;
        // what is completed is worked out from the state each time.
        return TaskCompletion(state).MarkCompletedTasks(completed);
    }
    ProgramState &state;
};

// Runs each test once per backend. The link keeps working with the window, so it is declared last:
// members are destroyed in reverse order and the link goes before the window and the harness.
class SampleProjectMapLink : public SampleBackendFixture {
protected:
    void SetUpSample() override { link = std::make_unique<MapLink>(state, window, window.news, window); }

    // First column of the first row. A failed query or an empty result gives an invalid QVariant,
    // which reads as 0 or as an empty string, so a test that needs a real id asserts that the text
    // is not empty.
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(sample->Database());
        q.exec(sql);
        return q.next() ? q.value(0) : QVariant();
    }
    // Quotes each part of a table name that carries a schema: a.PARCELS becomes "a"."PARCELS",
    // while a plain PARCELS just gets its outer quotes. The quotes keep the upper case, which
    // PostgreSQL would otherwise fold to lower.
    QString parcels() { return '"' + sample->Table("PARCELS").replace(".", "\".\"") + '"'; }
    QString transactions() { return '"' + sample->Table("Transactions").replace(".", "\".\"") + '"'; }
    int linkedParcels()
    {
        return scalar("SELECT COUNT(*) FROM " + parcels() + " WHERE \"STATUS\"='L'").toInt();
    }
    int openLinks()
    {
        return scalar("SELECT COUNT(*) FROM " + transactions() +
                      " WHERE \"Role\"='L' AND \"TimeClose\" IS NULL")
            .toInt();
    }

    TaskClosingWindow window{state};
    ListenerHarness harness;
    std::unique_ptr<MapLink> link;
};

} // namespace

TEST_P(SampleProjectMapLink, ConnectsWithTheProjectsFieldsAndRecordsLinks)
{
    ASSERT_EQ(state.linkingModel->Model(), 2);
    link->ConnectToArcmap();
    ASSERT_TRUE(harness.WaitForLog(1));
    const QString schema = sample->Schema();
    // The listener's log masks the password, so the last field is compared with the stars and not
    // with the project's real value.
    EXPECT_EQ(harness.Heard(),
              QStringList{"CONNECT|OR|Sample County|Sample County|" + sample->DataSource() + "|" + schema +
                          "|" + state.currentProject->UserName() + "|********"});

    const int openBefore = openLinks();
    // MIN yields one row even when nothing matches, holding NULL, which turns into the empty
    // string the assertion below catches.
    const QString id = scalar("SELECT MIN(\"MasterID\") FROM " + transactions() +
                              " WHERE \"Role\"='L' AND \"TimeClose\" IS NULL")
                           .toString();
    ASSERT_FALSE(id.isEmpty());
    harness->SendRaw("linked," + id.toLatin1() + "\r\n");
    // The reply travels over the socket, so its effect has to be waited for. The count must fall
    // by exactly one: a reply that closed two links at once would never meet the condition.
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return openLinks() == openBefore - 1; }));
    EXPECT_EQ(scalar("SELECT \"STATUS\" FROM " + parcels() + " WHERE \"ID\"=" + id).toString(), "L");
    EXPECT_EQ(scalar("SELECT \"UserCloseID\" FROM " + transactions() + " WHERE \"MasterID\"=" + id +
                     " AND \"Role\"='L'")
                  .toInt(),
              2);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_P(SampleProjectMapLink, LinkingTheLastOpenLinkOfATaskCompletesIt)
{
    const QString tasks = '"' + sample->Table("Tasks").replace(".", "\".\"") + '"';
    const QString task = scalar("SELECT MIN(\"TaskID\") FROM " + transactions() +
                                " WHERE \"Role\"='L' AND \"TimeClose\" IS NULL")
                             .toString();
    ASSERT_FALSE(task.isEmpty());
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(q.exec("SELECT \"MasterID\" FROM " + transactions() + " WHERE \"TaskID\"=" + task +
                       " AND \"TimeClose\" IS NULL"));
    QStringList ids;
    // The ids are read to the end before the first reply is processed, because processing writes
    // to the same table this query reads.
    while (q.next())
        ids << q.value(0).toString();
    ASSERT_FALSE(ids.isEmpty());
    for (const QString &id : ids) {
        // Checked before each reply, the last included: with three ids the task must be open three
        // times and closed only after the third. ProcessDataArrival is called directly, without
        // the socket, so the result can be read at once.
        EXPECT_EQ(scalar("SELECT \"Status\" FROM " + tasks + " WHERE \"ID\"=" + task).toString(), "O");
        link->ProcessDataArrival("linked," + id);
    }
    EXPECT_EQ(scalar("SELECT \"Status\" FROM " + tasks + " WHERE \"ID\"=" + task).toString(), "C");
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_P(SampleProjectMapLink, RepliesThatTryToSmuggleSqlChangeNothing)
{
    const int linkedBefore = linkedParcels();
    const int openBefore = openLinks();
    // Any question is answered with yes, so an unchanged count cannot be owed to a declined
    // prompt.
    prompter.planYesNo(true);
    // Pasted as they are into a clause like IN (...), these would close the bracket and match
    // every row, and the counts below would move. The pin variant closes a text quote as well.
    for (const char *line : {"linked,1) OR (1=1", "idunlinked,1) OR (1=1", "pinunlinked,x') OR ('1'='1",
                             "ctgeolinked,298) OR (1=1", "located,0) OR (1=1"})
        link->ProcessDataArrival(line);
    EXPECT_EQ(linkedParcels(), linkedBefore);
    EXPECT_EQ(openLinks(), openBefore);
    // The replies must be turned down before they reach the database, not fail there as broken SQL
    // with an error report.
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, SampleProjectMapLink,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             // The suffix becomes part of the test name, where GoogleTest accepts
                             // only letters, digits and underscores.
                             return std::string(info.param == SampleBackend::SQLite ? "SQLite"
                                                                                    : "PostgreSQL");
                         });
