// The link queue and the snake link's outstanding parcels as copies of
// register rows: a parcel deleted, retired, linked or given another parcel
// type after the clerk clicked is judged again before it is sent, and at
// once when another command announces its write; it leaves the queue and the
// clerk is told which, by PIN.

#include "LinkCommandFixture.h"

#include "base/sql/ProjectSql.h"
#include "base/state/RegisterWrites.h"
#include "maplink/LinkCommand.h"
#include "maplink/SnakeLink.h"

namespace {

// What happens to lot B (id 2) between Link and its turn.
struct Change {
    const char *name;
    QString statement;
    QString reason;
};

const QList<Change> Changes{
    {"Deleted", "DELETE FROM PARCELS WHERE ID=2", "deleted"},
    {"Retired", "UPDATE PARCELS SET ACTIVE='N', STATUS='' WHERE ID=2", "retired"},
    {"RetiredUnderFabric", "UPDATE PARCELS SET ACTIVE='N', STATUS='H' WHERE ID=2", "retired"},
    {"Linked", "UPDATE PARCELS SET STATUS='L' WHERE ID=2", "already linked"},
    {"MadeACondominiumUnit", "UPDATE PARCELS SET PARCELTYPE=2 WHERE ID=2", "parcel type changed"},
};

const QString QueueDropped = "These parcels were changed meanwhile, so they were taken out of the link queue "
                             "and not sent to the map: ";
const QString SnakeDropped =
    "These parcels were changed meanwhile, so the snake link no longer asks the map to link them: ";

class LinkingParcelsTest : public LinkCommandFixture {
protected:
    LinkingParcelsTest()
    {
        setGrid({{1, "0104-001", 3, ""}, {2, "0104-002", 3, ""}, {3, "0104-003", 3, ""}}, {0, 1, 2});
    }

    // The map's "linked" for the parcel, as the reply dispatch hands it on.
    void linked(const QString &id)
    {
        command.LinkParcelRecordRemove(id);
        command.LinkParcelRecord(false);
    }

    QStringList messages() const { return prompter.textsOf(ScriptedPrompter::Kind::Message); }

    QStringList sent;
    LinkCommand command{state, window, window.news, [this](const QString &m) { sent << m; }};
    SnakeLink snake{state, window, window.news, [this](const QString &m, int, const QString &) {
                        sent << m;
                        return true;
                    }};
};

} // namespace

// Another clerk's write is not announced: the parcel is judged by the
// register right before its LINK would go.
TEST_F(LinkingParcelsTest, AQueuedParcelChangedUnannouncedIsDroppedBeforeItsTurn)
{
    for (const Change &c : Changes) {
        SCOPED_TRACE(c.name);
        sent.clear();
        prompter.clear();
        setGrid({{1, "0104-001", 3, ""}, {2, "0104-002", 3, ""}, {3, "0104-003", 3, ""}}, {0, 1, 2});
        command.LinkParcelRecord(true);
        exec(c.statement);
        linked("1");
        EXPECT_EQ(sent, (QStringList{"LINK|1|1|7", "LINK|3|1|7"}));
        EXPECT_EQ(messages(), QStringList{QueueDropped + "0104-002 (" + c.reason + ")."});
        linked("3");
        EXPECT_TRUE(command.Queue().IsEmpty());
    }
}

// An announced write is judged when it is heard: the clerk learns at once,
// and the parcel on its way to the map stays (its reply decides).
TEST_F(LinkingParcelsTest, AnAnnouncedWriteDropsTheWaitingParcelsItChangedAtOnce)
{
    command.LinkParcelRecord(true);
    exec("UPDATE PARCELS SET ACTIVE='N' WHERE ID IN (1,2)");
    state.registerWrites->AnnounceParcels({1, 2}, "Retire");
    EXPECT_EQ(messages(), QStringList{QueueDropped + "0104-002 (retired)."});
    EXPECT_EQ(command.Queue().Entries(), (QStringList{"LINK|1|1|7", "LINK|3|1|7"}));

    // A write to parcels the queue does not hold, and the map's own link
    // reply (written as the window's), are not judged.
    prompter.clear();
    exec("UPDATE PARCELS SET ACTIVE='N' WHERE ID=3");
    state.registerWrites->AnnounceParcels({7}, "Retire");
    state.registerWrites->AnnounceParcels({3}, "Link", &window);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(command.Queue().Count(), 2);
}

// A heard write reads again only the waiting parcels it named, not the whole
// queue at every write; the others are judged at their turn, and a write of
// everything judges them all.
TEST_F(LinkingParcelsTest, AHeardWriteReadsOnlyTheWaitingParcelsItNamed)
{
    command.LinkParcelRecord(true);
    exec("UPDATE PARCELS SET ACTIVE='N' WHERE ID IN (2,3)");
    QStringList statements;
    ProjectSql::SetStatementRecorder(
        [&statements](const QString &sql, const QVariantList &) { statements << sql; });
    state.registerWrites->AnnounceParcels({2}, "Retire");
    ProjectSql::SetStatementRecorder(nullptr);
    EXPECT_EQ(messages(), QStringList{QueueDropped + "0104-002 (retired)."});
    EXPECT_EQ(command.Queue().Entries(), (QStringList{"LINK|1|1|7", "LINK|3|1|7"}));
    ASSERT_FALSE(statements.isEmpty());
    for (const QString &sql : statements)
        EXPECT_TRUE(sql.contains("IN (2)")) << sql.toStdString();

    prompter.clear();
    state.registerWrites->AnnounceEverything("Refresh");
    EXPECT_EQ(messages(), QStringList{QueueDropped + "0104-003 (retired)."});
    EXPECT_EQ(command.Queue().Entries(), QStringList{"LINK|1|1|7"});
}

// "Add another location" answered Yes: a linked parcel stays queued, and so
// does one linked meanwhile.
TEST_F(LinkingParcelsTest, AParcelQueuedToBeLinkedAgainMayBeLinked)
{
    setGrid({{1, "0104-001", 3, "L"}, {2, "0104-002", 3, ""}}, {0, 1});
    prompter.planYesNo(true);
    command.LinkParcelRecord(true);
    exec("UPDATE PARCELS SET STATUS='L' WHERE ID=2");
    linked("1");
    EXPECT_EQ(sent, (QStringList{"LINK|1|1|7", "LINK|2|1|7"}));
    EXPECT_TRUE(messages().isEmpty());
}

// A bulk entry keeps the units that still qualify; its reply names exactly
// those.
TEST_F(LinkingParcelsTest, ABulkUnitsEntryKeepsTheUnitsThatStillQualify)
{
    state.linkingModel->setModel(2);
    state.condoLinkingModel->setLinkCondoUnits(true);
    state.condoLinkingModel->setLinkUnitsInBulk(true);
    setGrid({{1, "0104-001", 3, ""},
             {7, "U-7", 2, "", "Y", 5},
             {8, "U-8", 2, "", "Y", 5},
             {9, "U-9", 2, "", "Y", 6},
             {10, "U-10", 2, "", "Y", 6}},
            {0, 1, 2, 3, 4});
    command.LinkParcelRecord(true);
    ASSERT_EQ(command.Queue().Entries(),
              (QStringList{"LINKCONDOUNITS|7,8", "LINKCONDOUNITS|9,10", "LINK|1|1|7"}));
    exec("DELETE FROM PARCELS WHERE ID=10");
    linked("7,8");
    EXPECT_EQ(sent, (QStringList{"LINKCONDOUNITS|7,8", "LINKCONDOUNITS|9"}));
    EXPECT_EQ(messages(), QStringList{QueueDropped + "U-10 (deleted)."});
    linked("9");
    EXPECT_EQ(sent.last(), "LINK|1|1|7");
}

TEST_F(LinkingParcelsTest, TheSnakeAsksOnlyForParcelsThatStillQualify)
{
    for (const Change &c : Changes) {
        SCOPED_TRACE(c.name);
        // The map links the last case's last lot: its snake ends.
        if (&c != &Changes.first())
            snake.LinkParcelRecordsBySnake(false, "3");
        sent.clear();
        prompter.clear();
        setGrid({{1, "0104-001", 3, ""}, {2, "0104-002", 3, ""}, {3, "0104-003", 3, ""}}, {0, 1, 2});
        snake.LinkParcelRecordsBySnake(true, QString());
        exec(c.statement);
        snake.LinkParcelRecordsBySnake(false, "1");
        EXPECT_EQ(sent, (QStringList{"SNAKELINK|1,2,3|1|7", "SNAKELINK|3|1|7"}));
        EXPECT_EQ(messages(), QStringList{SnakeDropped + "0104-002 (" + c.reason + ")."});
    }
    // Announced: dropped when heard; the last one gone ends the snake.
    prompter.clear();
    exec("DELETE FROM PARCELS WHERE ID=3");
    state.registerWrites->AnnounceParcels({3}, "Delete Unknown");
    EXPECT_EQ(messages(), QStringList{SnakeDropped + "0104-003 (deleted)."});
    EXPECT_TRUE(snake.Pending().isEmpty());
}

// The renewal's words name the parcels by PIN.
TEST_F(LinkingParcelsTest, ARenewedConversationNamesTheParcelsByPin)
{
    command.LinkParcelRecord(true);
    command.ConversationRenewed();
    snake.LinkParcelRecordsBySnake(true, QString());
    snake.ConversationRenewed();
    EXPECT_EQ(messages(),
              (QStringList{"The map was connected afresh, so linking stopped. Check these parcels on "
                           "the map and link the ones not linked again: 0104-001, 0104-002, 0104-003.",
                           "The map was connected afresh, so the snake link ended. These parcels are "
                           "still to link: 0104-001, 0104-002, 0104-003."}));
    // What the reply dispatch names a parcel by that the register no longer holds.
    EXPECT_EQ(command.PinOf(2), "0104-002");
    EXPECT_EQ(snake.PinOf(3), "0104-003");
    EXPECT_EQ(command.PinOf(99), "");
}
