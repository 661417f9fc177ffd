/*
 * Checks the listener's answers without a socket: a command text is split, its first command is
 * answered from a ListenerMap, and the reply lines are compared as text. The answers object works
 * on the caller's map, so a test can change the map after constructing it and read back what a
 * command did. Commands change that map too, which makes their order within a test part of the
 * expectation.
 */
#include "ListenerAnswers.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Only the first command of the text is answered. Text that splits into nothing gives a
// default-constructed command instead of an out-of-range access.
QStringList answer(ListenerAnswers &answers, const QString &text)
{
    return answers.Answer(ListenerCommand::Split(text).value(0));
}

} // namespace

TEST(ListenerAnswers, AnswersEachCommandFromItsMap)
{
    ListenerMap map;
    ListenerAnswers answers(map);
    map.Link(5);
    map.historical.insert(9);
    map.drawn.append({"01-001", 55, 3});

    struct Case {
        QString command;
        QStringList replies;
    };
    // Runs top to bottom on one map. LOCATE|5,6,7 returns 6,7, the ids that are not linked, and
    // LOCATE|5 the bare word. The first RETIRE|5 succeeds and takes the link away, so the second
    // fails. CTGEOLINK uses up drawn parcel 55, so the last BUILDGEOPARCELS finds no selection.
    const QList<Case> cases{
        {"CONNECT|NM|Lea|P|src|s|u|pw", {}},
        {"GETVERSION", {"version,LOCAL"}},
        {"LOCATE|5,6,7", {"located,6,7"}},
        {"LOCATE|5", {"located"}},
        {"LOCATEHISTORICAL|9,5", {"historicallocated,5"}},
        {"SELECT", {}},
        {"FLASHGEOPARCEL|55", {}},
        {"VERIFYEDITSTATE", {"editable"}},
        {"UPDATE|5", {"success"}},
        {"BUILDGEOPARCELS", {"selectedgeoparcels,SUCCESS||01-001|55|3"}},
        {"CTGEOLINK|55,1024|7|-1", {"ctgeolinked,1024"}},
        {"CREATEPLAN|Plan|d|s||", {"success"}},
        {"RETIRE|5", {"success"}},
        {"RETIRE|5", {"failed"}},
        {"TRANSFERFEATUREATTRIBUTES|1024", {}},
        {"LINK|20|1|7", {"linked,20"}},
        {"GEOLINK|21|-1|-1", {"geolinked,21"}},
        {"LINK|30", {"linked,30"}},
        {"STACKCONDOUNITS|31,32", {"linked,31,32"}},
        {"SNAKELINK|40,41|1|7", {"snakelinked,40,41"}},
        {"UNLINK|40,41", {"idunlinked,40,41"}},
        {"BUILDGEOPARCELS", {"selectedgeoparcels,NOSELECTION||No drawn parcels are selected on the map."}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(answer(answers, c.command), c.replies) << c.command.toStdString();

    // What the table leaves behind: 1024 is linked to feature 55 by CTGEOLINK, 5 has become
    // historical by RETIRE, 40 was linked by SNAKELINK and released by UNLINK, and 32 came with
    // the stacked units.
    EXPECT_TRUE(map.IsLinked(1024));
    EXPECT_EQ(map.linked.value(1024), 55);
    EXPECT_TRUE(map.historical.contains(5));
    EXPECT_FALSE(map.IsLinked(40));
    EXPECT_TRUE(map.IsLinked(32));
}

TEST(ListenerAnswers, WithoutAnEditSessionTheMapStaysAsItIs)
{
    ListenerMap map;
    map.editing = false;
    ListenerAnswers answers(map);
    for (const char *command : {"LINK|1|1|7", "SNAKELINK|1|1|7", "UNLINK|1", "RETIRE|1", "UPDATE|1"})
        EXPECT_EQ(answer(answers, command), QStringList{"noteditable"}) << command;
    EXPECT_EQ(answer(answers, "VERIFYEDITSTATE"), QStringList{"noteditable"});
    EXPECT_TRUE(map.linked.isEmpty());
    // The refusal differs here: it stands in the status field of the command's usual reply. Only
    // the start is compared, which leaves the wording of the message free.
    EXPECT_TRUE(answer(answers, "BUILDGEOPARCELS").value(0).startsWith("selectedgeoparcels,FAILED||"));
}

TEST(ListenerAnswers, SelectReportsTheMapsSelectionOnce)
{
    ListenerMap map;
    ListenerAnswers answers(map);
    map.selection = {"5", "6"};
    EXPECT_EQ(answer(answers, "SELECT"), QStringList{"idselected,5,6"});
    // The first SELECT emptied the selection, and an empty selection gets no reply at all, not a
    // bare word.
    EXPECT_EQ(answer(answers, "SELECT"), QStringList{});
    map.selection = {"01-001"};
    map.selectionIsPins = true;
    EXPECT_EQ(answer(answers, "SELECT"), QStringList{"pinselected,01-001"});
}

TEST(ListenerAnswers, SnakeLinksInBatches)
{
    ListenerMap map;
    ListenerAnswers answers(map);
    // At most two ids are linked per command, so 3 stays unlinked until it is asked for again.
    answers.snakeBatch = 2;
    EXPECT_EQ(answer(answers, "SNAKELINK|1,2,3|1|7"), QStringList{"snakelinked,1,2"});
    EXPECT_FALSE(map.IsLinked(3));
}

TEST(ListenerAnswers, ScriptedWordsFailOrStaySilentAfterTheirNormalAnswers)
{
    ListenerMap map;
    ListenerAnswers answers(map);
    answers.snakeBatch = 1;
    // The 1 lets one normal answer through first: 40 is linked, then the request for 41 fails.
    // Without a count, as on the next line, the script holds from the first command.
    answers.Script("SNAKELINK", ListenerAnswers::Scripted::Failed, 1);
    answers.Script("LINKCONDOUNITS", ListenerAnswers::Scripted::Nothing);
    EXPECT_EQ(answer(answers, "SNAKELINK|40,41|1|7"), QStringList{"snakelinked,40"});
    EXPECT_EQ(answer(answers, "SNAKELINK|41|1|7"), QStringList{"failed"});
    EXPECT_EQ(answer(answers, "LINKCONDOUNITS|31,32"), QStringList{});
    // Other words answer as ever, and a scripted answer leaves the map alone.
    EXPECT_EQ(answer(answers, "LINK|30"), QStringList{"linked,30"});
    EXPECT_TRUE(map.IsLinked(40));
    EXPECT_FALSE(map.IsLinked(41));
    EXPECT_FALSE(map.IsLinked(31));
    answers.ClearScripts();
    EXPECT_EQ(answer(answers, "LINKCONDOUNITS|31,32"), QStringList{"linked,31,32"});
}
