// Forcing the link status of the selected parcels, and removing them from
// the map with "UNLINK", on the sample project and the listener stand-in.

#include "ParcelCommandsFixture.h"

namespace {

class LinkStatus : public ParcelCommands {};

const QString EditSession =
    "An ArcMap edit session is required to complete the task.\r\n"
    "Verify an edit session has been started and the correct geodatabase is being edited.";

} // namespace

TEST_P(LinkStatus, ForceLinksTheUnlinkedActiveParcelsOnATie)
{
    // Two unlinked, one linked, one retired (not counted); "H" is unlinked.
    exec("UPDATE " + table("PARCELS") + " SET \"STATUS\"='H' WHERE \"PIN\"='0104001006000'");
    window.selection = {"0104001005000", "0104001006000", "0104001001000", "0104001003000", "0104001002000"};
    prompter.planYesNo(true);
    linkStatus->mnuForceParcel_Click();
    EXPECT_EQ(questions(), QStringList{"Are you sure you want to forcefully change the parcels to linked?"});
    EXPECT_EQ(parcel("0104001005000"), "Y/L");
    EXPECT_EQ(parcel("0104001006000"), "Y/L");
    EXPECT_EQ(parcel("0104001003000"), "N/H");
    EXPECT_EQ(window.calls, QStringList{"RefreshGrids"});
    EXPECT_TRUE(harness.Heard().isEmpty());
}

TEST_P(LinkStatus, ForceUnlinksWithNullAndRefreshesAlsoAfterNo)
{
    const QString tasks = "SELECT COUNT(*) FROM " + table("Tasks");
    const int taskCount = scalar(tasks).toInt();
    window.selection = {"0104001001000", "0104001007000", "0104001005000"};
    prompter.planYesNo(false);
    linkStatus->mnuForceParcel_Click();
    EXPECT_EQ(parcel("0104001001000"), "Y/L");
    prompter.planYesNo(true);
    linkStatus->mnuForceParcel_Click();
    EXPECT_EQ(questions(),
              QStringList(2, "Are you sure you want to forcefully change the parcels to un-linked?"));
    EXPECT_EQ(parcel("0104001001000"), "Y/NULL");
    EXPECT_EQ(parcel("0104001007000"), "Y/NULL");
    EXPECT_EQ(parcel("0104001005000"), "Y/NULL");
    EXPECT_EQ(window.calls, (QStringList{"RefreshGrids", "RefreshGrids"}));
    EXPECT_EQ(scalar(tasks).toInt(), taskCount);
}

// Another clerk retired one counted parcel and deleted another after the
// grid read them: Force writes the one still as counted and names the others.
TEST_P(LinkStatus, ForcePassesOverParcelsRetiredOrGoneMeanwhile)
{
    window.selection = {"0104001005000", "0104001006000", "0230005005000"};
    window.afterRead = [this] {
        exec("UPDATE " + table("PARCELS") +
             " SET \"ACTIVE\"='N', \"STATUS\"='H' WHERE \"PIN\"='0104001005000'");
        exec("DELETE FROM " + table("PARCELS") + " WHERE \"PIN\"='0230005005000'");
    };
    prompter.planYesNo(true);
    linkStatus->mnuForceParcel_Click();
    EXPECT_EQ(infos(), QStringList{"These parcels changed since they were read and were left as they are:\r\n"
                                   "0104001005000 (retired meanwhile)\r\n0230005005000 (gone)"})
        << shownText().toStdString();
    EXPECT_EQ(parcel("0104001005000"), "N/H") << "a retired parcel is not forced onto the map";
    EXPECT_EQ(parcel("0104001006000"), "Y/L");
    EXPECT_EQ(window.calls, QStringList{"RefreshGrids"});
}

TEST_P(LinkStatus, ForceOnRetiredParcelsAloneAsksNothing)
{
    window.selection = {"0104001003000"};
    linkStatus->mnuForceParcel_Click();
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_TRUE(window.calls.isEmpty());
}

TEST_P(LinkStatus, RemoveUnlinksTheSelectedLinkedActiveParcels)
{
    window.selection = {"0104001001000", "0104001005000", "0104001002000", "0104001003000"};
    harness->Map().Link(id("0104001001000"));
    harness->Map().Link(id("0104001002000"));
    prompter.planYesNo(true);
    linkStatus->RemoveParcelsFromMap();
    EXPECT_EQ(harness.Heard(),
              (QStringList{"LOCATE|mark", "VERIFYEDITSTATE",
                           QString("UNLINK|%1,%2").arg(id("0104001001000")).arg(id("0104001002000"))}));
    EXPECT_EQ(questions(),
              QStringList{"Are you sure you want to unlink the selected parcels in the grid from the map?"});
    EXPECT_EQ(parcel("0104001001000"), "Y/NULL");
    EXPECT_EQ(parcel("0104001002000"), "Y/NULL");
    EXPECT_FALSE(harness->Map().IsLinked(id("0104001001000")));
    // Each wait on the map names the command while it lasts.
    const QString waiting = "\"Unlink Parcels From Map\" is waiting for the map.";
    EXPECT_EQ(window.progress, (QStringList{"", waiting, "", waiting, ""}));
    EXPECT_TRUE(window.calls.contains("RefreshGrids"));
    EXPECT_TRUE(errors().isEmpty()) << shownText().toStdString();
}

// While the question stands another clerk retires one selected parcel
// (keeping "H"), links another again as "B" and deletes a third: the map's
// success unlinks only the parcels still as asked about, and the others
// keep what the other clerk wrote and are named.
TEST_P(LinkStatus, RemoveLeavesParcelsAnotherClerkChangedWhileAsked)
{
    const QStringList pins{"0104001001000", "0104001005000", "0104001006000", "0104001007000",
                           "0230005005000"};
    exec("UPDATE " + table("PARCELS") + " SET \"STATUS\"='L' WHERE \"PIN\" IN ('" + pins.join("','") + "')");
    for (const QString &pin : pins)
        harness->Map().Link(id(pin));
    window.selection = pins;
    prompter.whileShown = [this](const ScriptedPrompter::Shown &shown) {
        if (!shown.text.startsWith("Are you sure you want to unlink"))
            return;
        exec("UPDATE " + table("PARCELS") +
             " SET \"ACTIVE\"='N', \"STATUS\"='H' WHERE \"PIN\"='0104001005000'");
        exec("UPDATE " + table("PARCELS") + " SET \"STATUS\"='B' WHERE \"PIN\"='0104001006000'");
        exec("DELETE FROM " + table("PARCELS") + " WHERE \"PIN\"='0230005005000'");
    };
    prompter.planYesNo(true);
    linkStatus->RemoveParcelsFromMap();
    prompter.whileShown = nullptr;
    EXPECT_EQ(parcel("0104001001000"), "Y/NULL");
    EXPECT_EQ(parcel("0104001007000"), "Y/NULL");
    EXPECT_EQ(parcel("0104001005000"), "N/H");
    EXPECT_EQ(parcel("0104001006000"), "Y/B");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + table("PARCELS") + " WHERE \"PIN\"='0230005005000'").toInt(),
              0);
    ASSERT_EQ(infos().size(), 1) << shownText().toStdString();
    for (const QString &told :
         {QString("0104001005000 (link status changed meanwhile)"),
          QString("0104001006000 (link status changed meanwhile)"), QString("0230005005000 (gone)")})
        EXPECT_TRUE(infos()[0].contains(told)) << infos()[0].toStdString();
    EXPECT_FALSE(infos()[0].contains("0104001001000")) << infos()[0].toStdString();
    EXPECT_TRUE(errors().isEmpty()) << shownText().toStdString();
}

TEST_P(LinkStatus, RemoveWritesNothingWhenTheMapFailsOrDoesNotAnswer)
{
    // Waits for an answer never run out; the silent UNLINK's runs out on the
    // map link's clock alone.
    SilenceClock clock(*link);
    window.selection = {"0104001001000"};
    const QStringList before = snapshot();
    for (const QString &reply : {QString("failed"), QString()}) {
        SCOPED_TRACE(reply.toStdString());
        answerBy({{"VERIFYEDITSTATE", "editable"}, {"UNLINK", reply}});
        if (reply.isEmpty())
            clock.RunOutWaitsOf(harness.listener(), "UNLINK");
        prompter.planYesNo(true);
        linkStatus->RemoveParcelsFromMap();
        EXPECT_EQ(snapshot(), before);
        // The question, and for the silent map the word that it did not answer.
        EXPECT_EQ(prompter.shown().size(), reply.isEmpty() ? 2 : 1) << shownText().toStdString();
        if (reply.isEmpty()) {
            EXPECT_EQ(prompter.shown().last().text,
                      MapLink::NotAnsweredText("Unlink Parcels From Map", {"0104001001000"}));
        }
        prompter.clear();
        QObject::disconnect(&harness.listener(), &MapListener::commandReceived, nullptr, nullptr);
    }
    EXPECT_EQ(harness.Heard().filter("UNLINK|").size(), 2);
    // The UNLINK waits 10 of the map link's seconds, and ends in the 11th.
    ASSERT_EQ(clock.Seconds().size(), 1);
    EXPECT_GE(clock.Seconds()[0], 11);
    EXPECT_LE(clock.Seconds()[0], 12);
}

TEST_P(LinkStatus, RemoveWhileTheMapIsNotEditableShowsTheEditSessionMessageOnly)
{
    harness->SetMode(MapListener::Mode::NotEditable);
    window.selection = {"0104001001000"};
    linkStatus->RemoveParcelsFromMap();
    EXPECT_EQ(prompter.texts(), QStringList{EditSession});
    EXPECT_EQ(harness.Heard(), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE"}));
    EXPECT_EQ(parcel("0104001001000"), "Y/L");
}

TEST_P(LinkStatus, RemoveOfNothingLinkedAsksThenSaysNoneCouldBeUnlinked)
{
    // Unlinked, retired, and a linked condominium unit while units are not linked.
    const QString unit =
        scalar("SELECT MIN(\"PIN\") FROM " + table("PARCELS") + " WHERE \"PARCELTYPE\"=2 AND \"STATUS\"='L'")
            .toString();
    window.selection = {"0104001005000", "0104001003000", unit};
    prompter.planYesNo(true);
    linkStatus->RemoveParcelsFromMap();
    EXPECT_EQ(infos(), QStringList{"None of the selected parcels could be unlinked from the map."});
    EXPECT_EQ(harness.Heard(), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE"}));

    // With units linked, the unit goes by its own id.
    state.condoLinkingModel->setLinkCondoUnits(true);
    prompter.planYesNo(true);
    linkStatus->RemoveParcelsFromMap();
    EXPECT_EQ(harness.Heard().last(), "UNLINK|" + QString::number(id(unit)));
}

TEST_P(LinkStatus, RemoveWithoutALinkingModelSaysSoAndSendsNothing)
{
    state.linkingModel->setModel(0);
    window.selection = {"0104001001000"};
    linkStatus->RemoveParcelsFromMap();
    EXPECT_EQ(infos(), QStringList{"This project does not have a defined linking model, therefore " +
                                   state.productTitle + " is unable to remove linked records from the map."});
    EXPECT_TRUE(harness.Heard().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, LinkStatus,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL), BackendName);
