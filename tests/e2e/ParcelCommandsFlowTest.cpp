// Retire, Unretire, Delete Unknown and the card menu's Force and Unlink
// through the main window on the sample project, against the listener
// stand-in: the map messages in order, the rows afterwards and the messages.

#include "MainWindowFlow.h"
#include "SilenceClock.h"

#include "app/MainStatusBar.h"
#include "app/MainBar.h"
#include "maplink/MapLinkService.h"
#include "base/sql/ProjectSql.h"
#include "taskedit/grid/CtGridModel.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>

namespace {

class ParcelCommandsFlow : public MainWindowFlow {
protected:
    void SetUp() override
    {
        MainWindowFlow::SetUp();
        if (HasFatalFailure())
            return;
        // The system type ids as the create-task page's start caches them.
        for (auto [name, id] :
             {std::pair{"ADD", &state.addTaskTypeID}, std::pair{"DELETE", &state.deleteTaskTypeID},
              std::pair{"RETIRE", &state.retireTaskTypeID}, std::pair{"UNRETIRE", &state.unretireTaskTypeID}})
            *id = scalar(QString("SELECT \"ID\" FROM \"TaskTypes\" WHERE \"Name\"='%1'").arg(name)).toInt();
        for (auto [name, id] :
             {std::pair{"ADD", &state.addTransTypeID}, std::pair{"DELETE", &state.deleteTransTypeID},
              std::pair{"RETIRE", &state.retireTransTypeID},
              std::pair{"UNRETIRE", &state.unretireTransTypeID}, std::pair{"LINK", &state.linkTransTypeID}})
            *id = scalar(QString("SELECT \"ID\" FROM \"TransTypes\" WHERE \"Name\"='%1'").arg(name)).toInt();
        ASSERT_TRUE(harness.WaitForLog(1));
        harness->ClearLog();
        ASSERT_NE(open({"~root", "A01", "B0104", "C0104001"}), nullptr);
        prompter.clear();
    }

    QString id(const QString &pin)
    {
        return scalar("SELECT \"ID\" FROM \"PARCELS\" WHERE \"PIN\"='" + pin + "'").toString();
    }
    // Clicks the first parcel's row and control-clicks the others.
    void select(const QStringList &pins)
    {
        for (const QString &pin : pins) {
            const int row = int(pinsShown().indexOf(pin));
            ASSERT_GE(row, 0) << pin.toStdString();
            clickRow(row, pin == pins.first() ? Qt::KeyboardModifiers() : Qt::ControlModifier);
        }
        ASSERT_EQ(selectedPins().size(), pins.size());
        prompter.clear();
    }
    QString parcel(const QString &pin)
    {
        QSqlQuery q(sample->Database());
        q.exec("SELECT \"ACTIVE\", \"STATUS\" FROM \"PARCELS\" WHERE \"PIN\"='" + pin + "'");
        if (!q.next())
            return "gone";
        return q.value(0).toString() + "/" + (q.value(1).isNull() ? QString("NULL") : q.value(1).toString());
    }
    // The newest task: its type, status and transactions.
    QString newestTask()
    {
        const QString task = scalar("SELECT MAX(\"ID\") FROM \"Tasks\"").toString();
        QString text =
            scalar("SELECT \"Type\" || ' ' || \"Status\" FROM \"Tasks\" WHERE \"ID\"=" + task).toString() +
            ":";
        QSqlQuery q(sample->Database());
        q.exec("SELECT \"PIN\", \"Role\", \"TypeID\", \"TimeClose\" IS NOT NULL FROM \"Transactions\" WHERE "
               "\"TaskID\"=" +
               task + " ORDER BY \"ID\"");
        while (q.next())
            text += QString(" %1 %2 %3 %4")
                        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toBool() ? "closed" : "open");
        return text;
    }
    // The create-task page shown, built from these selected parcels; null
    // when it did not settle with a row for each.
    QTableView *shownPageOf(const QStringList &pins)
    {
        select(pins);
        showTaskEditorTab();
        control<QComboBox>("cboCtTaskMode")->setCurrentIndex(-1);
        control<QComboBox>("cboCtTaskMode")->setCurrentIndex(0);
        auto *page = control<QTableView>("grdCtParcels");
        return WindowSettled(*window) && page->model()->rowCount() == pins.size() ? page : nullptr;
    }
    // The map's "linked" for a lot: recorded, and the window settled.
    bool mapLinked(const QString &lot)
    {
        harness->SendRaw(("linked," + id(lot) + "\r\n").toLatin1());
        return ListenerHarness::WaitFor([&] { return parcel(lot) == "Y/L"; }) && WindowSettled(*window);
    }
    // Every cell of the create-task page, a line a row.
    QStringList pageCells()
    {
        const QAbstractItemModel *model = control<QTableView>("grdCtParcels")->model();
        QStringList lines;
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->index(r, c).data(Qt::EditRole).toString();
            lines << cells.join("|");
        }
        return lines;
    }
    // A write of some of the selected parcels while the create-task page is
    // shown: the PINs it writes, the write, what each of them is once written
    // (by default linked), and the selection (by default three lots).
    struct PageWrite {
        QStringList written;
        std::function<void()> write;
        std::function<bool(const QString &pin)> done;
        std::function<void()> select;
    };
    void pageFollows(const PageWrite &w);
    // Everything the clerk sees of the window beside the page: the grid's
    // cells, the status bar and which tools are offered.
    QStringList windowShown()
    {
        QStringList lines = gridCells();
        for (int p = 0; p < MainStatusBar::PanelCount; ++p)
            lines << "panel " + window->sbrMain().PanelText(p);
        return lines + toolsOffered();
    }
    void exec(const QString &sql)
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
    }
    // Lots of a block of their own (0104008), unlinked and in no task.
    QStringList addLots(int count)
    {
        exec("INSERT INTO \"PARCELS\" (\"PIN\", \"ACTIVE\", \"PARCELTYPE\", \"SUBNAME\") WITH RECURSIVE"
             " \"N\"(\"I\") AS (SELECT 1 UNION ALL SELECT \"I\" + 1 FROM \"N\" WHERE \"I\" < " +
             QString::number(count) +
             ") SELECT '0' || CAST(104008001000 + \"I\" AS VARCHAR(20)), 'Y', 3, 'LOT' FROM \"N\"");
        QStringList pins;
        for (int i = 1; i <= count; ++i)
            pins << "0" + QString::number(104008001000LL + i);
        return pins;
    }
    // The block of the lots opened (its section read again) and its rows all selected.
    void selectBlockOfLots()
    {
        node("B0104")->setExpanded(false);
        ASSERT_NE(open({"~root", "A01", "B0104", "C0104008"}), nullptr);
        ASSERT_TRUE(WindowSettled(*window));
        dgCards->setFocus();
        QTest::keyClick(dgCards, Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(selectedPins().size(), dgCards->model()->rowCount());
        prompter.clear();
    }
    MapLink &mapLink() { return dynamic_cast<MapLinkService &>(*window->Services().mapLink).Link(); }
    void rightClickOn(const QString &pin)
    {
        rightClick(dgCards, dgCards->visualRect(dgCards->model()->index(int(pinsShown().indexOf(pin)), 0)));
    }
};

const QString CrLf = "\r\n";

} // namespace

TEST_F(ParcelCommandsFlow, RetireTakesTheLinkedParcelOffTheMapAndRecordsATask)
{
    harness->Map().Link(id("0104001001000").toLongLong());
    select({"0104001005000", "0104001001000"});
    tool("btnRetire")->trigger();
    EXPECT_EQ(harness.Heard(),
              (QStringList{"LOCATE|mark", "VERIFYEDITSTATE", "RETIRE|" + id("0104001001000")}));
    EXPECT_EQ(prompter.texts(), QStringList{"Parcels retired successfully."});
    EXPECT_EQ(parcel("0104001005000"), "N/");
    EXPECT_EQ(parcel("0104001001000"), "N/");
    EXPECT_EQ(newestTask(), QString("%1 C: 0104001005000 P %2 closed 0104001001000 P %2 closed")
                                .arg(state.retireTaskTypeID)
                                .arg(state.retireTransTypeID));
    EXPECT_EQ(selectedPins(), (QStringList{"0104001001000", "0104001005000"}))
        << "the refresh keeps the selection";
    EXPECT_EQ(panel(3), "");
}

// The map puts a reply the program refuses before its answer to the
// edit-state question: the error message stands, and the retirement goes on
// with the map's answers while it does. (A box that waited to be closed
// would stand here until the RETIRE had been sent, which it would hold up.)
TEST_F(ParcelCommandsFlow, AMalformedReplyLeavesItsErrorStandingWhileTheCommandGoesOn)
{
    harness->Map().Link(id("0104001001000").toLongLong());
    select({"0104001001000"});
    QObject::connect(&harness.listener(), &MapListener::commandReceived, [&](const QString &command) {
        if (command == "VERIFYEDITSTATE")
            harness->SendRaw("idselected,99999999999999999999\r\n");
    });
    prompter.whileShown = [&](const ScriptedPrompter::Shown &shown) {
        if (shown.kind == ScriptedPrompter::Kind::ErrorReport)
            ListenerHarness::WaitFor([&] { return harness.Heard().size() >= 2; }, HangGuardMs);
    };
    tool("btnRetire")->trigger();
    prompter.whileShown = nullptr;

    EXPECT_EQ(harness.Heard(),
              (QStringList{"LOCATE|mark", "VERIFYEDITSTATE", "RETIRE|" + id("0104001001000")}));
    ASSERT_EQ(prompter.shown().size(), 2) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(prompter.shown()[0].kind, ScriptedPrompter::Kind::ErrorReport);
    EXPECT_TRUE(prompter.shown()[0].modeless) << "the error stands while the command goes on";
    EXPECT_TRUE(prompter.shown()[0].text.contains("Type mismatch"));
    EXPECT_EQ(prompter.shown()[1].text, "Parcel retired successfully.");
    EXPECT_EQ(parcel("0104001001000"), "N/");
}

TEST_F(ParcelCommandsFlow, RetireWaitsTenSecondsForASilentMapThenAsksAndNoWritesNothing)
{
    harness->SetMode(MapListener::Mode::Stall);
    harness->Map().Link(id("0104001001000").toLongLong());
    select({"0104001001000"});
    const QVariant before = scalar("SELECT COUNT(*) || '/' || MAX(\"ID\") FROM \"Tasks\"");
    SilenceClock clock(mapLink());
    clock.RunOutWaitsOf(harness.listener(), "VERIFYEDITSTATE");
    tool("btnRetire")->trigger();
    // The edit-state question goes unanswered: 10 of the map link's seconds,
    // and the one that ends the wait.
    ASSERT_EQ(clock.Seconds().size(), 1);
    EXPECT_GE(clock.Seconds()[0], 11);
    EXPECT_LE(clock.Seconds()[0], 12);
    EXPECT_EQ(harness.Heard(), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE"}));
    // The clerk is told the map did not answer, then asked as for any refusal.
    EXPECT_EQ(prompter.texts(), (QStringList{"The map did not answer \"Retire\" in time.",
                                             "Unable to remove the parcel to be retired from the map." +
                                                 CrLf + "Would you like to retire it anyway?"}));
    EXPECT_EQ(parcel("0104001001000"), "Y/L");
    EXPECT_EQ(scalar("SELECT COUNT(*) || '/' || MAX(\"ID\") FROM \"Tasks\""), before);
}

TEST_F(ParcelCommandsFlow, UnretireMakesTheParcelActiveAndKeepsItsHistoricalStatus)
{
    select({"0104001003000"});
    tool("btnUnRetire")->trigger();
    EXPECT_EQ(prompter.texts(), QStringList{"Parcel un-retired successfully."});
    EXPECT_EQ(parcel("0104001003000"), "Y/H");
    EXPECT_EQ(newestTask(), QString("%1 C: 0104001003000 P %2 closed")
                                .arg(state.unretireTaskTypeID)
                                .arg(state.unretireTransTypeID));
    EXPECT_TRUE(harness.Heard().isEmpty());
}

TEST_F(ParcelCommandsFlow, DeleteUnknownDeletesTheUnlinkedParcelAfterRecordingItsTask)
{
    const int rows = dgCards->model()->rowCount();
    select({"0104001005000", "0104001001000"});
    prompter.planYesNo(true);
    tool("btnDelete")->trigger();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].caption, "Confirm Delete");
    EXPECT_EQ(prompter.texts(), QStringList{"Are you sure you want to permanently delete this parcel?"});
    EXPECT_EQ(parcel("0104001005000"), "gone");
    EXPECT_EQ(parcel("0104001001000"), "Y/L");
    EXPECT_EQ(
        newestTask(),
        QString("%1 C: 0104001005000 P %2 closed").arg(state.deleteTaskTypeID).arg(state.deleteTransTypeID));
    EXPECT_EQ(dgCards->model()->rowCount(), rows - 1);
    EXPECT_EQ(panel(3), "");
}

TEST_F(ParcelCommandsFlow, DeleteUnknownThatFailsAtItsLastStatementKeepsEverything)
{
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(q.exec(
        "CREATE TRIGGER refuse BEFORE DELETE ON \"PARCELS\" BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QVariant tasks = scalar("SELECT COUNT(*) FROM \"Tasks\"");
    select({"0104001005000"});
    prompter.planYesNo(true);
    tool("btnDelete")->trigger();
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(errors[0].startsWith("Error: ")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(" frmStart.DeletePin.\r\nLast Query: DELETE FROM \"PARCELS\""))
        << errors[0].toStdString();
    EXPECT_EQ(parcel("0104001005000"), "Y/NULL");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM \"Tasks\""), tasks);
}

TEST_F(ParcelCommandsFlow, TheCardMenuForcesTheSelectedUnlinkedParcelsToLinked)
{
    select({"0104001005000", "0104001006000"});
    prompter.planYesNo(true);
    chooseFromMenu("mnuForceParcel");
    rightClickOn("0104001006000");
    EXPECT_TRUE(offered.contains("Force selected parcels to linked")) << offered.join("|").toStdString();
    EXPECT_EQ(prompter.texts(),
              QStringList{"Are you sure you want to forcefully change the parcels to linked?"});
    EXPECT_EQ(parcel("0104001005000"), "Y/L");
    EXPECT_EQ(parcel("0104001006000"), "Y/L");
    EXPECT_TRUE(harness.Heard().isEmpty());
}

TEST_F(ParcelCommandsFlow, TheCardMenuUnlinksTheSelectedParcelsFromTheMap)
{
    harness->Map().Link(id("0104001001000").toLongLong());
    harness->Map().Link(id("0104001002000").toLongLong());
    select({"0104001001000", "0104001002000"});
    prompter.planYesNo(true);
    chooseFromMenu("mnuUnlinkParcel");
    rightClickOn("0104001002000");
    EXPECT_TRUE(offered.contains("Unlink Parcels From Map")) << offered.join("|").toStdString();
    EXPECT_EQ(harness.Heard(), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE",
                                            "UNLINK|" + id("0104001001000") + "," + id("0104001002000")}));
    EXPECT_EQ(prompter.texts(),
              QStringList{"Are you sure you want to unlink the selected parcels in the grid from the map?"});
    EXPECT_EQ(parcel("0104001001000"), "Y/NULL");
    EXPECT_EQ(parcel("0104001002000"), "Y/NULL");
}

TEST_F(ParcelCommandsFlow, TheMapCommandsNameTheParcelsInTheOrderTheyWereSelected)
{
    for (const char *pin : {"0104001001000", "0104001002000", "0104001004000"})
        harness->Map().Link(id(pin).toLongLong());
    select({"0104001004000", "0104001001000", "0104001002000"});
    prompter.planYesNo(true);
    chooseFromMenu("mnuUnlinkParcel");
    rightClickOn("0104001001000");
    EXPECT_EQ(harness.Heard(), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE",
                                            "UNLINK|" + id("0104001004000") + "," + id("0104001001000") +
                                                "," + id("0104001002000")}));
}

// The shown create-task page follows a write of some of the selected parcels
// by reading all its parcels again (a list of ids a statement), not by
// being built anew: it shows what a build from the selection shows. The grid
// is read whole once, by its own statement (thousands of rows too), and the
// window shows what a whole read of the grid shows.
void ParcelCommandsFlow::pageFollows(const PageWrite &w)
{
    if (w.select)
        w.select();
    else
        select({"0104001005000", "0104001006000", "0104001009000"});
    ASSERT_FALSE(HasFatalFailure());
    const int selected = int(selectedPins().size());
    showTaskEditorTab();
    control<QComboBox>("cboCtTaskMode")->setCurrentIndex(-1);
    control<QComboBox>("cboCtTaskMode")->setCurrentIndex(0);
    ASSERT_TRUE(WindowSettled(*window));
    const QStringList before = pageCells();
    ASSERT_EQ(before.size(), selected);
    const QString source = gridModel().SourceText();
    QStringList statements;
    ProjectSql::SetStatementRecorder([&](const QString &sql, const QVariantList &) { statements << sql; });
    w.write();
    const auto done = w.done ? w.done : [this](const QString &pin) { return parcel(pin) == "Y/L"; };
    const bool written = ListenerHarness::WaitFor([&] {
        for (const QString &pin : w.written)
            if (!done(pin))
                return false;
        return true;
    });
    const bool settled = WindowSettled(*window);
    ProjectSql::SetStatementRecorder(nullptr);
    ASSERT_TRUE(written && settled) << prompter.texts().join("\n").toStdString();
    QStringList shown = pageCells();
    const QStringList shownBeside = windowShown();
    // The grid's statement once, no rows by id; then the page reads its
    // rows of every selected parcel.
    EXPECT_EQ(statements.count(source), 1) << statements.join("\n").left(4000).toStdString();
    EXPECT_TRUE(statements.filter("RefreshedRows").isEmpty())
        << statements.join("\n").left(4000).toStdString();
    const QString pageRead = "SELECT * FROM \"PARCELS\" WHERE \"ID\" IN (";
    QStringList readIds, selectedIds;
    for (qsizetype next = statements.indexOf(source); next >= 0 && next < statements.size(); ++next)
        if (statements[next].startsWith(pageRead))
            readIds << statements[next].mid(pageRead.size()).chopped(1).split(',');
    for (const QString &pin : selectedPins())
        selectedIds << id(pin);
    readIds.sort();
    selectedIds.sort();
    EXPECT_EQ(readIds, selectedIds) << statements.join("\n").left(4000).toStdString();
    // (A whole read puts the current row first among the selected, and a
    // build takes them in that order.)
    control<QComboBox>("cboCtTaskMode")->setCurrentIndex(-1);
    control<QComboBox>("cboCtTaskMode")->setCurrentIndex(0);
    QStringList built = pageCells();
    shown.sort();
    built.sort();
    EXPECT_EQ(shown, built) << "before the write:\n" << before.join("\n").left(2000).toStdString();
    window->Services().parcels->RefreshGrids();
    ASSERT_TRUE(WindowSettled(*window));
    EXPECT_EQ(shownBeside, windowShown());
}

TEST_F(ParcelCommandsFlow, ALinkedReplyOfASelectedParcelReadsTheGridOnceAndTheShownCreateTaskPage)
{
    const QString lot = "0104001006000";
    pageFollows({{lot}, [&] { harness->SendRaw(("linked," + id(lot) + CrLf).toLatin1()); }});
}

TEST_F(ParcelCommandsFlow, ForceLeavesTheShownCreateTaskPageAsABuildShowsIt)
{
    pageFollows({{"0104001005000", "0104001006000", "0104001009000"}, [&] {
                     prompter.planYesNo(true);
                     chooseFromMenu("mnuForceParcel");
                     rightClickOn("0104001006000");
                 }});
}

// Force and Change Parcel Type of more parcels than a statement's list of ids
// holds, the whole of a large block selected (a retired lot among them, which
// Force leaves alone): the grid is read once by its statement, and the shown
// create-task page reads its parcels a list of ids at a time.
TEST_F(ParcelCommandsFlow, ACommandOnThousandsOfSelectedParcelsReadsTheGridOnce)
{
    const QStringList lots = addLots(1200);
    exec("UPDATE \"PARCELS\" SET \"ACTIVE\" = 'N' WHERE \"PIN\" = '" + lots.last() + "'");
    const QStringList active = lots.mid(0, lots.size() - 1);
    pageFollows({active,
                 [&] {
                     prompter.planYesNo(true);
                     chooseFromMenu("mnuForceParcel");
                     rightClickOn(lots.first());
                 },
                 {},
                 [&] { selectBlockOfLots(); }});
    pageFollows(
        {lots,
         [&] {
             chooseFromMenu("mnuCondoCommon");
             rightClickOn(lots.first());
         },
         [&](const QString &pin) {
             return scalar("SELECT \"PARCELTYPE\" FROM \"PARCELS\" WHERE \"PIN\" = '" + pin + "'").toInt() ==
                    1;
         },
         [&] { selectBlockOfLots(); }});
}

// A reply that writes a selected parcel refills its row of the shown
// create-task page without making the page anew: the clerk's cell stays
// current and the row stays selected.
TEST_F(ParcelCommandsFlow, ALinkedReplyLeavesTheClerksPlaceOnTheShownCreateTaskPage)
{
    QTableView *page = shownPageOf({"0104001005000", "0104001006000", "0104001009000"});
    ASSERT_TRUE(page);
    const QModelIndex place = page->model()->index(2, page->model()->columnCount() - 1);
    page->setCurrentIndex(place);
    ASSERT_EQ(page->currentIndex(), place);
    ASSERT_TRUE(mapLinked("0104001009000")) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(page->currentIndex(), place);
    EXPECT_TRUE(page->selectionModel()->isRowSelected(2, {}));
}

// A reply that refills the row of a cell the clerk is typing in leaves the
// editor open with the typed text.
TEST_F(ParcelCommandsFlow, ALinkedReplyKeepsTheTextTypedInAnOpenCreateTaskCell)
{
    QTableView *page = shownPageOf({"0104001005000", "0104001006000", "0104001009000"});
    ASSERT_TRUE(page);
    QPointer<QLineEdit> line;
    for (int c = 0; c < page->model()->columnCount(); ++c) {
        const QModelIndex cell = page->model()->index(2, c);
        if (!(page->model()->flags(cell) & Qt::ItemIsEditable) ||
            !cell.data(CtGridModel::ValueItemsRole).toList().isEmpty() ||
            !cell.data(CtGridModel::EditMaskRole).toString().isEmpty())
            continue;
        page->setCurrentIndex(cell);
        page->edit(cell);
        for (auto *open : page->viewport()->findChildren<QLineEdit *>())
            if (open->isVisible())
                line = open;
        break;
    }
    ASSERT_TRUE(line) << "no cell of the row opens in a line";
    line->selectAll();
    QTest::keyClicks(line, "12");
    const QString typed = line->text();
    ASSERT_TRUE(mapLinked("0104001009000")) << prompter.texts().join("\n").toStdString();
    ASSERT_TRUE(line && line->isVisible()) << "the editor was closed";
    EXPECT_EQ(line->text(), typed);
}

// A box that ends a command (its result, its refusal) or asks inside it
// waits for the clerk under the ordinary pointer, never under the
// command's hourglass.
TEST_F(ParcelCommandsFlow, TheBoxesThatEndACommandOrAskInsideItShowTheOrdinaryPointer)
{
    harness->Map().Link(id("0104001001000").toLongLong());
    harness->Map().Link(id("0104001002000").toLongLong());
    const struct {
        const char *command;
        std::function<void()> run;
        QString box;
    } cases[] = {
        {"Retire",
         [&] {
             select({"0104001005000"});
             tool("btnRetire")->trigger();
         },
         "Parcel retired successfully."},
        {"Unlink from the map, asked first",
         [&] {
             select({"0104001002000"});
             prompter.planYesNo(true);
             chooseFromMenu("mnuUnlinkParcel");
             rightClickOn("0104001002000");
         },
         "Are you sure you want to unlink the selected parcels in the grid from the map?"},
        {"Create Task, refused",
         [&] {
             startSplitOf("0104001001000");
             addNewChildren(1);
             prompter.clear();
             click("cmdCtCreateTask");
         },
         "The Split task requires at least 2 children."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        prompter.clear();
        c.run();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(prompter.shown().isEmpty());
        EXPECT_TRUE(prompter.texts().join("\n").contains(c.box)) << prompter.texts().join("\n").toStdString();
        for (const ScriptedPrompter::Shown &box : prompter.shown())
            EXPECT_EQ(box.pointer, std::nullopt) << box.text.toStdString();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr)
            << "the command's pointer is gone once it ended";
    }
}

// A command that changes the selection runs the selection hub inside its
// work; the hub leaves the command's hourglass standing for the work after
// it, and takes off only its own pointer.
TEST_F(ParcelCommandsFlow, ACommandsWaitPointerSurvivesTheSelectionHubRunInsideIt)
{
    const int runs = state.selectionHubRuns;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    select({"0104001005000"});
    const bool hubRan = state.selectionHubRuns > runs;
    const QCursor *pointer = QGuiApplication::overrideCursor();
    const Qt::CursorShape shape = pointer ? pointer->shape() : Qt::ArrowCursor;
    QGuiApplication::restoreOverrideCursor();
    EXPECT_TRUE(hubRan);
    EXPECT_EQ(shape, Qt::WaitCursor) << "the command's pointer was taken off by the hub";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the hub left a pointer of its own";
}
