// The map answers a command after its wait ran out, through the main window
// on the sample project: the late answer is the timed-out command's, never
// the answer of the command that waits then or comes next. The register
// never records what the map refused, and a command whose answer cannot be
// told from the late one says so.

#include "MainWindowFlow.h"
#include "SamplePins.h"

#include "maplink/MapLink.h"
#include "maplink/MapLinkService.h"

#include <QTimer>

namespace {

const QString CrLf = "\r\n";
const QString Uncertain = "The map's answer to \"Unlink Parcels From Map\" is uncertain: a late answer to an "
                          "earlier command came while it waited, and the two cannot be told apart. Check the "
                          "parcels on the map.";

class LateMapAnswerFlow : public MainWindowFixture<::testing::TestWithParam<SampleBackend>> {
protected:
    void SetUp() override
    {
        createSample(GetParam());
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const QString &pin : {Lot1, Lot2})
            harness->Map().Link(sample->ParcelId(pin));
        openWindow();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(harness.WaitForLog(1));
        // The system type ids, as the create-task page's start caches them.
        state.retireTaskTypeID = scalar("SELECT \"ID\" FROM \"TaskTypes\" WHERE \"Name\"='RETIRE'").toInt();
        state.retireTransTypeID = scalar("SELECT \"ID\" FROM \"TransTypes\" WHERE \"Name\"='RETIRE'").toInt();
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

    QTimer guard;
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

// The late answer names no parcel: it may have been lot 2's own. The
// register keeps lot 2 linked and the clerk is told the answer is uncertain.
TEST_P(LateMapAnswerFlow, AnUnlinkWhoseAnswerCannotBeToldFromALateOneSaysSo)
{
    unlinkUnanswered(Lot1);
    harness->Answers().Script("UNLINK", ListenerAnswers::Scripted::Failed);
    const auto during = sendOn("UNLINK|" + id(Lot2), "success" + CrLf);
    unlink(Lot2);
    QObject::disconnect(during);
    EXPECT_EQ(parcel(Lot2), "Y/L");
    EXPECT_EQ(mapLink().OwedReplies(), 0);
    EXPECT_EQ(messages(), QStringList{Uncertain});
}

// The late answer comes while nothing waits; the Retire after it gets the
// map's "success" as its own.
TEST_P(LateMapAnswerFlow, ARetireAfterALateUnlinkGetsItsOwnSuccess)
{
    unlinkUnanswered(Lot1);
    harness->SendRaw(("idunlinked," + id(Lot1) + CrLf).toLatin1());
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return parcel(Lot1) == "Y/NULL"; }));
    selectInBlock({Lot2});
    harness->ClearLog();
    guard.start(30000);
    window->abrMain().Tool("btnRetire")->trigger();
    guard.stop();
    EXPECT_EQ(harness->Log(), (QStringList{"VERIFYEDITSTATE", "RETIRE|" + id(Lot2)}));
    EXPECT_EQ(prompter.texts(), QStringList{"Parcel retired successfully."});
    EXPECT_TRUE(parcel(Lot2).startsWith("N/")) << parcel(Lot2).toStdString();
    EXPECT_EQ(mapLink().OwedReplies(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, LateMapAnswerFlow,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleBackend::SQLite ? std::string("SQLite")
                                                                        : std::string("PostgreSQL");
                         });
