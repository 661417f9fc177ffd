// Retire, Unretire and Delete Unknown on the sample project: the map step of
// Retire against the listener stand-in, the parcel rows and the tasks they
// record, the messages, and a failure at any statement leaving the database
// as it was.

#include "ParcelCommandsFixture.h"
#include "RegisterRules.h"
#include "base/sql/ProjectSql.h"

#include "platform/db/DatabaseError.h"

#include <QCoreApplication>

namespace {

// A suite name of its own, so that the instantiation at the end of the file applies to these
// tests.
class LifeCycle : public ParcelCommands {};

const QString CrLf = "\r\n";

} // namespace

// The parcels a result speaks of come after its first line, the rest kept.
TEST(LifeCycleMessages, RetireResultNamesTheParcelsRetired)
{
    // One PIN gets the singular sentence, two or more the plural with the PINs joined by commas.
    EXPECT_EQ(ParcelLifeCycle::NamingRetired("Parcel retired successfully.", {"P1"}),
              "Parcel retired successfully." + CrLf + "The parcel retired is P1.");
    // The message passed in already has two lines, the success line and the note on P3. The names
    // go in between, so the note must still be there as the third line.
    EXPECT_EQ(ParcelLifeCycle::NamingRetired(ParcelLifeCycle::RetireMessage({"P3"}, 2), {"P1", "P2"}),
              "Parcels retired successfully." + CrLf + "The parcels retired are P1, P2." + CrLf +
                  "The parcel, P3, was not included in this task because it had an "
                  "open retire transaction from a previous task.");
}

// The first argument lists the parcels left out for an open retire transaction, the second counts
// those on the new task. In these cases the success line is singular when both together make one:
// no PIN and 1, or P1 and 0. P1 and 2 make three parcels, hence the plural.
TEST(LifeCycleMessages, RetireResultByPendingAndTaskCounts)
{
    const QString open = "open retire transaction";
    EXPECT_EQ(ParcelLifeCycle::RetireMessage({}, 1), "Parcel retired successfully.");
    EXPECT_EQ(ParcelLifeCycle::RetireMessage({}, 3), "Parcels retired successfully.");
    EXPECT_EQ(ParcelLifeCycle::RetireMessage({"P1"}, 2),
              "Parcels retired successfully." + CrLf +
                  "The parcel, P1, was not included in this task because it had an "
                  "open retire transaction from a previous task.");
    EXPECT_EQ(
        ParcelLifeCycle::RetireMessage({"P1"}, 0),
        "Parcel retired successfully." + CrLf +
            "A retire task was not created because the parcel had an open retire transaction from a previous "
            "task.");
    // With two or more parcels left out, the PINs are listed only if others did get a task. With a
    // count of 0 the note speaks of all the selected parcels and needs no list.
    EXPECT_EQ(ParcelLifeCycle::RetireMessage({"P1", "P2"}, 1),
              "Parcels retired successfully." + CrLf +
                  "A retire task was not created for the following parcels because they all had open retire "
                  "transactions from previous tasks:" +
                  CrLf + "P1, P2");
    EXPECT_EQ(
        ParcelLifeCycle::RetireMessage({"P1", "P2"}, 0),
        "Parcels retired successfully." + CrLf +
            "A retire task was not created for any of the selected parcels because they all had open retire "
            "transactions from previous tasks.");
}

// The third argument is the name of the PIN column as the user knows it. It appears in the notes,
// with an "s" added for several, but not in the success line nor in the note for a selection that
// got no task at all.
TEST(LifeCycleMessages, UnRetireResultNamesThePinColumn)
{
    EXPECT_EQ(ParcelLifeCycle::UnRetireMessage({}, 1, "PIN"), "Parcel un-retired successfully.");
    // No parcel at all counts as plural; the singular needs exactly one.
    EXPECT_EQ(ParcelLifeCycle::UnRetireMessage({}, 0, "PIN"), "Parcels un-retired successfully.");
    EXPECT_EQ(
        ParcelLifeCycle::UnRetireMessage({"P1"}, 1, "PARCELNO"),
        "Parcels un-retired successfully." + CrLf +
            "The PARCELNO 'P1' was not included in this task because it had an open un-retire transaction "
            "from a previous task.");
    EXPECT_EQ(
        ParcelLifeCycle::UnRetireMessage({"P1"}, 0, "PIN"),
        "Parcel un-retired successfully." + CrLf +
            "An un-retire task was not created because the PIN had an open un-retire transaction from a "
            "previous task.");
    EXPECT_EQ(
        ParcelLifeCycle::UnRetireMessage({"P1", "P2"}, 2, "PIN"),
        "Parcels un-retired successfully." + CrLf +
            "An un-retire task was not created for the following PINs because they all had open un-retire "
            "transactions from previous tasks:" +
            CrLf + "P1, P2");
    EXPECT_EQ(
        ParcelLifeCycle::UnRetireMessage({"P1", "P2"}, 0, "PIN"),
        "Parcels un-retired successfully." + CrLf +
            "An un-retire task was not created for any of the selected records because they all had open "
            "un-retire transactions from previous tasks.");
}

// The arguments are the failures and the total. A total of 1 gives the singular wording, and
// numbers are named when the failures lie strictly between 0 and the total, as with 2 of 5.
TEST(LifeCycleMessages, RemovalQuestionCountsOnlyAPartialFailure)
{
    EXPECT_EQ(ParcelLifeCycle::RemovalQuestion(0, 1),
              "Unable to remove the parcel to be retired from the map." + CrLf +
                  "Would you like to retire it anyway?");
    EXPECT_EQ(ParcelLifeCycle::RemovalQuestion(2, 5),
              "Unable to remove 2 of the 5 parcels to be retired from the map." + CrLf +
                  "Would you like to retire them anyway?");
    // Zero failures here does not mean success: it stands for a map step that failed as a whole,
    // before parcels were tried one by one. It reads the same as 3 of 3.
    for (auto [failures, total] : {std::pair{0, 3}, std::pair{3, 3}})
        EXPECT_EQ(ParcelLifeCycle::RemovalQuestion(failures, total),
                  "Unable to remove the parcels to be retired from the map." + CrLf +
                      "Would you like to retire them anyway?");
}

TEST_P(LifeCycle, RetireTakesLinkedParcelsOffTheMapLastSelectedFirstAndRecordsOneTask)
{
    // Unlinked and active; linked; linked with an open retire transaction of
    // task 23; retired already (takes no part).
    window.selection = {"0104001005000", "0104001001000", "0207002005000", "0104001003000"};
    harness->Map().Link(id("0104001001000"));
    harness->Map().Link(id("0207002005000"));
    // Counted beforehand, so that the check below holds whatever number of tasks the sample comes
    // with.
    const int tasks = scalar("SELECT COUNT(*) FROM " + table("Tasks")).toInt();
    lifeCycle->RetirePins();

    // Just the two linked parcels are sent to the map. The unlinked one and the one retired
    // already are not mentioned there.
    EXPECT_EQ(harness.Heard(),
              (QStringList{"LOCATE|mark", "VERIFYEDITSTATE", "RETIRE|" + QString::number(id("0207002005000")),
                           "RETIRE|" + QString::number(id("0104001001000"))}));
    // The linked parcel with the open transaction is retired like the others; the note is about
    // the new task alone.
    EXPECT_EQ(infos(),
              QStringList{"Parcels retired successfully." + CrLf +
                          "The parcel, 0207002005000, was not included in this task because it had an open "
                          "retire transaction from a previous task."})
        << shownText().toStdString();
    EXPECT_TRUE(questions().isEmpty());
    for (const char *pin : {"0104001005000", "0104001001000", "0207002005000"})
        EXPECT_EQ(parcel(pin), "N/") << pin; // linking model 2: the empty text, not NULL
    // Its status would have become the empty text if the command had written the row again.
    EXPECT_EQ(parcel("0104001003000"), "N/H");
    EXPECT_FALSE(
        scalar("SELECT \"MODDATE\" FROM " + table("PARCELS") + " WHERE \"PIN\"='0104001005000'").isNull());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + table("Tasks")).toInt(), tasks + 1);
    const QString retire = QString::number(state.retireTransTypeID);
    // The task is written as closed, with closed transactions for the two parcels that had none
    // open. The unlinked parcel comes first because the linked ones join the set after it.
    EXPECT_EQ(newestTask(), QString::number(state.retireTaskTypeID) + " C: 0104001005000 P " + retire +
                                " closed by 2 0104001001000 P " + retire + " closed by 2");
    EXPECT_EQ(taskStatus(23), "C") << "its only open transaction was closed";
    // Each wait on the map names the command while it lasts.
    const QString waiting = "\"Retire\" is waiting for the map.";
    // Four commands were heard but three waits are shown. LOCATE|mark is sent without waiting for
    // a reply; the sixty-second test leaves it unanswered too and the command still goes on. Each
    // wait clears its text when it ends, and the text for the database step comes last.
    EXPECT_EQ(window.progress, (QStringList{waiting, "", waiting, "", waiting, "", "Retiring Pins"}));
    // The older task is announced first, then the new one, and the grids are refreshed at the end,
    // when there is nothing more to change.
    EXPECT_EQ(window.calls,
              (QStringList{"completed 23", "recorded type " + QString::number(state.retireTaskTypeID),
                           "RefreshGrids"}));
}

TEST_P(LifeCycle, RetireStoppedAfterAPartialMapStepWritesNothingAndNamesWhatTheMapRetired)
{
    window.selection = {"0104001001000", "0104001002000", "0104001005000"};
    // The second parcel is linked in the register but unknown to the map, so its RETIRE fails
    // while that of the first succeeds.
    harness->Map().Link(id("0104001001000")); // the map knows only the first
    const QStringList before = snapshot();
    prompter.planYesNo(false);
    lifeCycle->RetirePins();

    // The failure comes first, as the order is reversed, and the next parcel is still tried.
    EXPECT_EQ(harness.Heard(),
              (QStringList{"LOCATE|mark", "VERIFYEDITSTATE", "RETIRE|" + QString::number(id("0104001002000")),
                           "RETIRE|" + QString::number(id("0104001001000"))}));
    ASSERT_EQ(prompter.shown().size(), 2) << shownText().toStdString();
    EXPECT_EQ(prompter.shown()[0].caption, "Parcel Removal Unsuccessful");
    // The total of 3 includes the unlinked parcel, which was never sent to the map: it counts what
    // is to be retired, not what was asked of the map.
    EXPECT_EQ(prompter.shown()[0].text, "Unable to remove 1 of the 3 parcels to be retired from the map." +
                                            CrLf + "Would you like to retire them anyway?");
    // After a No the map and the register disagree on the first parcel, and this message is how
    // the user learns of it.
    EXPECT_EQ(prompter.shown()[1].text,
              "These parcels were retired on the map but stay active here:" + CrLf + "0104001001000");
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(window.calls.isEmpty());
    // The map is not put back: what it retired before the question stays historical there.
    EXPECT_TRUE(harness->Map().historical.contains(id("0104001001000")));
}

TEST_P(LifeCycle, RetireAnsweredYesRetiresWhatTheMapRefusedAsWell)
{
    window.selection = {"0104001001000", "0104001002000"};
    harness->SetMode(MapListener::Mode::Failed);
    prompter.planYesNo(true);
    lifeCycle->RetirePins();
    // "failed" to the edit-state question fails the map step as a whole.
    EXPECT_EQ(harness.Heard(), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE"}));
    // No single parcel was tried, so the step reports 0 failures of 2 and the question names no
    // numbers.
    EXPECT_EQ(questions(), QStringList{ParcelLifeCycle::RemovalQuestion(0, 2)});
    EXPECT_EQ(infos(), QStringList{"Parcels retired successfully."});
    // A Yes retires the parcels in the register just as if the map step had succeeded, with the
    // same status and the same message.
    EXPECT_EQ(parcel("0104001001000"), "N/");
    EXPECT_EQ(parcel("0104001002000"), "N/");
}

TEST_P(LifeCycle, RetireWithoutAConnectionAsksAtOnceAndSendsNothing)
{
    link->DisconnectFromArcmap();
    // Drops what disconnecting may have logged, so that an empty log below means the command sent
    // nothing.
    harness->ClearLog();
    window.selection = {"0104001001000"};
    prompter.planYesNo(true);
    lifeCycle->RetirePins();
    EXPECT_TRUE(harness.Heard().isEmpty()) << harness.Heard().join(" ").toStdString();
    EXPECT_EQ(questions(), QStringList{"Unable to remove the parcel to be retired from the map." + CrLf +
                                       "Would you like to retire it anyway?"});
    EXPECT_EQ(parcel("0104001001000"), "N/");
}

TEST_P(LifeCycle, RetireWaitsSixtySecondsOnlyUnderTheFabricModelAndLeavesHistoryUnderBoth)
{
    // The map says it is editable and then never answers the RETIRE.
    answerBy({{"VERIFYEDITSTATE", "editable"}});
    SilenceClock clock(*link);
    // The clock runs out the waits on RETIRE, so the test does not have to sit through them.
    clock.RunOutWaitsOf(harness.listener(), "RETIRE");
    for (const auto &[model, pin] :
         {std::pair{4L, QString("0104001001000")}, {5L, QString("0104001002000")}}) {
        state.linkingModel->setModel(model);
        window.selection = {pin};
        // A wait that runs out counts as a failed removal, so each round is asked the question and
        // needs a Yes of its own.
        prompter.planYesNo(true);
        lifeCycle->RetirePins();
    }
    // Each wait ends in the second after its limit.
    ASSERT_EQ(clock.Seconds().size(), 2);
    // Model 4 ran first. Ending in the second after its limit, a wait of 60 seconds gives 61 to
    // 62, and the 10 seconds of model 5 give 11 to 12.
    EXPECT_GE(clock.Seconds()[0], 61);
    EXPECT_LE(clock.Seconds()[0], 62);
    EXPECT_GE(clock.Seconds()[1], 11);
    EXPECT_LE(clock.Seconds()[1], 12);
    // Under both models the retired parcel gets the status H, where the tests above on the
    // sample's own model find the empty text.
    EXPECT_EQ(parcel("0104001001000"), "N/H");
    EXPECT_EQ(parcel("0104001002000"), "N/H");
    EXPECT_EQ(harness.Heard().filter("RETIRE|").size(), 2);
}

TEST_P(LifeCycle, RetireWithoutALinkingModelRetiresLinkedParcelsWithoutAskingTheMap)
{
    // With model 0 no map step takes place, although the link is connected and the first parcel is
    // linked.
    state.linkingModel->setModel(0);
    window.selection = {"0104001001000", "0104001005000"};
    lifeCycle->RetirePins();
    EXPECT_TRUE(harness.Heard().isEmpty());
    // All the texts shown are compared, so this also rules out a question about the map.
    EXPECT_EQ(prompter.texts(), QStringList{"Parcels retired successfully."});
    EXPECT_EQ(parcel("0104001001000"), "N/");
    // The linked parcel joins the retire set after the unlinked one.
    EXPECT_TRUE(newestTask().contains(" 0104001005000 P " + QString::number(state.retireTransTypeID) +
                                      " closed by 2 0104001001000 P "))
        << newestTask().toStdString();
}

TEST_P(LifeCycle, RetireOfCondoUnitsThatAreNotLinkedAsUnitsDoesNothing)
{
    // The lowest PIN that fits, so that the same unit is picked on each run and backend.
    const QString unit =
        scalar("SELECT MIN(\"PIN\") FROM " + table("PARCELS") + " WHERE \"PARCELTYPE\"=2 AND \"STATUS\"='L'")
            .toString();
    // Without such a unit the selection would match no row, and the checks below would hold
    // without testing anything.
    ASSERT_FALSE(unit.isEmpty());
    const QStringList before = snapshot();
    window.selection = {unit};
    lifeCycle->RetirePins();
    EXPECT_TRUE(harness.Heard().isEmpty());
    EXPECT_TRUE(prompter.shown().isEmpty()) << shownText().toStdString();
    EXPECT_EQ(snapshot(), before);
}

TEST_P(LifeCycle, UnRetireKeepsTheHistoricalStatusAndRecordsATask)
{
    // The first parcel is retired, the second active. The active one takes no part, so the message
    // is singular and the task has a single transaction.
    window.selection = {"0111002004000", "0104001005000"};
    lifeCycle->UnRetirePins();
    EXPECT_TRUE(harness.Heard().isEmpty());
    EXPECT_EQ(infos(), QStringList{"Parcel un-retired successfully."}) << shownText().toStdString();
    // Un-retiring sets ACTIVE and leaves STATUS alone, so the H of a retired parcel stays.
    EXPECT_EQ(parcel("0111002004000"), "Y/H");
    EXPECT_EQ(parcel("0104001005000"), "Y/NULL");
    EXPECT_EQ(newestTask(), QString::number(state.unretireTaskTypeID) + " C: 0111002004000 P " +
                                QString::number(state.unretireTransTypeID) + " closed by 2");
    EXPECT_EQ(window.progress, QStringList{"Un-Retiring Pins"});
    EXPECT_EQ(window.calls,
              (QStringList{"recorded type " + QString::number(state.unretireTaskTypeID), "RefreshGrids"}));
}

TEST_P(LifeCycle, UnRetireOfAParcelWithAnOpenUnRetireClosesItAndRecordsNoTask)
{
    exec("INSERT INTO " + table("Tasks") + " (\"Type\", \"Status\") VALUES (" +
         QString::number(state.unretireTaskTypeID) + ", 'O')");
    // The row just inserted has the highest ID. That number is used again below to show that no
    // newer task was added.
    const long task = scalar("SELECT MAX(\"ID\") FROM " + table("Tasks")).toInt();
    exec("INSERT INTO " + table("Transactions") +
         " (\"TaskID\", \"MasterID\", \"TypeID\", \"PIN\", \"Role\") VALUES (" + QString::number(task) +
         ", " + QString::number(id("0111002004000")) + ", " + QString::number(state.unretireTransTypeID) +
         ", '0111002004000', 'P')");
    window.selection = {"0111002004000"};
    lifeCycle->UnRetirePins();
    // One parcel left out and none on a new task: the singular success line, with the note that no
    // task was created.
    EXPECT_EQ(infos(), QStringList{ParcelLifeCycle::UnRetireMessage({"0111002004000"}, 0, "PIN")});
    EXPECT_EQ(taskStatus(task), "C");
    EXPECT_EQ(scalar("SELECT MAX(\"ID\") FROM " + table("Tasks")).toInt(), task);
    // The old task is announced as completed. There is no "recorded" line, because no new task was
    // written.
    EXPECT_EQ(window.calls, (QStringList{"completed " + QString::number(task), "RefreshGrids"}));
}

TEST_P(LifeCycle, UnRetireOfActiveParcelsOnlySaysTheyAreAlreadyUnRetired)
{
    // Both runs add to the same list of messages, so the singular and the plural wording are
    // compared together below.
    window.selection = {"0104001005000"};
    lifeCycle->UnRetirePins();
    window.selection = {"0104001005000", "0104001001000"};
    lifeCycle->UnRetirePins();
    EXPECT_EQ(infos(),
              (QStringList{"The selected record cannot be un-retired because it is already un-retired.",
                           "The selected records cannot be un-retired because they are already "
                           "un-retired."}));
    // The command ends before any write, and so not even the grids are refreshed.
    EXPECT_TRUE(window.calls.isEmpty());
}

// A rule of the register that keeps the parcel row as it was: Retire and
// Unretire write nothing (no task either) and say which field the register
// kept, never that the parcel was retired.
TEST_P(LifeCycle, ARetireOrUnretireThatARuleOfTheRegisterKeepsSaysWhichFieldAndWritesNothing)
{
    // The expected text for STATUS stops before the value, while for ACTIVE the value the register
    // kept is checked as well.
    const struct {
        bool retire;
        const char *pin;
        const char *column;
        const char *told;
    } cases[] = {{true, "0104001005000", "ACTIVE", "ACTIVE is still \"Y\""},
                 {true, "0104001005000", "STATUS", "STATUS is still "},
                 {false, "0111002004000", "ACTIVE", "ACTIVE is still \"N\""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.retire ? "Retire " : "Unretire ") + c.column);
        ASSERT_EQ(RegisterRules::Add(*sample, "PARCELS", c.column, RegisterRules::Rule::KeepRow), QString());
        // Taken after the rule is added and anew for each case, so that only what the command does
        // can make a difference.
        const QStringList before = snapshot();
        prompter.clear();
        window.calls.clear();
        window.selection = {c.pin};
        if (c.retire)
            lifeCycle->RetirePins();
        else
            lifeCycle->UnRetirePins();
        EXPECT_TRUE(snapshot() == before) << "the register changed";
        // The database raises no error when a rule keeps the row, so the command has to notice
        // that the row did not change. A success message here would mean it trusted the statement
        // alone.
        EXPECT_FALSE(shownText().contains("successfully")) << shownText().toStdString();
        EXPECT_TRUE(shownText().contains("A rule of the register kept the parcel " + QString(c.pin)))
            << shownText().toStdString();
        EXPECT_TRUE(shownText().contains(c.told)) << shownText().toStdString();
        EXPECT_TRUE(window.calls.isEmpty()) << window.calls.join(" ").toStdString();
        // Removes the rule, so that the next case meets its own rule alone. On PostgreSQL the
        // function is dropped and CASCADE takes along the trigger that uses it; on SQLite the
        // trigger is all there is. For ACTIVE the name is keep_active.
        exec(sample->Kind() == SampleProject::Backend::PostgreSQL
                 ? "DROP FUNCTION \"" + sample->Schema() + "\".keep_" + QString(c.column).toLower() +
                       "() CASCADE"
                 : "DROP TRIGGER keep_" + QString(c.column).toLower());
    }
}

TEST_P(LifeCycle, DeletingOneNewParcelOfAnAddTaskLeavesTheTaskOpenForTheOther)
{
    // Task 26 added 0230005004000 and 0230005005000; both wait for the map.
    window.selection = {"0230005004000"};
    prompter.planYesNo(true);
    lifeCycle->DeletePin();
    ASSERT_EQ(prompter.shown().size(), 1) << shownText().toStdString();
    EXPECT_EQ(prompter.shown()[0].caption, "Confirm Delete");
    EXPECT_EQ(prompter.shown()[0].text, "Are you sure you want to permanently delete this parcel?");
    EXPECT_EQ(parcel("0230005004000"), "gone");
    EXPECT_EQ(taskStatus(26), "O");
    const QString links =
        "SELECT COUNT(*) FROM " + table("Transactions") + " WHERE \"TaskID\"=26 AND \"Role\"='L'";
    // The task had an L row for each of its two parcels. The delete takes away the row of the
    // deleted parcel, and the task stays open as long as one is left.
    EXPECT_EQ(scalar(links).toInt(), 1);
    EXPECT_EQ(newestTask(), QString::number(state.deleteTaskTypeID) + " C: 0230005004000 P " +
                                QString::number(state.deleteTransTypeID) + " closed by 2 (wrong parcel)")
        << "the parcel row is gone after its task was recorded";
    EXPECT_EQ(window.progress, (QStringList{"Deleting Pin", ""}));
    EXPECT_EQ(window.calls,
              (QStringList{"recorded type " + QString::number(state.deleteTaskTypeID), "RefreshGrids"}));

    // The last one closes it.
    window.selection = {"0230005005000"};
    prompter.planYesNo(true);
    lifeCycle->DeletePin();
    // With its last L row gone the task has nothing to wait for and is closed.
    EXPECT_EQ(taskStatus(26), "C");
    EXPECT_EQ(scalar(links).toInt(), 0);
}

TEST_P(LifeCycle, DeleteRefusesLinkedParcelsAndParcelsWithGenealogy)
{
    // None of the four tries plans an answer: each is refused before the question whether to
    // delete is asked.
    const QStringList before = snapshot();
    window.selection = {"0104001001000"};
    lifeCycle->DeletePin();
    // Neither of the two may be deleted, the first being linked and the second having the status
    // H, so the message is the plural one.
    window.selection = {"0104001001000", "0104001003000"};
    lifeCycle->DeletePin();
    // Retired but unlinked; its lot-line adjustment forbids the delete.
    window.selection = {"0230003011000", "0104001001000"};
    lifeCycle->DeletePin();
    // The second parcel could be deleted on its own, but one parcel with genealogy stops the whole
    // selection, and the message speaks of both.
    window.selection = {"0230003011000", "0104001005000"};
    lifeCycle->DeletePin();
    ASSERT_EQ(prompter.shown().size(), 4) << shownText().toStdString();
    EXPECT_EQ(infos()[0], "The selected record cannot be deleted until it is unlinked.");
    EXPECT_EQ(infos()[1], "The selected records cannot be deleted until they are unlinked.");
    EXPECT_EQ(prompter.shown()[2].caption, "Delete Not Allowed");
    EXPECT_EQ(infos()[2], "The selected parcel participates in one or more tasks that have genealogy." +
                              CrLf + "This parcel cannot be deleted until it is removed from the task(s).");
    EXPECT_EQ(infos()[3], "The selected parcels participate in one or more tasks that have genealogy." +
                              CrLf +
                              "These parcels cannot be deleted until they are removed from the task(s).");
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(window.calls.isEmpty());
}

TEST_P(LifeCycle, DeleteRefusesWhenTheGenealogyCannotBeChecked)
{
    const QStringList before = snapshot();
    // Makes the genealogy query fail. The snapshots are not affected, as they take their table
    // names from the sample and not from the state.
    state.tblTasks = "NoSuchTasks";
    window.selection = {"0104001005000", "0104001006000"};
    prompter.planYesNo(true);
    lifeCycle->DeletePin();
    EXPECT_EQ(errors().size(), 1) << shownText().toStdString();
    // A check that cannot be made counts as genealogy found. The user sees the error and then the
    // usual refusal, so an unreadable task table never leads to a delete.
    ASSERT_EQ(infos().size(), 1) << shownText().toStdString();
    EXPECT_TRUE(infos()[0].startsWith("The selected parcels participate in one or more tasks"));
    // The Yes planned above is not used: the refusal comes before the question.
    EXPECT_TRUE(questions().isEmpty());
    EXPECT_EQ(snapshot(), before);
}

TEST_P(LifeCycle, DeleteAnsweredNoDeletesNothing)
{
    const QStringList before = snapshot();
    window.selection = {"0104001005000", "0104001006000"};
    prompter.planYesNo(false);
    lifeCycle->DeletePin();
    EXPECT_EQ(questions(), QStringList{"Are you sure you want to permanently delete these 2 parcels?"});
    EXPECT_EQ(snapshot(), before);
}

// ---- rows another clerk changed after the grid read them

namespace {

// First line of the note; below it each parcel passed over has a line of its own with the reason
// in brackets.
const QString PassedOver = "These parcels changed since they were read and were left as they are:";

} // namespace

// Each command writes only the parcels still as it judged them from the
// grid's rows, inside its transaction, and names the others.
TEST_P(LifeCycle, RetirePassesOverParcelsRetiredOrLinkedMeanwhile)
{
    const QString modDate = "SELECT \"MODDATE\" FROM " + table("PARCELS") + " WHERE \"PIN\"='0104001005000'";
    window.selection = {"0104001005000", "0104001006000"};
    window.afterRead = [this] {
        // The old date serves as a mark: if the command wrote the row again, its own date would
        // replace it.
        exec("UPDATE " + table("PARCELS") +
             " SET \"ACTIVE\"='N', \"MODDATE\"='2020-01-01 00:00:00' WHERE \"PIN\"='0104001005000'");
    };
    lifeCycle->RetirePins();
    // Two were selected but one was written, so the success line is singular and comes before the
    // note on the other.
    EXPECT_EQ(infos(), QStringList{"Parcel retired successfully." + CrLf + PassedOver + CrLf +
                                   "0104001005000 (already retired)"})
        << shownText().toStdString();
    EXPECT_TRUE(scalar(modDate).toString().startsWith("2020-01-01")) << "not stamped again";
    EXPECT_EQ(parcel("0104001006000"), "N/");
    EXPECT_EQ(newestTask(), QString::number(state.retireTaskTypeID) + " C: 0104001006000 P " +
                                QString::number(state.retireTransTypeID) + " closed by 2");

    // Linked by another clerk: it is on the map now and stays active.
    prompter.clear();
    const int tasks = scalar("SELECT COUNT(*) FROM " + table("Tasks")).toInt();
    window.selection = {"0104001002000"};
    // The sample has this parcel linked. Clearing the status first makes the grid's row say
    // unlinked, so the command plans no map step for it, and the hook then links it.
    exec("UPDATE " + table("PARCELS") + " SET \"STATUS\"=NULL WHERE \"PIN\"='0104001002000'");
    window.afterRead = [this] {
        exec("UPDATE " + table("PARCELS") + " SET \"STATUS\"='L' WHERE \"PIN\"='0104001002000'");
    };
    lifeCycle->RetirePins();
    // With nothing written there is no success line; the note stands alone.
    EXPECT_EQ(infos(), QStringList{PassedOver + CrLf + "0104001002000 (linked meanwhile)"})
        << shownText().toStdString();
    EXPECT_EQ(parcel("0104001002000"), "Y/L");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + table("Tasks")).toInt(), tasks)
        << "no task for nothing written";
}

TEST_P(LifeCycle, UnRetirePassesOverParcelsUnRetiredOrGoneMeanwhile)
{
    const int tasks = scalar("SELECT COUNT(*) FROM " + table("Tasks")).toInt();
    // Both are retired when read. Afterwards one becomes active and the other is deleted, which
    // gives the two reasons expected below, in the order of the selection.
    window.selection = {"0111002004000", "0104001003000"};
    window.afterRead = [this] {
        exec("UPDATE " + table("PARCELS") + " SET \"ACTIVE\"='Y' WHERE \"PIN\"='0111002004000'");
        exec("DELETE FROM " + table("PARCELS") + " WHERE \"PIN\"='0104001003000'");
    };
    lifeCycle->UnRetirePins();
    EXPECT_EQ(infos(), QStringList{PassedOver + CrLf + "0111002004000 (already un-retired)" + CrLf +
                                   "0104001003000 (gone)"})
        << shownText().toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + table("Tasks")).toInt(), tasks) << "no un-retire task";
    // The grids are refreshed although nothing was written, since the rows they show are known to
    // be out of date.
    EXPECT_EQ(window.calls, (QStringList{"RefreshGrids"}));
}

TEST_P(LifeCycle, DeleteKeepsAParcelLinkedMeanwhileWithItsLinkRow)
{
    // Task 26 added both; the first is linked by another clerk once read.
    window.selection = {"0230005004000", "0230005005000"};
    window.afterRead = [this] {
        exec("UPDATE " + table("PARCELS") + " SET \"STATUS\"='L' WHERE \"PIN\"='0230005004000'");
    };
    prompter.planYesNo(true);
    lifeCycle->DeletePin();
    // The Yes was given for both parcels, yet each row is judged again when it is deleted, so the
    // linked one is kept and named.
    EXPECT_EQ(infos(), QStringList{PassedOver + CrLf + "0230005004000 (linked meanwhile)"})
        << shownText().toStdString();
    EXPECT_EQ(parcel("0230005004000"), "Y/L");
    EXPECT_EQ(parcel("0230005005000"), "gone");
    // The L row must stay with its parcel. If the delete cleared the rows of the whole selection
    // at once, the kept parcel would lose its place in task 26.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + table("Transactions") +
                     " WHERE \"TaskID\"=26 AND \"Role\"='L' AND \"PIN\"='0230005004000'")
                  .toInt(),
              1);
    EXPECT_EQ(newestTask(), QString::number(state.deleteTaskTypeID) + " C: 0230005005000 P " +
                                QString::number(state.deleteTransTypeID) + " closed by 2 (wrong parcel)");

    // All of them linked meanwhile: nothing is deleted and no task recorded.
    prompter.clear();
    window.calls.clear();
    const int tasks = scalar("SELECT COUNT(*) FROM " + table("Tasks")).toInt();
    window.selection = {"0104001005000"};
    window.afterRead = [this] {
        exec("UPDATE " + table("PARCELS") + " SET \"STATUS\"='L' WHERE \"PIN\"='0104001005000'");
    };
    prompter.planYesNo(true);
    lifeCycle->DeletePin();
    EXPECT_EQ(infos(), QStringList{PassedOver + CrLf + "0104001005000 (linked meanwhile)"})
        << shownText().toStdString();
    EXPECT_EQ(parcel("0104001005000"), "Y/L");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + table("Tasks")).toInt(), tasks);
    // No task is announced, neither completed nor recorded; the refresh is all that remains.
    EXPECT_EQ(window.calls, QStringList{"RefreshGrids"});
}

// ---- a failure at any statement

namespace {

// The three texts choose the branch in run(), go into the SQL of the trigger and become part of
// the test's name, so they must be spelled to suit all three uses.
struct Injection {
    const char *command;
    const char *table;
    const char *operation;
};

// Five statements for each command. An entry needs the selection in run() to make that statement
// touch a row, or the trigger would not fire on SQLite and the test would miss its error.
const Injection Injections[] = {
    {"Retire", "Transactions", "UPDATE"}, {"Retire", "Tasks", "UPDATE"},
    {"Retire", "PARCELS", "UPDATE"},      {"Retire", "Tasks", "INSERT"},
    {"Retire", "Transactions", "INSERT"}, {"Unretire", "Transactions", "UPDATE"},
    {"Unretire", "Tasks", "UPDATE"},      {"Unretire", "PARCELS", "UPDATE"},
    {"Unretire", "Tasks", "INSERT"},      {"Unretire", "Transactions", "INSERT"},
    {"Delete", "Transactions", "DELETE"}, {"Delete", "Tasks", "UPDATE"},
    {"Delete", "Tasks", "INSERT"},        {"Delete", "Transactions", "INSERT"},
    {"Delete", "PARCELS", "DELETE"},
};

// Built on the base fixture because its parameter is a pair of backend and statement, where
// ParcelCommands takes the backend alone.
class LifeCycleFailure : public ParcelCommandsBase,
                         public ::testing::WithParamInterface<std::tuple<SampleBackend, Injection>> {
protected:
    SampleBackend Backend() const override { return std::get<0>(GetParam()); }

    // Each command on a selection that runs every kind of its statements.
    void run(const QString &command)
    {
        // The first parcel makes the command close an open transaction and its task, the second
        // makes it insert a new task, so both the UPDATE and the INSERT statements are reached.
        if (command == "Retire") {
            // A linked parcel with an open retire transaction, and an unlinked one.
            window.selection = {"0207002005000", "0104001005000"};
            harness->Map().Link(id("0207002005000"));
            lifeCycle->RetirePins();
        } else if (command == "Unretire") {
            // The test inserts an open transaction for the first parcel beforehand; the second has
            // none and so calls for a new task.
            window.selection = {"0111002004000", "0104001003000"};
            lifeCycle->UnRetirePins();
        } else {
            // Both new parcels of ADD task 26, which then closes.
            window.selection = {"0230005004000", "0230005005000"};
            prompter.planYesNo(true);
            lifeCycle->DeletePin();
        }
    }
};

} // namespace

TEST_P(LifeCycleFailure, AFailingStatementLeavesTheDatabaseAsBeforeAndTellsNoOne)
{
    const Injection injection = std::get<1>(GetParam());
    if (QString(injection.command) == "Unretire") {
        // An open un-retire transaction to close.
        exec("INSERT INTO " + table("Tasks") + " (\"Type\", \"Status\") VALUES (" +
             QString::number(state.unretireTaskTypeID) + ", 'O')");
        exec("INSERT INTO " + table("Transactions") +
             " (\"TaskID\", \"MasterID\", \"TypeID\", \"PIN\", \"Role\") SELECT MAX(\"ID\"), " +
             QString::number(id("0111002004000")) + ", " + QString::number(state.unretireTransTypeID) +
             ", '0111002004000', 'P' FROM " + table("Tasks"));
    }
    // Taken after the preparation above and before the fault, so the inserted rows count as the
    // state to return to.
    const QStringList before = snapshot();
    injectFailure(injection.table, injection.operation);
    run(injection.command);
    // Also shows that statements which succeeded before the failing one are undone, since the
    // commands write several tables in one transaction.
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(errors().size(), 1) << shownText().toStdString();
    EXPECT_TRUE(errors()[0].contains("injected failure")) << errors()[0].toStdString();
    // The report must quote the statement that failed, not just the text from the database.
    EXPECT_TRUE(errors()[0].contains("Last Query: ")) << errors()[0].toStdString();
    // Announcements may not come before the commit: a window told of a task that is then rolled
    // back would show something that is not there.
    EXPECT_TRUE(window.calls.isEmpty()) << window.calls.join(", ").toStdString();
    EXPECT_TRUE(infos().filter("successfully").isEmpty()) << shownText().toStdString();
}

// Goes further than the table of injections above, which fails kinds of statements on a table:
// here each statement that passes the hook has its turn, whatever it reads or writes.
TEST_P(LifeCycle, EveryStatementOfEachCommandCanFailAndLeavesTheRegisterAsBefore)
{
    // Each command failed at its first statement, then its second, and so
    // on, until a run reaches its end without meeting the fault.
    struct Command {
        const char *name;
        std::function<void()> run;
    };
    const Command commands[] = {
        {"Retire",
         [this] {
             window.selection = {"0207002005000", "0104001005000"};
             // The map is not rolled back with the register, so each try links the parcel there
             // again.
             harness->Map().Link(id("0207002005000"));
             lifeCycle->RetirePins();
         }},
        {"Unretire",
         [this] {
             window.selection = {"0111002004000", "0104001003000"};
             lifeCycle->UnRetirePins();
         }},
        {"Delete",
         [this] {
             window.selection = {"0230005004000", "0230005005000"};
             prompter.planYesNo(true);
             lifeCycle->DeletePin();
         }},
    };
    for (const Command &command : commands) {
        SCOPED_TRACE(command.name);
        // A command of 12 statements is failed at k = 1 to 12. At k = 13 it runs through, n ends
        // at 12, and the check for n below k leaves the loop.
        for (int k = 1;; ++k) {
            SCOPED_TRACE(k);
            // Each try is a click of its own.
            QCoreApplication::processEvents();
            prompter.clear();
            window.calls.clear();
            const QStringList before = snapshot();
            int n = 0;
            ProjectSql::SetStatementHook([&](const QString &sql) {
                // Thrown in place of the k-th statement, in the form the commands get from a real
                // database failure.
                if (++n == k)
                    throw DatabaseError(-1, "injected fault", sql);
            });
            command.run();
            // The hook holds references to n and k, which end with this round, so it must be
            // removed before they do.
            ProjectSql::SetStatementHook(nullptr);
            if (n < k) {
                // The last run met no fault and its changes stay in the register. The next command
                // works on other parcels, so it still finds what it needs.
                EXPECT_NE(snapshot(), before) << "the whole command writes";
                // Guards against a hook that is not called: k would then be 1 here. A k of 3 or
                // more means that at least two statements were failed.
                EXPECT_GT(k, 2);
                break;
            }
            EXPECT_EQ(snapshot(), before);
            EXPECT_EQ(errors().size(), 1) << shownText().toStdString();
            EXPECT_TRUE(infos().filter("successfully").isEmpty()) << shownText().toStdString();
            // Keeps the loop from running for ever if a command's number of statements grew with
            // each try.
            ASSERT_LT(k, 200);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, LifeCycle,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL), BackendName);
// Two backends with 15 injections give 30 tests.
INSTANTIATE_TEST_SUITE_P(
    Statements, LifeCycleFailure,
    ::testing::Combine(::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                       ::testing::ValuesIn(Injections)),
    [](const auto &info) {
        // Gives names such as SQLite_Retire_UPDATE_Tasks. They must differ from each other, and
        // they do because no command, operation and table appear together twice in the list.
        const Injection &i = std::get<1>(info.param);
        return std::string(std::get<0>(info.param) == SampleBackend::SQLite ? "SQLite" : "PostgreSQL") + "_" +
               i.command + "_" + i.operation + "_" + i.table;
    });
