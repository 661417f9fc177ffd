// The table of reply words against the listener stand-in: every reply it
// can send is a row the program acts on, and every answer that sets a reply
// status answers the command that asked.

#include "MapLinkFixture.h"

#include "ListenerAnswers.h"
#include "base/text/MapLinkMessage.h"
#include "maplink/MapLinkReply.h"
#include "maplink/ReplyWords.h"

#include <QSet>

using ReplyWordTable = MapLinkFixture;

namespace {

// The message is the full command text; its word is cut from it later. The flag picks the rule for
// the replies: for a waiting command each reply has to answer it and at least one has to come, for
// the others only a reply that sets a status is checked.
struct ProgramCommand {
    QString message;
    bool waits; // asked with SendToMRLWait
};

// Built once and sent in this order in both rounds. The map carries over from one command to the
// next within a round, so a new entry can change what the later ones are answered.
const QList<ProgramCommand> &everyProgramCommand()
{
    static const QList<ProgramCommand> commands{
        {MapLinkMessage::Connect("NM", "Lea", "P", "src", "s", "u", "pw"), false},
        {MapLinkMessage::GetVersion(), false},
        {MapLinkMessage::Locate({5, 6}), false},
        {MapLinkMessage::LocateHistorical({9, 5}), false},
        {MapLinkMessage::Select(), false},
        {MapLinkMessage::FlashGeoParcel(55), false},
        {MapLinkMessage::VerifyEditState(), true},
        {MapLinkMessage::Update({5}), true},
        {MapLinkMessage::BuildGeoParcels(), true},
        {MapLinkMessage::CtGeoLink({{55, 1024}}, 7, -1), true},
        {MapLinkMessage::CreatePlan({"Plan", "", "", "", ""}), true},
        {MapLinkMessage::Retire(5), true},
        {MapLinkMessage::TransferFeatureAttributes({5}), false},
        {MapLinkMessage::Link(20, 1, 7, false), false},
        {MapLinkMessage::Link(21, -1, -1, true), false},
        {MapLinkMessage::LinkCommonArea(30), false},
        {MapLinkMessage::LinkCondoUnits({31, 32}, false), false},
        {MapLinkMessage::LinkCondoUnits({31, 32}, true), false},
        {MapLinkMessage::SnakeLink({40, 41}, 1, 7), true},
        {MapLinkMessage::Unlink({5}), true},
    };
    return commands;
}

} // namespace

TEST_F(ReplyWordTable, EveryAnswerOfTheListenerIsARowAndAnswersTheCommandThatAsked)
{
    QSet<QString> heard;
    // The round without an edit session brings out the refusals, such as noteditable, which the
    // editing round does not reach. The map is new in each round, so links and retirements of the
    // first do not leak into the second.
    for (const bool editing : {true, false}) {
        ListenerMap map;
        map.editing = editing;
        map.Link(5);
        map.historical.insert(9);
        map.drawn.append({"01-001", 55, 3});
        ListenerAnswers answers(map);
        for (const ProgramCommand &command : everyProgramCommand()) {
            const QString word = command.message.section('|', 0, 0);
            SCOPED_TRACE((command.message + (editing ? " (editing)" : "")).toStdString());
            // Set again before each command because SELECT uses the selection up. One round holds
            // an id and the other a pin, so both idselected and pinselected are heard.
            map.selection = QStringList{editing ? "5" : "P-5"};
            map.selectionIsPins = !editing;
            bool answered = false;
            for (const QString &line : answers.Answer(ListenerCommand::Split(command.message).value(0))) {
                const MapLinkReply reply = MapLinkReply::Parse(line);
                heard << reply.word;
                const ReplyWords::Row *row = ReplyWords::Find(reply.word);
                // Has to be an ASSERT: it leaves the test on a null row, which the next lines
                // dereference.
                ASSERT_NE(row, nullptr) << line.toStdString();
                // A question's every answer counts, also one that sets no status.
                if (!command.waits && row->StatusSetBy(reply.parameters) == 0)
                    continue;
                EXPECT_TRUE(MapLink::Answers(word, reply.word)) << line.toStdString();
                answered = true;
            }
            // Without this a waiting command met by silence would pass, since the loop above would
            // have nothing to check. Commands such as SELECT and CONNECT may well get no reply.
            if (command.waits) {
                EXPECT_TRUE(answered);
            }
        }
    }
    // What the listener sends unasked.
    connectToListener();
    QObject::connect(&harness.listener(), &MapListener::replySent,
                     [&](const QString &line) { heard << MapLinkReply::Parse(line).word; });
    harness->PushSelection({"10"}, false);
    harness->PushDisconnect();
    // The selection went out first on the same connection, so it has been delivered by the time
    // the link sees the disconnect.
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return !link->IsConnected(); }));
    EXPECT_TRUE(window.calls.contains("ParcelsSelectedFromMap(10,false)"));
    for (const QString &word : heard)
        EXPECT_NE(ReplyWords::Find(word), nullptr) << word.toStdString();
    // The loop above checks only words that were heard; this makes sure the disconnect was among
    // them.
    EXPECT_TRUE(heard.contains("disconnect"));
}

TEST_F(ReplyWordTable, EachWordIsOneRowAndOnlyABareStatusHasNoHandler)
{
    QSet<QString> words;
    for (const ReplyWords::Row &row : ReplyWords::Rows()) {
        SCOPED_TRACE(row.word.toStdString());
        EXPECT_FALSE(words.contains(row.word));
        words << row.word;
        // Replies are matched in lower case.
        EXPECT_EQ(row.word, row.word.toLower());
        // Compares two yes-or-no answers, so it fails both ways: for a Status row that has a
        // handler and for a row of another kind that has none.
        EXPECT_EQ(row.handler == ReplyWords::Act::None, row.kind == ReplyWords::Kind::Status);
        for (const QString &command : row.commands)
            EXPECT_TRUE(ListenerCommand::KnownWords().contains(command)) << command.toStdString();
    }
}
