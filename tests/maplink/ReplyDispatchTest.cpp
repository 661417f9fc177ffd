#include "ClockReadings.h"
#include "MapLinkFixture.h"

#include "maplink/LinkStatusRecords.h"
#include "base/state/RegisterWrites.h"
#include "base/text/MapLinkMessage.h"

#include <QDateTime>

#include <limits>

using ReplyDispatch = MapLinkFixture;

namespace {
// The window calls, in this order, after a link reply naming a parcel of the register. "linked"
// and a running snake link add their own calls behind these, so the lists are compared whole.
const QStringList kLinkSteps{"CheckForCompletedTasks", "UpdateTaskTabGrid(0,false)", "RefreshGrids"};
}

TEST_F(ReplyDispatch, StatusWordsSetTheReplyStatusWhateverTheirCase)
{
    // Codes are told apart by the whole word in any case: "NotEditable" gives 4 although it ends
    // in "editable", which gives 5.
    const QList<QPair<QString, long>> cases{
        {"success", 1}, {"FAILED", 2}, {"NotEditable", 4}, {"editable", 5}, {"Success", 1}};
    // The status goes back to 0 before each word; otherwise the last "Success" could pass on a 1
    // left by an earlier line.
    for (const auto &[line, expected] : cases) {
        state.linkingModel->setReplyStatus(0);
        link->ProcessDataArrival(line);
        EXPECT_EQ(replyStatus(), expected) << line.toStdString();
    }
    state.linkingModel->setReplyStatus(0);
    // "version2" and "linkedx,5" begin with known words, so a match by prefix would show here as a
    // changed status or a call on the window.
    for (const char *ignored : {"unknownword", "version2", "linkedx,5"})
        link->ProcessDataArrival(ignored);
    EXPECT_EQ(replyStatus(), 0);
    EXPECT_TRUE(window.calls.isEmpty());
}

TEST_F(ReplyDispatch, LinkedRecordsTheLinkClosesItsTransactionAndSendsTheNextQueueEntry)
{
    // Two open transactions of the same parcel differ in their role alone: the reply has to close
    // "L" and leave "C" open.
    exec("INSERT INTO Transactions (TaskID, MasterID, Role, TimeClose) VALUES (1, 1024, 'L', NULL)");
    exec("INSERT INTO Transactions (TaskID, MasterID, Role, TimeClose) VALUES (1, 1024, 'C', NULL)");
    ClockReadings clock;
    // The second word finds the parcel already "L" and its transaction closed. It still makes the
    // full run of calls, and the count of linked parcels stays 1.
    for (const char *word : {"LINKED", "geolinked"}) {
        window.calls.clear();
        link->ProcessDataArrival(QString(word) + ",1024");
        EXPECT_EQ(replyStatus(), 1);
        EXPECT_EQ(window.calls,
                  (kLinkSteps + QStringList{"LinkParcelRecordRemove(1024)", "LinkParcelRecord(false)"}));
    }
    clock.Stop();
    EXPECT_EQ(status(1024), "L");
    EXPECT_EQ(linkedCount(), 1);
    // Role is left out of this query on purpose: had the "C" row been closed as well, the count
    // would be 2.
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM Transactions WHERE TimeClose IS NOT NULL AND UserCloseID=7").toInt(), 1);
    EXPECT_TRUE(scalar("SELECT TimeClose FROM Transactions WHERE Role='C'").isNull());
    // Closed at the reply's arrival, in whole seconds.
    const QDateTime closed = QDateTime::fromString(
        scalar("SELECT TimeClose FROM Transactions WHERE Role='L'").toString(), "yyyy-MM-dd HH:mm:ss");
    // A null or differently written TimeClose parses to an invalid date, so the case stops here
    // before comparing it with the clock.
    ASSERT_TRUE(closed.isValid());
    EXPECT_TRUE(clock.Hold(closed)) << clock.Told(closed);
}

TEST_F(ReplyDispatch, ADatabaseErrorNamesTheApplicationAndItsFourPartVersion)
{
    // The table name is taken from the state when the reply is handled, so a name the database
    // does not hold makes the UPDATE itself fail.
    state.tblParcels = "NoSuchTable";
    link->ProcessDataArrival("idunlinked,5");
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("An error occurred in the Sub, modUtilities.UpdateParcelStatus, of "
                                   "MarrowbyAdmin 4.2.0.0.\r\n"))
        << errors[0].toStdString();
    EXPECT_TRUE(
        errors[0].contains("Last Query: UPDATE \"NoSuchTable\" SET \"STATUS\" = NULL WHERE \"ID\" IN (5)"));
    // The error ends there: the reply's remaining steps still run.
    EXPECT_EQ(window.operation, "passing: Parcels Unlinked");
}

TEST_F(ReplyDispatch, ALinkedReplyWithoutParametersWritesNothingButMovesTheQueueOn)
{
    // With no comma there are no ids. The reply still counts as a success, 1, and the queue calls
    // are made with an empty id, so an empty reply cannot hold up the entries behind it.
    link->ProcessDataArrival("linked");
    EXPECT_EQ(replyStatus(), 1);
    EXPECT_EQ(linkedCount(), 0);
    // No parcel was written: no row of the grid is read again.
    EXPECT_EQ(window.calls, (QStringList{"CheckForCompletedTasks", "UpdateTaskTabGrid(0,false)",
                                         "LinkParcelRecordRemove()", "LinkParcelRecord(false)"}));
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(ReplyDispatch, SnakeLinkedIsRecordedAlwaysAndContinuesOnlyARunningSnakeLink)
{
    exec("INSERT INTO Transactions (TaskID, MasterID, Role, TimeClose) VALUES (1, 5, 'L', NULL)");
    // No snake link is running yet, so the two parcels are recorded and the calls end with the
    // common steps. Unlike "linked", this reply does not touch the queue.
    link->ProcessDataArrival("snakelinked,5,10");
    EXPECT_EQ(replyStatus(), 1);
    EXPECT_EQ(linkedCount(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Transactions WHERE TimeClose IS NULL").toInt(), 0);
    EXPECT_EQ(window.calls, kLinkSteps);
    EXPECT_TRUE(prompter.shown().isEmpty());

    window.calls.clear();
    // With the flag set, the same reply also hands its ids on to LinkParcelRecordsBySnake, after
    // the common steps.
    window.snakeStarted = true;
    link->ProcessDataArrival("SnakeLinked,1024");
    EXPECT_EQ(status(1024), "L");
    EXPECT_EQ(window.calls, kLinkSteps + QStringList{"LinkParcelRecordsBySnake(false,1024)"});
}

// The map has linked a parcel retired or deleted since it was asked: the
// register records no link for it (nor closes its link transaction), and the
// clerk is told which to check on the map; the others are recorded.
TEST_F(ReplyDispatch, ALinkOfARetiredOrDeletedParcelIsNotRecorded)
{
    // Parcel 5 keeps its row but is retired, while 77 has no row at all. The message therefore
    // names the first by PIN and the second by id, the only thing known of it.
    exec("UPDATE Parcels SET ACTIVE='N' WHERE ID=5");
    exec("INSERT INTO Transactions (TaskID, MasterID, Role, TimeClose) VALUES (1, 5, 'L', NULL)");
    exec("INSERT INTO Transactions (TaskID, MasterID, Role, TimeClose) VALUES (2, 10, 'L', NULL)");
    QList<RegisterWrite> heard;
    QObject::connect(state.registerWrites.get(), &RegisterWrites::Written,
                     [&](const RegisterWrite &write) { heard << write; });
    // The second reply finds parcel 10 linked and its transaction closed by the first, and its
    // write is announced all the same.
    for (const char *reply : {"linked,5,10,77", "snakelinked,5,10,77"}) {
        prompter.clear();
        heard.clear();
        link->ProcessDataArrival(reply);
        EXPECT_EQ(status(5), "");
        EXPECT_EQ(status(10), "L");
        EXPECT_TRUE(scalar("SELECT TimeClose FROM Transactions WHERE MasterID=5").isNull());
        EXPECT_FALSE(scalar("SELECT TimeClose FROM Transactions WHERE MasterID=10").isNull());
        EXPECT_EQ(
            prompter.texts(),
            QStringList{"The map reported these parcels linked, but they are retired or no longer in the "
                        "register, so their link was not recorded. Check them on the map: P-5 (retired), "
                        "id 77 (deleted)."});
        // What was written is announced as the map link window's own.
        ASSERT_EQ(heard.size(), 1);
        EXPECT_EQ(heard[0].parcels, QSet<long>{10});
        // The window is cast to MapLinkWindow first because a base part can lie at another address
        // than the whole object; as bare void pointers the two would then compare unequal.
        EXPECT_EQ(heard[0].writer, static_cast<const void *>(static_cast<MapLinkWindow *>(&window)));
    }
    // The list is cleared in each pass, so what is left here is the write of the snake reply.
    EXPECT_EQ(heard[0].command, "Link By Snake");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Transactions WHERE TimeClose IS NULL").toInt(), 1);
}

TEST_F(ReplyDispatch, CtGeoLinkedClosesTransactionsButLeavesLinkStatus)
{
    exec("INSERT INTO Transactions (TaskID, MasterID, Role) VALUES (1, 1024, 'L')");
    // The refresh of the grids is expected too, although this reply changes no parcel's status.
    link->ProcessDataArrival("ctgeolinked,1024");
    EXPECT_EQ(replyStatus(), 1);
    EXPECT_EQ(status(1024), "");
    EXPECT_FALSE(scalar("SELECT TimeClose FROM Transactions").isNull());
    EXPECT_EQ(window.calls, kLinkSteps);
}

TEST_F(ReplyDispatch, UnlinkedByIdsOrPinsClearsTheLinkStatus)
{
    exec("UPDATE Parcels SET STATUS='L'");
    // All four parcels start linked. This reply takes off 5 and 10, the next one 1024, and the PIN
    // without a row is passed over, which leaves 1025 alone.
    link->ProcessDataArrival("idunlinked,5,10");
    EXPECT_EQ(replyStatus(), 1);
    link->ProcessDataArrival("pinunlinked,P-1024,NO-SUCH-PIN");
    EXPECT_EQ(linkedCount(), 1);
    EXPECT_EQ(status(1025), "L");
    EXPECT_EQ(window.operation, "passing: Parcels Unlinked");
    EXPECT_EQ(window.calls, (QStringList{"RefreshGrids", "RefreshGrids"}));
    // A list in which no PIN is known changes nothing and raises no message, unlike a link reply,
    // which names the ids it cannot find.
    link->ProcessDataArrival("pinunlinked,NO-SUCH-PIN");
    EXPECT_EQ(linkedCount(), 1);
    EXPECT_TRUE(prompter.shown().isEmpty());
}

// Long id and PIN lists are written a bounded batch at a time: the parcels
// named late in a list of thousands are reached as well.
TEST_F(ReplyDispatch, LongListsAreHandledInBatches)
{
    exec("INSERT INTO Transactions (TaskID, MasterID, Role) VALUES (1, 10, 'L')");
    QStringList ids, pins;
    // These ids and PINs match no parcel. They only fill the lists past two full batches, so that
    // the real entries fall into later ones.
    for (int i = 0; i < 2 * LinkStatusRecords::BatchSize + 500; ++i)
        ids << QString::number(100000 + i), pins << "NO-" + QString::number(i);
    // Parcel 5 lands at index BatchSize + 7, inside the second batch, and 10 at the very end. The
    // single open transaction belongs to 10, so closing has to reach the end of the list too.
    ids.insert(LinkStatusRecords::BatchSize + 7, "5");
    ids << "10";
    link->ProcessDataArrival("linked," + ids.join(","));
    EXPECT_EQ(status(5), "L");
    EXPECT_EQ(status(10), "L");
    EXPECT_FALSE(scalar("SELECT TimeClose FROM Transactions").isNull());
    // The ids the register does not hold are named for the clerk to check.
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(
        prompter.shown()[0].text.contains("Check them on the map: id 100000 (deleted), id 100001 (deleted)"));
    prompter.clear();

    // P-10 stands behind all the unknown PINs, so its status is cleared only if the last batch is
    // run. Parcel 5 is not named and keeps its link.
    pins << "P-10";
    link->ProcessDataArrival("pinunlinked," + pins.join(","));
    EXPECT_EQ(status(10), "");
    EXPECT_EQ(status(5), "L");
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_F(ReplyDispatch, LocatedAsksBeforeUnlinkingWhatTheMapLacks)
{
    exec("UPDATE Parcels SET STATUS='L'");
    // Without ids the reply means that every parcel was found; ids behind the word are those the
    // map lacks.
    link->ProcessDataArrival("located");
    EXPECT_EQ(window.operation, "Parcels successfully located.");
    EXPECT_TRUE(prompter.shown().isEmpty());

    // After No the four links stay and the grids are not refreshed. The one RefreshGrids expected
    // further down therefore belongs to the Yes, which takes the count from 4 to 2.
    prompter.planYesNo(false);
    link->ProcessDataArrival("located,5,10");
    EXPECT_EQ(linkedCount(), 4);
    EXPECT_EQ(window.operation, "Locating parcels failed.");
    EXPECT_EQ(
        prompter.textsOf(ScriptedPrompter::Kind::YesNo),
        QStringList{"Unable to locate some or all of the parcels on the map.  Do you wish to unlink them?"});

    prompter.planYesNo(true);
    link->ProcessDataArrival("located,5,10");
    EXPECT_EQ(linkedCount(), 2);
    EXPECT_EQ(window.calls, QStringList{"RefreshGrids"});

    exec("UPDATE Parcels SET STATUS='H' WHERE ID=1025");
    link->ProcessDataArrival("historicallocated");
    EXPECT_EQ(window.operation, "Historical parcels successfully located.");
    prompter.planYesNo(true);
    // Yes clears the "H" to null, which status() reads as an empty text. The panel still reports a
    // failure, since the parcel was not located.
    link->ProcessDataArrival("historicallocated,1025");
    EXPECT_EQ(status(1025), "");
    EXPECT_EQ(window.operation, "Locating historical parcels failed.");
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::YesNo).last(),
              "Unable to locate some or all of the historical parcels on the map.  Do you wish to remove the "
              "historical flag on them?");
}

TEST_F(ReplyDispatch, VersionSetsTheCaptionTexts)
{
    // "LOCAL" in capitals stands for no version and leaves SdeVersion empty. The lower-case
    // "local" further down is kept as a version's name, so case counts in the parameter though not
    // in the command word.
    link->ProcessDataArrival("version,LOCAL");
    EXPECT_EQ(window.operation, "Geodatabase Type: Non-Versioned Geodatabase");
    EXPECT_EQ(window.caption,
              "Linking Model: Parcel Polygon    |    Geodatabase Type: Non-Versioned Geodatabase");
    EXPECT_EQ(state.linkingModel->SdeVersion(), "");

    link->ProcessDataArrival("VERSION,SDE.Default");
    EXPECT_EQ(window.operation, "Geodatabase Type: SDE - Parcel(s) Version: SDE.Default");
    EXPECT_EQ(window.caption,
              "Linking Model: Parcel Polygon    |    Geodatabase Type: SDE - Parcel(s) Version: SDE.Default");
    EXPECT_EQ(state.linkingModel->SdeVersion(), "SDE.Default");

    link->ProcessDataArrival("version,local");
    EXPECT_EQ(state.linkingModel->SdeVersion(), "local");
    EXPECT_EQ(replyStatus(), 0);

    // A version name of a megabyte: the caption and the panel show its start.
    const QString huge(1'000'000, QLatin1Char('v'));
    // The model keeps the whole name; only the texts for display are cut.
    link->ProcessDataArrival("version," + huge);
    EXPECT_EQ(state.linkingModel->SdeVersion(), huge);
    EXPECT_LE(window.caption.size(), 300);
    EXPECT_TRUE(window.caption.endsWith("vvv...")) << window.caption.toStdString();
    EXPECT_LE(window.operation.size(), 300);
}

TEST_F(ReplyDispatch, SelectedGeoParcels)
{
    // "||" parts the outcome from the records and from what follows them, which is dropped. The
    // records keep their own commas and single bars and reach the grid call as they came.
    link->ProcessDataArrival("selectedgeoparcels,success||A-1|55|3,A-2|56|3||ignored");
    EXPECT_EQ(replyStatus(), 1);
    EXPECT_EQ(window.calls,
              (QStringList{"GetSelectedTaskTypeObject", "ctAddNewGeoParcelsToGrid(A-1|55|3,A-2|56|3)"}));

    // Set to 0 to show that the failing outcomes leave the reply status alone: they report by
    // message, and "OTHER" does not even do that.
    state.linkingModel->setReplyStatus(0);
    window.calls.clear();
    link->ProcessDataArrival("selectedgeoparcels,FAILED||No edit session.");
    link->ProcessDataArrival("selectedgeoparcels,NoSelection||Nothing selected.");
    link->ProcessDataArrival("selectedgeoparcels,OTHER");
    EXPECT_EQ(replyStatus(), 0);
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message),
              (QStringList{"No edit session.", "Nothing selected."}));
    EXPECT_EQ(window.calls.count("GetSelectedTaskTypeObject"), 3);

    // The listener's text shown in a box is cut to a sane length.
    prompter.clear();
    link->ProcessDataArrival("selectedgeoparcels,FAILED||" + QString(100'000, QLatin1Char('x')));
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_LE(prompter.texts()[0].size(), 2000);

    // One line has no outcome and the other promises records without a "||" part. Both end in the
    // error report for a missing element, and neither sets the status to 1.
    for (const char *broken : {"selectedgeoparcels", "selectedgeoparcels,SUCCESS"}) {
        prompter.clear();
        link->ProcessDataArrival(broken);
        EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport),
                  QStringList{"Error: 9 Subscript out of range occurred in Marrowby Administrator 4.2 "
                              "frmStart.ProcessDataArrival."});
    }
    EXPECT_EQ(replyStatus(), 0);
}

TEST_F(ReplyDispatch, AMapSelectionIsShownAndSelectIsSentAgain)
{
    connectToListener();
    harness->PushSelection({"5", "10"}, false);
    // Connecting leaves one entry in the log, so the second is the SELECT sent after the first
    // selection, and the third the one after the next.
    ASSERT_TRUE(harness.WaitForLog(2));
    EXPECT_EQ(harness.Heard().last(), "SELECT");
    harness->PushSelection({"P-5"}, true);
    ASSERT_TRUE(harness.WaitForLog(3));
    EXPECT_EQ(window.calls,
              (QStringList{"ParcelsSelectedFromMap(5,10,false)", "ParcelsSelectedFromMap(P-5,true)"}));
}

TEST_F(ReplyDispatch, ASelectionByIdThatIsNoListOfIdsIsRefusedBeforeItsHandler)
{
    // The first number has twenty digits, more than a 64-bit integer holds; the others carry a
    // letter and a wrong separator. One bad entry refuses the whole list, the valid 5 included.
    for (const char *line : {"idselected,99999999999999999999", "idselected,5,x", "IDSELECTED,5;10"}) {
        prompter.clear();
        link->ProcessDataArrival(line);
        ASSERT_EQ(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).size(), 1) << line;
        EXPECT_TRUE(prompter.texts()[0].startsWith("Error: 13 Type mismatch"))
            << prompter.texts()[0].toStdString();
        EXPECT_TRUE(prompter.texts()[0].contains("frmStart.ProcessDataArrival"));
    }
    EXPECT_TRUE(window.calls.isEmpty()) << window.calls.join(" ").toStdString();
    // Spaces around an id are accepted, and an empty list still reaches the handler, hence two
    // calls.
    link->ProcessDataArrival("idselected, 5 ,10");
    link->ProcessDataArrival("idselected,");
    EXPECT_EQ(window.calls.size(), 2);
}

// A box raised by a reply stands while the listener goes on: the box does
// not wait to be closed, and a question, which does, lets the replies after
// it be read and handled while it stands.
TEST_F(ReplyDispatch, RepliesGoOnBeingHandledWhileABoxRaisedByAReplyStands)
{
    connectToListener();
    state.linkingModel->setReplyStatus(0);
    // The first line raises the error box and the second sets 5, so reaching 5 shows that the box
    // did not hold up the line behind it.
    ASSERT_TRUE(
        receive("idselected,99999999999999999999\r\neditable\r\n", [&] { return replyStatus() == 5; }));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.shown()[0].modeless);
    EXPECT_EQ(prompter.shown()[0].kind, ScriptedPrompter::Kind::ErrorReport);
    EXPECT_TRUE(prompter.shown()[0].text.contains("frmStart.ProcessDataArrival"));

    state.linkingModel->setReplyStatus(0);
    QList<long> statusUnderTheQuestion;
    // This runs while the question is still open: it sends another reply and turns the loop until
    // that is handled. A status of 1 can only come from "success", handled underneath the
    // question.
    prompter.whileShown = [&](const ScriptedPrompter::Shown &) {
        harness->SendRaw("success\r\n");
        ListenerHarness::WaitFor([&] { return replyStatus() != 0; }, HangGuardMs);
        statusUnderTheQuestion << replyStatus();
    };
    ASSERT_TRUE(receive("located,5\r\n", [&] { return !statusUnderTheQuestion.isEmpty(); }));
    // The hook refers to a local list, so it is taken off before the list goes out of scope.
    prompter.whileShown = nullptr;
    EXPECT_EQ(statusUnderTheQuestion, QList<long>{1});
}

TEST_F(ReplyDispatch, TheSelectToolHearsTheMapsSelectionOnce)
{
    connectToListener();
    harness->Map().selection = {"5", "10"};
    link->SendToMRL(MapLinkMessage::Select());
    // Three entries: one from connecting, the SELECT sent here, and the one sent again once the
    // selection has come in.
    ASSERT_TRUE(harness.WaitForLog(3));
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return !window.calls.isEmpty(); }));
    // A pause that only gives a fault the chance to select again.
    ListenerHarness::WaitFor([] { return false; }, 50);
    EXPECT_EQ(harness.Heard().mid(1), (QStringList{"SELECT", "SELECT"}));
    EXPECT_EQ(window.calls, QStringList{"ParcelsSelectedFromMap(5,10,false)"});
}

TEST_F(ReplyDispatch, DisconnectClosesTheConnection)
{
    connectToListener();
    harness->PushDisconnect();
    EXPECT_TRUE(ListenerHarness::WaitFor([&] { return !link->IsConnected(); }));
    EXPECT_EQ(window.picture, "ArcOff");
}

TEST_F(ReplyDispatch, BlankLinesAreSkippedAndABatchIsHandledInOrder)
{
    connectToListener();
    // Five calls are the three common steps and the two of the queue. "LINKED,5" is trimmed before
    // it is read, and coming last it turns the 5 of "editable" into 1.
    ASSERT_TRUE(
        receive("\r\n   \r\neditable\r\n\r\n  LINKED,5  \r\n", [&] { return window.calls.size() >= 5; }));
    EXPECT_EQ(replyStatus(), 1);
    EXPECT_EQ(status(5), "L");
    EXPECT_EQ(window.calls,
              (kLinkSteps + QStringList{"LinkParcelRecordRemove(5)", "LinkParcelRecord(false)"}));

    // The other way round the status ends at 5.
    ASSERT_TRUE(receive("linked,10\r\nEditable\r\n", [&] { return replyStatus() == 5; }));
    EXPECT_EQ(status(10), "L");
}

TEST_F(ReplyDispatch, ALineCutAcrossTwoSegmentsIsJoined)
{
    connectToListener();
    // A kept piece never counts as a whole line here, however slow the
    // machine: the pause itself is another case's.
    link->SetLinePause(std::numeric_limits<int>::max());
    // The first piece is a valid reply by itself: handled too early it would link parcel 10.
    // Joined with "24" it names 1024, so the status of 10 tells the two apart.
    harness->SendRaw("linked,10");
    ListenerHarness::WaitFor([] { return false; }, 30);
    ASSERT_TRUE(receive("24\r\n", [&] { return status(1024) == "L"; }));
    EXPECT_EQ(status(10), "");
    EXPECT_EQ(linkedCount(), 1);

    // The listener cuts its own reply to a LINK command in the same place.
    harness->SplitNextReply(9, 30);
    // Cut after nine characters, "linked,1025" again starts with "linked,10". The count of 2
    // stands for 1024 and 1025.
    link->SendToMRL(MapLinkMessage::Link(1025, -1, -1, false));
    EXPECT_TRUE(ListenerHarness::WaitFor([&] { return status(1025) == "L"; }));
    EXPECT_EQ(linkedCount(), 2);
}

TEST_F(ReplyDispatch, AFinalLineWithoutCrLfIsHandledWhenNothingMoreComes)
{
    connectToListener();
    link->SetLinePause(20);
    // "editable" alone would leave 5; only the unfinished "success", taken as a line after the
    // short pause, gives 1.
    EXPECT_TRUE(receive("editable\r\nsuccess", [&] { return replyStatus() == 1; }));
    state.linkingModel->setReplyStatus(0);
    EXPECT_TRUE(receive("linked,5", [&] { return status(5) == "L"; }));
}

TEST_F(ReplyDispatch, IdsAndPinsFromTheListenerNeverReachSqlAsText)
{
    exec("UPDATE Parcels SET STATUS='L' WHERE ID IN (5,10)");
    exec("INSERT INTO Transactions (TaskID, MasterID, Role) VALUES (1, 1024, 'L')");
    // Yes is planned so that the "located" line gets as far as its unlinking, which still must
    // change nothing.
    prompter.planYesNo(true);
    // Put into an IN list as text, "1) OR (1=1" would read IN (1) OR (1=1) and match every row.
    // Two linked parcels and one open transaction beforehand make both a wrong link and a wrong
    // unlink visible.
    for (const char *line : {"linked,1) OR (1=1", "ctgeolinked,0) OR (1=1", "idunlinked,1) OR (1=1",
                             "pinunlinked,x') OR ('1'='1", "located,0) OR (1=1"})
        link->ProcessDataArrival(line);
    EXPECT_EQ(linkedCount(), 2);
    EXPECT_EQ(status(1024), "");
    EXPECT_TRUE(scalar("SELECT TimeClose FROM Transactions").isNull());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Parcels").toInt(), 4);
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty());
}

TEST_F(ReplyDispatch, AWaitInsideAReplyHandlerStillHearsItsAnswer)
{
    connectToListener();
    bool nestedResult = false;
    long nestedStatus = -1;
    window.onLinkParcelRecord = [&] {
        // LinkParcelRecord may be called again later; -1, which is no reply status, marks that the
        // wait has not yet run, so it is made once only.
        if (nestedStatus != -1)
            return;
        // The reply "linked,5" is still being handled here, with its status 1 already set. The
        // wait succeeds only if the map's answer is read inside the handler, and that answer then
        // leaves 5.
        nestedResult = link->SendToMRLWait(MapLinkMessage::VerifyEditState(), 10, "");
        nestedStatus = replyStatus();
    };
    ASSERT_TRUE(receive("linked,5\r\n", [&] { return nestedStatus != -1; }));
    EXPECT_TRUE(nestedResult);
    EXPECT_EQ(nestedStatus, 5);
}

TEST_F(ReplyDispatch, AListenerThatNeverEndsItsLineIsRefusedAndDisconnected)
{
    connectToListener();
    // A tab is no space: "success\t" is no reply status.
    link->Linking().setReplyStatus(0);
    harness->SendRaw("success\t\r\n");
    ListenerHarness::WaitFor([] { return false; }, 50);
    EXPECT_EQ(link->Linking().ReplyStatus(), 0);

    // 16 MiB take many turns of the loop: on a busy machine a gap between two
    // pieces could outlast the pause after which a kept piece counts as a
    // line, and the bound would never be reached.
    link->SetLinePause(std::numeric_limits<int>::max());
    // No line end is sent, so the piece kept grows past the limit. The error names
    // tcpClient_DataArrival, not ProcessDataArrival: the text is refused while it is gathered and
    // never handled as a reply.
    harness->SendRaw(QByteArray(ReplyLineBuffer::MaxLineLength + 1460, '7'));
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return !prompter.shown().isEmpty(); }));
    EXPECT_TRUE(prompter.shown()[0].text.contains("frmStart.tcpClient_DataArrival"));
    EXPECT_TRUE(prompter.shown()[0].text.contains("reply line of more than"));
    EXPECT_TRUE(ListenerHarness::WaitFor([&] { return window.picture == "ArcOff"; }));
    EXPECT_FALSE(link->IsConnected());
}
