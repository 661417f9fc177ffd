// The map answers a command after its wait ran out, stalls and catches up,
// goes away, or links by snake at the clerk's pace, through the main window
// on the sample project: a question takes only its own answer, a wait that
// runs out ends the conversation and tells the clerk which parcels to check,
// and the register and the map agree or the clerk knows where they may not.

#include "MainWindowFlow.h"
#include "SamplePins.h"

#include "maplink/MapLink.h"
#include "maplink/MapLinkService.h"

#include <QTimer>

namespace {

const QString CrLf = "\r\n";
const QString Lot8 = "0104001008000";
// The state's workflow: new children are the parcels drawn on the map.
const QList<std::pair<QString, QString>> StatesWorkflow{{"STATE", "NM"}, {"INCREMENTREGIONS", "4"}};

class LateMapAnswerFlow : public MainWindowFixture<::testing::TestWithParam<SampleBackend>> {
protected:
    void SetUp() override { open(); }

    // The sample with these Setup values, lots 1 and 2 linked on the map.
    void open(const QList<std::pair<QString, QString>> &setup = {})
    {
        closeWindow();
        harness->ClearLog();
        harness->Map() = ListenerMap();
        createSample(GetParam());
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const auto &[key, value] : setup) {
            QSqlQuery q(sample->Database());
            q.prepare("UPDATE " + quotedTable("Setup") +
                      " SET \"VBVariableValue\"=? WHERE \"VBVariableName\"=?");
            q.addBindValue(value);
            q.addBindValue(key);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        for (const QString &pin : {Lot1, Lot2})
            harness->Map().Link(sample->ParcelId(pin));
        st = std::make_unique<ProgramState>();
        openWindow(*st);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(harness.WaitForLog(1));
        // The system type ids, as the create-task page's start caches them.
        st->retireTaskTypeID = scalar("SELECT \"ID\" FROM \"TaskTypes\" WHERE \"Name\"='RETIRE'").toInt();
        st->retireTransTypeID = scalar("SELECT \"ID\" FROM \"TransTypes\" WHERE \"Name\"='RETIRE'").toInt();
        ASSERT_EQ(parcel(Lot1), "Y/L");
        ASSERT_EQ(parcel(Lot2), "Y/L");
        // No wait runs out on its own; should an answer never come (a
        // fault), the guard runs the wait out.
        mapLink().FreezeClock();
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [this] { mapLink().AdvanceClock(100); });
    }

    MapLink &mapLink() { return dynamic_cast<MapLinkService &>(*window->Services().mapLink).Link(); }
    QString id(const QString &pin) { return QString::number(sample->ParcelId(pin)); }
    // The lot of these whose id the command names.
    QString lotOf(const QString &command, const QStringList &lots)
    {
        for (const QString &pin : lots)
            if (command.section('|', 1, 1) == id(pin))
                return pin;
        return QString();
    }
    QString parcel(const QString &pin)
    {
        QSqlQuery q(sample->Database());
        q.exec("SELECT \"ACTIVE\", \"STATUS\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + pin +
               "'");
        if (!q.next())
            return "gone";
        return q.value(0).toString() + "/" + (q.value(1).isNull() ? QString("NULL") : q.value(1).toString());
    }

    QStringList messages() const { return prompter.textsOf(ScriptedPrompter::Kind::Message); }

    // Remove from the map on the lot, as the clerk does it.
    void unlink(const QString &pin)
    {
        selectInBlock({pin});
        prompter.planYesNo(true);
        guard.start(HangGuardMs);
        window->abrMain().Tool("btnRemoveLink")->trigger();
        guard.stop();
    }

    // The map takes the lot's UNLINK in and answers nothing within its wait
    // (or unlinks it and says so only when it catches up).
    void unlinkUnanswered(const QString &pin,
                          ListenerAnswers::Scripted script = ListenerAnswers::Scripted::Nothing)
    {
        harness->Answers().Script("UNLINK", script);
        const QString asked = "UNLINK|" + id(pin);
        const auto received = QObject::connect(&harness.listener(), &MapListener::commandReceived,
                                               window.get(), [&](const QString &logged) {
                                                   if (logged == asked)
                                                       mapLink().AdvanceClock(11);
                                               });
        unlink(pin);
        QObject::disconnect(received);
        harness->Answers().ClearScripts();
        ASSERT_TRUE(mapLink().ConversationEnded());
        EXPECT_EQ(parcel(pin), "Y/L") << "no answer, nothing written";
        EXPECT_EQ(messages(), QStringList{MapLink::NotAnsweredText("Unlink Parcels From Map", {pin})});
        prompter.clear();
    }

    // The lines come from the map as soon as it has taken the command in,
    // ahead of its own answer.
    QMetaObject::Connection sendOn(const QString &command, const QString &lines)
    {
        return QObject::connect(&harness.listener(), &MapListener::commandReceived, window.get(),
                                [this, command, lines](const QString &logged) {
                                    if (logged == command)
                                        harness->SendRaw(lines.toLatin1());
                                });
    }

    // Retire on the lots, as the clerk does it.
    void retire(const QStringList &pins)
    {
        selectInBlock(pins);
        harness->ClearLog();
        guard.start(HangGuardMs);
        window->abrMain().Tool("btnRetire")->trigger();
        guard.stop();
    }

    // Link By Snake on lots 5 and 6, the map linking one lot an answer,
    // which it holds until it catches up.
    void snakeLinkStalled(ListenerAnswers::Scripted late = ListenerAnswers::Scripted::Held)
    {
        harness->Answers().snakeBatch = 1;
        harness->Answers().Script("SNAKELINK", late);
        const auto received = QObject::connect(&harness.listener(), &MapListener::commandReceived,
                                               window.get(), [&](const QString &logged) {
                                                   if (logged.startsWith("SNAKELINK|"))
                                                       mapLink().AdvanceClock(11);
                                               });
        selectInBlock(SnakeLots);
        harness->ClearLog();
        guard.start(HangGuardMs);
        window->abrMain().Tool("btnSnakeLink")->trigger();
        guard.stop();
        QObject::disconnect(received);
        harness->Answers().ClearScripts();
        EXPECT_EQ(harness.Heard(),
                  (QStringList{"LOCATE|mark", "VERIFYEDITSTATE",
                               "SNAKELINK|" + id(SnakeLots[0]) + "," + id(SnakeLots[1]) + "|-1|-1"}));
        EXPECT_EQ(harness->HeldAnswers(), 1);
        EXPECT_FALSE(mapLink().ConversationEnded()) << "the snake's answer comes at the clerk's pace";
        EXPECT_EQ(parcel(SnakeLots[0]), "Y/NULL");
    }

    // The snake ends: both lots linked in the register and on the map.
    void expectSnakeLinked()
    {
        ASSERT_TRUE(ListenerHarness::WaitFor([&] { return parcel(SnakeLots[1]) == "Y/L"; }))
            << harness.Heard().join("\n").toStdString() << prompter.texts().join("\n").toStdString();
        EXPECT_EQ(parcel(SnakeLots[0]), "Y/L");
        EXPECT_TRUE(harness.Heard().contains("SNAKELINK|" + id(SnakeLots[1]) + "|-1|-1"));
        for (const QString &pin : SnakeLots)
            EXPECT_TRUE(harness->Map().IsLinked(sample->ParcelId(pin)));
        EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
            << prompter.texts().join("\n").toStdString();
    }

    const QStringList SnakeLots{"0104001005000", "0104001006000"};
    QTimer guard;
    std::unique_ptr<ProgramState> st;
};

} // namespace

// Lot 1's unlink ran out; the map then refuses lot 2's, its late answer for
// lot 1 arriving first. Lot 1 is off the map, lot 2 stays on it.
TEST_P(LateMapAnswerFlow, AnUnlinkTheMapRefusesLeavesItsLotLinkedWhenALateUnlinkComesFirst)
{
    unlinkUnanswered(Lot1);
    harness->Answers().Script("UNLINK", ListenerAnswers::Scripted::Failed);
    const auto during = sendOn("UNLINK|" + id(Lot2), "idunlinked," + id(Lot1) + CrLf);
    unlink(Lot2);
    QObject::disconnect(during);
    EXPECT_EQ(parcel(Lot1), "Y/NULL") << "the map's late answer for lot 1 is recorded";
    EXPECT_EQ(parcel(Lot2), "Y/L") << "the map refused lot 2";
    EXPECT_FALSE(mapLink().ConversationEnded());
    EXPECT_EQ(messages(), QStringList());
}

// The late answer names no parcel; it comes in turn, ahead of the edit
// state's answer to lot 2's unlink. The map then refuses lot 2's unlink:
// the register keeps lot 2 linked.
TEST_P(LateMapAnswerFlow, AnUnlinkTheMapRefusesLeavesItsLotLinkedWhenALateSuccessComesFirst)
{
    unlinkUnanswered(Lot1);
    harness->Answers().Script("UNLINK", ListenerAnswers::Scripted::Failed);
    const auto during = sendOn("VERIFYEDITSTATE", "success" + CrLf);
    unlink(Lot2);
    QObject::disconnect(during);
    EXPECT_EQ(parcel(Lot2), "Y/L");
    EXPECT_FALSE(mapLink().ConversationEnded());
    EXPECT_EQ(messages(), QStringList());
}

// The late answer comes while nothing waits and is recorded for its lot;
// the Retire after it gets the map's "success" as its own.
TEST_P(LateMapAnswerFlow, ARetireAfterALateUnlinkGetsItsOwnSuccess)
{
    unlinkUnanswered(Lot1);
    harness->SendRaw(("idunlinked," + id(Lot1) + CrLf).toLatin1());
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return parcel(Lot1) == "Y/NULL"; }));
    retire({Lot2});
    // The unlink's wait ran out: the Retire opens the link afresh and gets
    // in step first.
    ASSERT_EQ(harness.Heard().size(), 4) << harness.Heard().join("\n").toStdString();
    EXPECT_TRUE(harness.Heard()[0].startsWith("CONNECT|"));
    EXPECT_EQ(harness.Heard().mid(1), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE", "RETIRE|" + id(Lot2)}));
    EXPECT_EQ(prompter.texts(), QStringList{"Parcel retired successfully."});
    EXPECT_TRUE(parcel(Lot2).startsWith("N/")) << parcel(Lot2).toStdString();
    EXPECT_FALSE(mapLink().ConversationEnded());
}

// Add New with nothing drawn on the map, in the state's workflow: the map
// answers at once that nothing is selected. That answer sets no reply
// status, yet the question owes nothing: the Retire after it gets the map's
// own "success", asks no "retire anyway?", and the lot is retired in the
// register and on the map.
TEST_P(LateMapAnswerFlow, AddNewWithNothingDrawnLeavesTheRetireAfterItItsOwnAnswer)
{
    open(StatesWorkflow);
    ASSERT_FALSE(HasFatalFailure());
    startSplitOf(Lot1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(control<QPushButton>("cmdCtAddNewChild")->menu(), nullptr);
    harness->ClearLog();
    guard.start(HangGuardMs);
    click("cmdCtAddNewChild");
    guard.stop();
    EXPECT_EQ(harness.Heard(), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE", "BUILDGEOPARCELS"}));
    EXPECT_EQ(messages(), QStringList{"No drawn parcels are selected on the map."});
    EXPECT_FALSE(mapLink().ConversationEnded());

    prompter.clear();
    retire({Lot2});
    EXPECT_EQ(harness.Heard(), (QStringList{"VERIFYEDITSTATE", "RETIRE|" + id(Lot2)}));
    EXPECT_EQ(prompter.texts(), QStringList{"Parcel retired successfully."});
    EXPECT_TRUE(parcel(Lot2).startsWith("N/")) << parcel(Lot2).toStdString();
    EXPECT_FALSE(harness->Map().IsLinked(sample->ParcelId(Lot2))) << "retired on the map";
    EXPECT_FALSE(mapLink().ConversationEnded());
}

// A fabric Retire of three lots on a map that stalls on the first RETIRE and
// catches up as it takes the second in: the clerk is told to check the first
// lot, its late answer reaches no later question, and the clerk's next
// Retire takes its own answers.
TEST_P(LateMapAnswerFlow, AFabricRetireOnAMapThatStallsThenCatchesUpTakesOnlyItsOwnAnswers)
{
    open({{"LINKINGMODEL", "4"}});
    ASSERT_FALSE(HasFatalFailure());
    const QStringList lots{Lot1, Lot2, Lot4};
    harness->Map().Link(sample->ParcelId(Lot4));
    harness->Map().Link(sample->ParcelId(Lot8));
    harness->Answers().Script("RETIRE", ListenerAnswers::Scripted::Held);
    int retires = 0;
    const auto stalls = QObject::connect(&harness.listener(), &MapListener::commandReceived, window.get(),
                                         [&](const QString &logged) {
                                             if (!logged.startsWith("RETIRE|") || ++retires > 2)
                                                 return;
                                             if (retires == 1) {
                                                 mapLink().AdvanceClock(61);
                                                 return;
                                             }
                                             harness->Answers().ClearScripts();
                                             harness->CatchUp();
                                         });
    prompter.planYesNo(true); // retire anyway
    retire(lots);
    QObject::disconnect(stalls);
    const QStringList log = harness.Heard();
    ASSERT_EQ(log.size(), 7) << log.join("\n").toStdString();
    const QString stalled = lotOf(log[2], lots);
    EXPECT_TRUE(log[3].startsWith("CONNECT|")) << "the conversation is opened afresh";
    EXPECT_EQ(log[4], "LOCATE|mark");
    EXPECT_EQ(prompter.texts().first(), MapLink::NotAnsweredText("Retire", {stalled}));
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::YesNo).size(), 1);
    for (const QString &pin : lots) {
        EXPECT_EQ(parcel(pin), "N/H") << pin.toStdString();
        EXPECT_FALSE(harness->Map().IsLinked(sample->ParcelId(pin))) << "retired on the map too";
    }

    prompter.clear();
    retire({Lot8});
    EXPECT_EQ(harness.Heard(), (QStringList{"VERIFYEDITSTATE", "RETIRE|" + id(Lot8)}));
    EXPECT_EQ(prompter.texts(), QStringList{"Parcel retired successfully."});
    EXPECT_EQ(parcel(Lot8), "N/H");
}

// Lot 1's unlink goes unanswered (the map unlinked it and holds its word);
// the clerk unlinks lots 1 and 2. The late word reaches no later question;
// the new unlink's own answer does.
TEST_P(LateMapAnswerFlow, AnUnlinkRetriedWithOneMoreLotTakesItsOwnAnswer)
{
    for (const auto script : {ListenerAnswers::Scripted::Nothing, ListenerAnswers::Scripted::Failed}) {
        SCOPED_TRACE(script == ListenerAnswers::Scripted::Failed ? "refused" : "unlinked");
        if (script == ListenerAnswers::Scripted::Failed) {
            open();
            ASSERT_FALSE(HasFatalFailure());
        }
        unlinkUnanswered(Lot1, ListenerAnswers::Scripted::Held);
        EXPECT_FALSE(harness->Map().IsLinked(sample->ParcelId(Lot1))) << "the map unlinked it";
        if (script == ListenerAnswers::Scripted::Failed)
            harness->Answers().Script("UNLINK", script);
        harness->ClearLog();
        const auto catchUp = QObject::connect(&harness.listener(), &MapListener::commandReceived,
                                              window.get(), [&](const QString &logged) {
                                                  if (logged.startsWith("UNLINK|"))
                                                      harness->CatchUp();
                                              });
        selectInBlock({Lot1, Lot2});
        prompter.planYesNo(true);
        guard.start(HangGuardMs);
        window->abrMain().Tool("btnRemoveLink")->trigger();
        guard.stop();
        QObject::disconnect(catchUp);
        harness->Answers().ClearScripts();
        ASSERT_EQ(harness.Heard().size(), 4) << harness.Heard().join("\n").toStdString();
        EXPECT_TRUE(harness.Heard()[0].startsWith("CONNECT|"));
        EXPECT_EQ(harness.Heard().mid(1, 2), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE"}));
        if (script == ListenerAnswers::Scripted::Failed) {
            // The register keeps both linked; the clerk was told to check lot 1.
            EXPECT_EQ(parcel(Lot1), "Y/L");
            EXPECT_EQ(parcel(Lot2), "Y/L");
            EXPECT_TRUE(harness->Map().IsLinked(sample->ParcelId(Lot2)));
        } else {
            EXPECT_EQ(parcel(Lot1), "Y/NULL");
            EXPECT_EQ(parcel(Lot2), "Y/NULL");
            EXPECT_FALSE(harness->Map().IsLinked(sample->ParcelId(Lot2)));
        }
        EXPECT_EQ(messages(), QStringList());
    }
}

// A fabric Retire of three lots whose map goes away once it has answered the
// first RETIRE: the wait ends as the map goes, the clerk is told once that
// the map is not running, the last RETIRE is never sent, and the clerk,
// stopping there, is told which lot the map retired.
TEST_P(LateMapAnswerFlow, AFabricRetireWhoseMapGoesAwayFreesTheClerkAtOnce)
{
    open({{"LINKINGMODEL", "4"}});
    ASSERT_FALSE(HasFatalFailure());
    harness->Map().Link(sample->ParcelId(Lot4));
    harness->Answers().Script("RETIRE", ListenerAnswers::Scripted::GoAway, 1);
    bool dropped = false;
    const auto drop = QObject::connect(&harness.listener(), &MapListener::commandReceived, window.get(),
                                       [&](const QString &logged) {
                                           if (logged.startsWith("RETIRE|") && harness.Heard().size() == 4)
                                               dropped = true;
                                       });
    bool guardRan = false;
    const auto guarded = QObject::connect(&guard, &QTimer::timeout, [&guardRan] { guardRan = true; });
    const int runOut = mapLink().WaitsRunOut();
    prompter.planYesNo(false); // not retired anyway
    const QStringList lots{Lot1, Lot2, Lot4};
    retire(lots);
    QObject::disconnect(drop);
    QObject::disconnect(guarded);
    harness->Answers().ClearScripts();
    harness->SetRefusing(false);
    ASSERT_TRUE(dropped);
    // The link's clock stands still: the clerk was freed by the drop, not by
    // a wait that ran to its limit.
    EXPECT_FALSE(guardRan) << "the wait ran to its guard";
    EXPECT_EQ(mapLink().WaitsRunOut(), runOut) << "a wait ran to its limit";
    const QStringList log = harness.Heard();
    ASSERT_EQ(log.size(), 4) << log.join("\n").toStdString();
    const QString retiredOnMap = lotOf(log[2], lots);
    EXPECT_EQ(prompter.texts().filter("Listener does not appear to be running").size(), 1)
        << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::YesNo).size(), 1);
    EXPECT_EQ(prompter.texts().last(),
              "These parcels were retired on the map but stay active here:\r\n" + retiredOnMap);
    for (const QString &pin : lots)
        EXPECT_EQ(parcel(pin), "Y/L") << pin.toStdString();
}

// The snake's wait ran out; the map later links the first lot, or says
// "failed" about the snake, late. The clerk's Retire first ends the snake
// (the clerk is told which lots are still to link) and gets in step, so the
// late word answers nothing: the Retire asks the map and takes its own
// answers. A map that keeps one queue sends the late "snakelinked" on the
// new connection, and it is recorded for its lot; a map that forgets drops
// it, and the clerk was told to link the lot.
TEST_P(LateMapAnswerFlow, ARetireAfterASnakeWhoseWaitRanOutEndsTheSnakeFirst)
{
    struct Case {
        const char *name;
        MapListener::Order order;
        ListenerAnswers::Scripted snake;
    };
    using O = MapListener::Order;
    using S = ListenerAnswers::Scripted;
    const QList<Case> cases{{"late snakelinked, one queue", O::OneQueue, S::Held},
                            {"late failed, one queue", O::OneQueue, S::LateFailed},
                            {"late noteditable, forgets", O::AsAnswered, S::LateNotEditable},
                            {"late snakelinked, forgets", O::AsAnswered, S::Held}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        ASSERT_FALSE(HasFatalFailure());
        harness->SetOrder(c.order);
        snakeLinkStalled(c.snake);
        ASSERT_FALSE(HasFatalFailure());
        bool first = true;
        const auto catchUp = QObject::connect(
            &harness.listener(), &MapListener::commandReceived, window.get(), [&](const QString &logged) {
                if (!logged.startsWith("CONNECT|") && std::exchange(first, false))
                    harness->CatchUp();
            });
        prompter.clear();
        prompter.planYesNo(true); // retire anyway, should the Retire ask
        retire({Lot1});
        QObject::disconnect(catchUp);
        EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::YesNo).size(), 0);
        const QStringList told = messages();
        EXPECT_EQ(told.size(), 2) << told.join("\n").toStdString();
        EXPECT_EQ(told.filter("the snake link ended").size(), 1) << told.join("\n").toStdString();
        EXPECT_EQ(told.value(1), "Parcel retired successfully.");
        EXPECT_TRUE(parcel(Lot1).startsWith("N/")) << parcel(Lot1).toStdString();
        EXPECT_FALSE(harness->Map().IsLinked(sample->ParcelId(Lot1))) << "retired on the map too";
        const QStringList log = harness.Heard();
        EXPECT_EQ(log.mid(1), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE", "RETIRE|" + id(Lot1)}))
            << log.join("\n").toStdString();
        EXPECT_TRUE(log.value(0).startsWith("CONNECT|")) << "the link is opened afresh";
        // The snake's lot: recorded as the map says when its word came.
        const bool recorded = c.order == O::OneQueue && c.snake == S::Held;
        ASSERT_TRUE(ListenerHarness::WaitFor([&] { return !recorded || parcel(SnakeLots[0]) == "Y/L"; }));
        EXPECT_EQ(parcel(SnakeLots[0]), recorded ? "Y/L" : "Y/NULL");
        EXPECT_EQ(parcel(SnakeLots[1]), "Y/NULL");
        EXPECT_FALSE(harness.Heard().contains("SNAKELINK|" + id(SnakeLots[1]) + "|-1|-1"));
    }
}

// The clerk takes 30 seconds on the map before the first lot is linked; the
// snake asks for the other lot then, with no word to the clerk.
TEST_P(LateMapAnswerFlow, ASnakeLinkWaitsForAClerkWhoTakesThirtySecondsOnTheMap)
{
    snakeLinkStalled();
    ASSERT_FALSE(HasFatalFailure());
    mapLink().AdvanceClock(20);
    prompter.clear();
    harness->ClearLog();
    harness->CatchUp();
    expectSnakeLinked();
    // The snake's wait ran out: its next question gets in step first.
    EXPECT_EQ(harness.Heard(), (QStringList{"LOCATE|mark", "SNAKELINK|" + id(SnakeLots[1]) + "|-1|-1"}));
    EXPECT_EQ(prompter.texts(), QStringList());
}

// A fabric Retire of three lots on a map that keeps one queue of work
// across connections: it refuses the first lot (not on the map) but only
// says so once it catches up, as it takes the first command of the new
// connection in. The late "failed" answers nobody: the other lots take their
// own answers, the clerk is told to check the first lot and, retiring none
// here, which lots the map retired; the clerk's next Retire asks the map and
// takes its own answer.
TEST_P(LateMapAnswerFlow, AFabricRetireOnAMapThatKeepsOneQueueTakesOnlyItsOwnAnswers)
{
    open({{"LINKINGMODEL", "4"}});
    ASSERT_FALSE(HasFatalFailure());
    harness->SetOrder(MapListener::Order::OneQueue);
    const QStringList lots{Lot1, Lot2, Lot4};
    harness->Map().Link(sample->ParcelId(Lot4));
    harness->Map().Link(sample->ParcelId(Lot8));
    harness->Answers().Script("RETIRE", ListenerAnswers::Scripted::Held);
    int stage = 0;
    QString refused;
    const auto stalls = QObject::connect(&harness.listener(), &MapListener::commandReceived, window.get(),
                                         [&](const QString &logged) {
                                             if (stage == 0 && logged.startsWith("RETIRE|")) {
                                                 // Not on the map: refused, said late.
                                                 refused = lotOf(logged, lots);
                                                 harness->Map().Unlink(logged.section('|', 1).toLongLong());
                                                 mapLink().AdvanceClock(61);
                                                 stage = 1;
                                             } else if (stage == 1 && !logged.startsWith("CONNECT|")) {
                                                 harness->Answers().ClearScripts();
                                                 harness->CatchUp();
                                                 stage = 2;
                                             }
                                         });
    prompter.planYesNo(false); // not retired anyway
    retire(lots);
    QObject::disconnect(stalls);
    EXPECT_EQ(prompter.texts().value(0), MapLink::NotAnsweredText("Retire", {refused}));
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::YesNo).size(), 1);
    // The lots the map retired, each told by its own answer, in the order asked.
    QStringList retiredOnMap;
    for (const QString &logged : harness.Heard())
        if (logged.startsWith("RETIRE|") && lotOf(logged, lots) != refused)
            retiredOnMap << lotOf(logged, lots);
    EXPECT_EQ(prompter.texts().value(prompter.texts().size() - 1),
              "These parcels were retired on the map but stay active here:\r\n" + retiredOnMap.join(", "))
        << prompter.texts().join("\n").toStdString();
    for (const QString &pin : lots) {
        EXPECT_EQ(parcel(pin), "Y/L") << pin.toStdString();
        EXPECT_FALSE(harness->Map().IsLinked(sample->ParcelId(pin)));
    }
    EXPECT_FALSE(harness->Map().historical.contains(sample->ParcelId(refused))) << "the map refused it";
    const QStringList log = harness.Heard();
    ASSERT_EQ(log.size(), 7) << log.join("\n").toStdString();
    EXPECT_EQ(log.mid(0, 2), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE"}));
    EXPECT_TRUE(log[3].startsWith("CONNECT|")) << "the conversation is opened afresh";
    EXPECT_EQ(log[4], "LOCATE|mark");

    prompter.clear();
    retire({Lot8});
    EXPECT_EQ(harness.Heard(), (QStringList{"VERIFYEDITSTATE", "RETIRE|" + id(Lot8)}));
    EXPECT_EQ(prompter.texts(), QStringList{"Parcel retired successfully."});
    EXPECT_EQ(parcel(Lot8), "N/H");
}

// Lot 1's unlink goes unanswered on a map that keeps one queue (it unlinked
// the lot and holds its word); the clerk unlinks lots 1 and 2, the map
// catching up as it takes the new connection's first command in, and
// unlinking both or refusing. The late word is recorded for lot 1 and
// answers nothing; the new unlink takes its own answer. The register and
// the map agree.
TEST_P(LateMapAnswerFlow, OnAMapThatKeepsOneQueueAnUnlinkRetriedWithOneMoreLotTakesItsOwnAnswer)
{
    for (const auto script : {ListenerAnswers::Scripted::Nothing, ListenerAnswers::Scripted::Failed}) {
        const bool refused = script == ListenerAnswers::Scripted::Failed;
        SCOPED_TRACE(refused ? "refused" : "unlinked");
        open();
        ASSERT_FALSE(HasFatalFailure());
        harness->SetOrder(MapListener::Order::OneQueue);
        unlinkUnanswered(Lot1, ListenerAnswers::Scripted::Held);
        if (refused)
            harness->Answers().Script("UNLINK", script);
        harness->ClearLog();
        bool first = true;
        const auto catchUp = QObject::connect(
            &harness.listener(), &MapListener::commandReceived, window.get(), [&](const QString &logged) {
                if (!logged.startsWith("CONNECT|") && std::exchange(first, false))
                    harness->CatchUp();
            });
        selectInBlock({Lot1, Lot2});
        prompter.planYesNo(true);
        guard.start(HangGuardMs);
        window->abrMain().Tool("btnRemoveLink")->trigger();
        guard.stop();
        QObject::disconnect(catchUp);
        harness->Answers().ClearScripts();
        EXPECT_EQ(parcel(Lot1), "Y/NULL") << "the map's late word for lot 1 is recorded";
        EXPECT_EQ(parcel(Lot2), refused ? "Y/L" : "Y/NULL");
        EXPECT_EQ(harness->Map().IsLinked(sample->ParcelId(Lot2)), refused);
        EXPECT_EQ(messages(), QStringList());
        const QStringList log = harness.Heard();
        EXPECT_EQ(log.mid(1, 2), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE"}))
            << log.join("\n").toStdString();
        EXPECT_TRUE(log.value(0).startsWith("CONNECT|"));
    }
}

// The map goes away as it takes in the Refresh tool's "GETVERSION", keeping
// its answer in its queue or started again; it comes back and the clerk
// presses Connect, then Retire. The version the map never answered is not
// waited for: Retire takes its own answers at once.
TEST_P(LateMapAnswerFlow, ARetireAfterTheMapWentAwayDuringRefreshAndCameBackTakesItsOwnAnswer)
{
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "the map started again" : "the map came back with its queue");
        open();
        ASSERT_FALSE(HasFatalFailure());
        harness->SetOrder(MapListener::Order::OneQueue);
        harness->Answers().Script("GETVERSION", ListenerAnswers::Scripted::GoAwayOwing);
        window->abrMain().Tool("btnRefresh")->trigger();
        ASSERT_TRUE(ListenerHarness::WaitFor([&] { return !mapLink().IsConnected(); }));
        harness->Answers().ClearScripts();
        if (restarted)
            harness->Restart();
        else
            harness->SetRefusing(false);
        prompter.clear();
        const qsizetype heard = harness->Log().size();
        window->abrMain().Tool("btnConnect")->trigger();
        ASSERT_TRUE(mapLink().IsConnected());
        ASSERT_TRUE(harness.WaitForLog(int(heard) + 1)); // its CONNECT
        bool first = true;
        const auto catchUp = QObject::connect(
            &harness.listener(), &MapListener::commandReceived, window.get(), [&](const QString &logged) {
                if (!logged.startsWith("CONNECT|") && std::exchange(first, false))
                    harness->CatchUp();
            });
        const int ranOut = mapLink().WaitsRunOut();
        retire({Lot2});
        QObject::disconnect(catchUp);
        EXPECT_EQ(mapLink().WaitsRunOut(), ranOut) << "an answered question waited its whole limit";
        EXPECT_EQ(harness.Heard(), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE", "RETIRE|" + id(Lot2)}));
        EXPECT_EQ(prompter.texts(), QStringList{"Parcel retired successfully."});
        EXPECT_TRUE(parcel(Lot2).startsWith("N/")) << parcel(Lot2).toStdString();
        EXPECT_FALSE(harness->Map().IsLinked(sample->ParcelId(Lot2))) << "retired on the map";
    }
}

// Link of three lots on a slow map that answers in order (each "linked" a
// moment after its LINK), and Retire right after it: Retire is asked in its
// turn, after the LINK on its way, and takes its own answers; the link queue
// goes on after it.
TEST_P(LateMapAnswerFlow, ARetireRightAfterLinkOfThreeLotsOnASlowMapIsAskedInItsTurn)
{
    const QStringList lots{"0104001005000", "0104001006000", "0104001009000"};
    harness->SetOrder(MapListener::Order::InOrder);
    harness->Answers().Script("LINK", ListenerAnswers::Scripted::Held);
    const auto slow = QObject::connect(
        &harness.listener(), &MapListener::commandReceived, window.get(), [&](const QString &logged) {
            if (logged.startsWith("LINK|"))
                QTimer::singleShot(100, window.get(), [&] { harness->CatchUp(); });
        });
    selectInBlock(lots);
    harness->ClearLog();
    guard.start(HangGuardMs);
    window->abrMain().Tool("btnLink")->trigger();
    guard.stop();
    const int ranOut = mapLink().WaitsRunOut();
    selectInBlock({Lot2});
    guard.start(HangGuardMs);
    window->abrMain().Tool("btnRetire")->trigger();
    guard.stop();
    EXPECT_EQ(mapLink().WaitsRunOut(), ranOut) << "an answered question waited its whole limit";
    EXPECT_EQ(prompter.texts(), QStringList{"Parcel retired successfully."});
    EXPECT_TRUE(parcel(Lot2).startsWith("N/")) << parcel(Lot2).toStdString();
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return parcel(lots[2]) == "Y/L"; }))
        << harness.Heard().join("\n").toStdString();
    QObject::disconnect(slow);
    for (const QString &pin : lots)
        EXPECT_EQ(parcel(pin), "Y/L") << pin.toStdString();
    const auto link = [&](const QString &pin) { return "LINK|" + id(pin) + "|-1|-1"; };
    EXPECT_EQ(harness.Heard(),
              (QStringList{"LOCATE|mark", "VERIFYEDITSTATE", link(lots[0]), "LOCATE|mark", "VERIFYEDITSTATE",
                           "RETIRE|" + id(Lot2), link(lots[1]), link(lots[2])}));
    EXPECT_EQ(prompter.texts(), QStringList{"Parcel retired successfully."});
}

// The snake link's wait ran out, then the map went away and refuses: the
// snake ends as the map goes away, with a word that the map is not connected
// (never that it was connected afresh) naming the lots still to link, and the
// clerk's Remove from the map shows the "Not Connected" box.
TEST_P(LateMapAnswerFlow, ASnakeEndedByAQuestionOnAMapThatIsGoneIsToldNotConnected)
{
    snakeLinkStalled();
    ASSERT_FALSE(HasFatalFailure());
    prompter.clear();
    harness->SetRefusing(true);
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return !mapLink().IsConnected(); }));
    harness->ClearLog();
    unlink(Lot1);
    const QStringList told = prompter.textsOf(ScriptedPrompter::Kind::Message);
    EXPECT_EQ(told.filter("Listener does not appear to be running inside of ArcMap").size(), 1)
        << told.join("\n").toStdString();
    EXPECT_EQ(
        told.filter("The map is not connected, so the snake link ended. These parcels are still to link:")
            .size(),
        1)
        << told.join("\n").toStdString();
    EXPECT_TRUE(told.filter("connected afresh").isEmpty()) << told.join("\n").toStdString();
    EXPECT_EQ(parcel(SnakeLots[0]), "Y/NULL");
    EXPECT_EQ(parcel(Lot1), "Y/L") << "no answer, nothing written";
    EXPECT_TRUE(harness.Heard().isEmpty()) << harness.Heard().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, LateMapAnswerFlow,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleBackend::SQLite ? std::string("SQLite")
                                                                        : std::string("PostgreSQL");
                         });
