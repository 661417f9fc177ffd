// The map answers a command after its wait ran out, through the main window
// on the sample project: the late answer is the timed-out command's, never
// the answer of the command that waits then or comes next. The register
// never records what the map refused. A command the map answered within its
// wait, in whatever form, owes nothing.

#include "MainWindowFlow.h"
#include "SamplePins.h"

#include "maplink/MapLink.h"
#include "maplink/MapLinkService.h"

#include <QTimer>

namespace {

const QString CrLf = "\r\n";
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
        guard.start(30000);
        window->abrMain().Tool("btnRemoveLink")->trigger();
        guard.stop();
    }

    // The map takes the lot's UNLINK in and answers nothing within its wait.
    void unlinkUnanswered(const QString &pin)
    {
        harness->Answers().Script("UNLINK", ListenerAnswers::Scripted::Nothing);
        const QString asked = "UNLINK|" + id(pin);
        const auto received = QObject::connect(&harness.listener(), &MapListener::commandReceived,
                                               window.get(), [&](const QString &logged) {
                                                   if (logged == asked)
                                                       mapLink().AdvanceClock(11);
                                               });
        unlink(pin);
        QObject::disconnect(received);
        harness->Answers().ClearScripts();
        ASSERT_EQ(mapLink().OwedReplies(), 1);
        EXPECT_EQ(parcel(pin), "Y/L") << "no answer, nothing written";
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

    // Retire on the lot, as the clerk does it.
    void retire(const QString &pin)
    {
        selectInBlock({pin});
        harness->ClearLog();
        guard.start(30000);
        window->abrMain().Tool("btnRetire")->trigger();
        guard.stop();
    }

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
    EXPECT_EQ(mapLink().OwedReplies(), 0);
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
    EXPECT_EQ(mapLink().OwedReplies(), 0);
    EXPECT_EQ(messages(), QStringList());
}

// The late answer comes while nothing waits; the Retire after it gets the
// map's "success" as its own.
TEST_P(LateMapAnswerFlow, ARetireAfterALateUnlinkGetsItsOwnSuccess)
{
    unlinkUnanswered(Lot1);
    harness->SendRaw(("idunlinked," + id(Lot1) + CrLf).toLatin1());
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return parcel(Lot1) == "Y/NULL"; }));
    retire(Lot2);
    EXPECT_EQ(harness->Log(), (QStringList{"VERIFYEDITSTATE", "RETIRE|" + id(Lot2)}));
    EXPECT_EQ(prompter.texts(), QStringList{"Parcel retired successfully."});
    EXPECT_TRUE(parcel(Lot2).startsWith("N/")) << parcel(Lot2).toStdString();
    EXPECT_EQ(mapLink().OwedReplies(), 0);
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
    guard.start(30000);
    click("cmdCtAddNewChild");
    guard.stop();
    EXPECT_EQ(harness->Log(), (QStringList{"VERIFYEDITSTATE", "BUILDGEOPARCELS"}));
    EXPECT_EQ(messages(), QStringList{"No drawn parcels are selected on the map."});
    EXPECT_EQ(mapLink().OwedReplies(), 0);

    prompter.clear();
    retire(Lot2);
    EXPECT_EQ(harness->Log(), (QStringList{"VERIFYEDITSTATE", "RETIRE|" + id(Lot2)}));
    EXPECT_EQ(prompter.texts(), QStringList{"Parcel retired successfully."});
    EXPECT_TRUE(parcel(Lot2).startsWith("N/")) << parcel(Lot2).toStdString();
    EXPECT_FALSE(harness->Map().IsLinked(sample->ParcelId(Lot2))) << "retired on the map";
    EXPECT_EQ(mapLink().OwedReplies(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, LateMapAnswerFlow,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleBackend::SQLite ? std::string("SQLite")
                                                                        : std::string("PostgreSQL");
                         });
