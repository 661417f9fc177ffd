// Whole flows through the main window on the sample project, with the map
// listener stand-in: the tree and the grid found by their object names, the
// tools clicked as a user clicks them, the database and the listener's log
// checked afterwards.

#include "MainWindowFlow.h"

#include "maplink/MapLink.h"
#include "parcels/CardTree.h"
#include "maplink/MapLinkService.h"

#include <QListWidget>

#include <algorithm>

TEST_F(MainWindowFlow, OpeningTheSampleConnectsToTheListener)
{
    // The CONNECT line reaches the listener some time after the window opens, so the log is
    // awaited first. Without the wait, first() could be called on an empty list.
    ASSERT_TRUE(harness.WaitForLog(1));
    EXPECT_TRUE(harness.Heard().first().startsWith("CONNECT|")) << harness.Heard().first().toStdString();
    EXPECT_TRUE(tool("btnDisconnect")->isEnabled());
    EXPECT_FALSE(tool("btnConnect")->isEnabled());
    EXPECT_EQ(window->sbrMain().PanelPicture(5), "ArcOn");
}

// Follows one folder click through the tree, the grid, the status bar and the tools. The tree keys
// nest by PIN prefix: the letter gives the level and the digits the prefix, so C0104001 is the
// block whose parcels all begin with 0104001.
TEST_F(MainWindowFlow, AFolderClickFillsTheGridAndASelectionSetsTheTools)
{
    ASSERT_EQ(trvCard->topLevelItemCount(), 1);
    EXPECT_EQ(trvCard->topLevelItem(0)->text(0), "Sample County");
    QTreeWidgetItem *block = open({"~root", "A01", "B0104", "C0104001"});
    ASSERT_NE(block, nullptr);
    // An empty grid would let the loop below pass without checking a single PIN.
    ASSERT_GT(dgCards->model()->rowCount(), 0);
    for (const QString &pin : pinsShown())
        EXPECT_TRUE(pin.startsWith("0104001")) << pin.toStdString();
    EXPECT_TRUE(panel(1).startsWith(block->text(0) + ", ")) << panel(1).toStdString();
    // The first row comes selected, and the hub has counted it.
    EXPECT_EQ(panel(2), "1");

    // Row 0 is already selected when the folder opens, so the click goes to row 1, where only a
    // real change of selection can satisfy the next check.
    clickRow(1);
    EXPECT_EQ(selectedPins(), QStringList{pinsShown().at(1)});
    EXPECT_TRUE(tool("btnDelete")->isEnabled());
    EXPECT_TRUE(tool("btnIncrement")->isEnabled());
    EXPECT_TRUE(tool("btnSelect")->isEnabled()); // linking model 2
}

// With the parcel type among the grid's extra columns, its cells show the
// type's name and a drop-down button; the list opens on the cell's type and
// a pick changes nothing (the column is locked).
class ParcelTypeColumnFlow : public MainWindowFlow {
protected:
    void SetUp() override
    {
        // A fatal assertion inside a helper returns from that helper only, so its failure has to
        // be asked for here before the sample's database is used.
        createSample();
        if (HasFatalFailure())
            return;
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec("UPDATE " + quotedTable("Setup") +
                           " SET \"VBVariableValue\"='SUBNAME|PARCELTYPE'"
                           " WHERE \"VBVariableName\"='EXTRATABLECOLUMNS'"))
            << q.lastError().text().toStdString();
        // The window opens only after the setting is written, so that it starts with the extra
        // columns already in the register.
        openWindow();
    }
};

TEST_F(ParcelTypeColumnFlow, TheParcelTypeColumnDropsDownItsListAndChangesNothing)
{
    open({"~root", "A01", "B0104", "C0104001"});
    // The column is found by its header text, as its position depends on the configured extras. It
    // stays -1 when the header is missing, which the assertion after the loop catches before an
    // index is built from it.
    int column = -1;
    for (int c = 0; c < dgCards->model()->columnCount(); ++c)
        if (dgCards->model()->headerData(c, Qt::Horizontal).toString() == "Parcel Type")
            column = c;
    ASSERT_GE(column, 0);
    const QModelIndex cell = dgCards->model()->index(0, column);
    const QString pin = pinsShown().at(0);
    ASSERT_EQ(cell.data().toString(), "Standard");
    // visualRect gives viewport coordinates, and a cell scrolled out of view would put the click
    // outside the viewport. The cell is therefore brought into view before its rectangle is taken.
    dgCards->scrollTo(cell);
    const QRect rect = dgCards->visualRect(cell);
    // The button at the cell's right end.
    QTest::mouseClick(dgCards->viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 3, rect.center().y()));
    auto *list = dgCards->findChild<QListWidget *>("ddnCardsValueList");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    EXPECT_EQ(items, (QStringList{"Standard", "Common Area", "Condominium Unit"}));
    EXPECT_EQ(list->currentItem()->text(), "Standard");
    // The guarded pointer turns null if the list is destroyed when it closes, so the wait below
    // accepts either a hidden or a deleted list and never touches a dead one.
    const QPointer<QListWidget> open = list;
    // The pick is item 1, Common Area, which differs from the cell's Standard. Had it been
    // written, both the cell's text and the stored type 3 would have changed.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !open || !open->isVisible(); }, HangGuardMs));
    EXPECT_EQ(dgCards->model()->index(0, column).data().toString(), "Standard");
    EXPECT_EQ(scalar("SELECT PARCELTYPE FROM PARCELS WHERE PIN='" + pin + "'").toInt(), 3);
    // A click in the cell away from the button opens nothing.
    QTest::mouseClick(dgCards->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 3, rect.center().y()));
    // The list closed earlier may still exist as a hidden child, so the check is that no list is
    // visible, not that none is found.
    const QList<QListWidget *> lists = dgCards->findChildren<QListWidget *>("ddnCardsValueList");
    EXPECT_TRUE(std::none_of(lists.begin(), lists.end(), [](QListWidget *l) { return l->isVisible(); }));
}

// The keyboard chooses a folder as a click does: the grid and the status bar
// follow the highlight.
TEST_F(MainWindowFlow, TheArrowKeysOpenTheFolderTheyChoose)
{
    // The block's lower neighbour in the tree is the target of the Down key. It is taken from the
    // tree itself, so the test does not depend on which block follows.
    QTreeWidgetItem *block = open({"~root", "A01", "B0104", "C0104001"});
    ASSERT_NE(block, nullptr);
    QTreeWidgetItem *next = trvCard->itemBelow(block);
    ASSERT_NE(next, nullptr);
    // The item's key is its level letter followed by the PIN prefix, so dropping the first
    // character leaves the prefix. Seven digits prove the neighbour is a block too: a section such
    // as B0104 would leave only four.
    const QString nextPrefix = next->data(0, Qt::UserRole).toString().mid(1);
    ASSERT_EQ(nextPrefix.size(), 7) << nextPrefix.toStdString();
    trvCard->setFocus();

    QTest::keyClick(trvCard, Qt::Key_Down);
    EXPECT_EQ(trvCard->currentItem(), next);
    ASSERT_GT(dgCards->model()->rowCount(), 0);
    for (const QString &pin : pinsShown())
        EXPECT_TRUE(pin.startsWith(nextPrefix)) << pin.toStdString();
    EXPECT_TRUE(panel(1).startsWith(next->text(0) + ", ")) << panel(1).toStdString();
    // The folder's picture is its open form.
    EXPECT_TRUE(next->data(0, Qt::UserRole + 1).toString().startsWith("opened"));

    // Going back up shows that the grid and status bar follow the highlight to a folder that was
    // already opened once, not only to a new one.
    QTest::keyClick(trvCard, Qt::Key_Up);
    EXPECT_EQ(trvCard->currentItem(), block);
    for (const QString &pin : pinsShown())
        EXPECT_TRUE(pin.startsWith("0104001")) << pin.toStdString();
    EXPECT_TRUE(panel(1).startsWith(block->text(0) + ", ")) << panel(1).toStdString();
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// The parcel grid is read, not edited cell by cell: Tab and Shift+Tab move
// on to the window's other controls, and the grid's current parcel stays.
TEST_F(MainWindowFlow, TabLeavesTheParcelGridForTheNextControl)
{
    ASSERT_NE(open({"~root", "A01", "B0104", "C0104001"}), nullptr);
    ASSERT_GT(dgCards->model()->rowCount(), 1);
    clickRow(0);
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        // The previous pass moved the focus away, so each direction starts by giving it back to
        // the grid.
        dgCards->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(window->focusWidget(), dgCards);
        const QModelIndex current = dgCards->currentIndex();
        // Qt delivers Shift+Tab as the Backtab key with the Shift modifier, so both are sent for
        // the backward direction.
        QTest::keyClick(dgCards, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_NE(window->focusWidget(), dgCards) << (key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
        EXPECT_EQ(dgCards->currentIndex(), current);
        EXPECT_EQ(selectedPins(), QStringList{pinAt(0)});
    }
}

// "Parcels Unlinked" tells what the map's reply came to: it stands until the
// clerk next selects, as a command's progress text does. The map's kind
// stays through selections.
TEST_F(MainWindowFlow, ParcelsUnlinkedStandsUntilTheNextSelection)
{
    ASSERT_NE(open({"~root", "A01", "B0104", "C0104001"}), nullptr);
    ASSERT_GT(dgCards->model()->rowCount(), 1);
    clickRow(0);
    // The listener can send to the program only once the program has connected, and the first log
    // line shows that it has.
    ASSERT_TRUE(harness.WaitForLog(1));
    // The reply names the parcel in row 1 while row 0 is selected, so the message has to stand
    // without the clerk having chosen that parcel.
    const QString id = scalar("SELECT \"ID\" FROM \"PARCELS\" WHERE \"PIN\" = '" + pinAt(1) + "'").toString();
    harness->SendRaw(("idunlinked," + id + "\r\n").toLatin1());
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return panel(4) == "Parcels Unlinked"; }));
    // The wait above ends the moment the text appears. Letting the window settle first means the
    // second look comes after the refresh, which could otherwise still wipe the text unnoticed.
    ASSERT_TRUE(WindowSettled(*window));
    EXPECT_EQ(panel(4), "Parcels Unlinked") << "the refresh after the reply keeps it";
    clickRow(1);
    EXPECT_EQ(panel(4), "");

    harness->SendRaw("version,LOCAL\r\n");
    ASSERT_TRUE(
        ListenerHarness::WaitFor([&] { return panel(4) == "Geodatabase Type: Non-Versioned Geodatabase"; }));
    // The same kind of click that cleared Parcels Unlinked must leave this text alone, which is
    // what separates the two messages sharing the panel.
    clickRow(0);
    EXPECT_EQ(panel(4), "Geodatabase Type: Non-Versioned Geodatabase");
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
}

TEST_F(MainWindowFlow, TheListenersMapSelectionIsSelectedInTheGrid)
{
    // The map speaks of parcels by their ID and the grid by their PIN, so the IDs are looked up
    // for the message and the PINs compared afterwards.
    const QString a = scalar("SELECT \"ID\" FROM \"PARCELS\" WHERE \"PIN\" = '0104001001000'").toString();
    const QString b = scalar("SELECT \"ID\" FROM \"PARCELS\" WHERE \"PIN\" = '0104001002000'").toString();
    ASSERT_FALSE(a.isEmpty());
    ASSERT_TRUE(harness.WaitForLog(1));
    // No folder has been opened by the test, so the block found current in the tree below was
    // opened by the map's selection itself.
    harness->PushSelection({a, b}, false);
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return selectedPins().size() == 2; }));
    EXPECT_EQ(selectedPins(), (QStringList{"0104001001000", "0104001002000"}));
    EXPECT_EQ(trvCard->currentItem()->data(0, Qt::UserRole).toString(), "C0104001");
    EXPECT_EQ(panel(2), "2");
}

// A burst of selections in one write: each opens its folders and is
// answered in its turn, none inside another, and the last one stays shown.
TEST_F(MainWindowFlow, ABurstOfMapSelectionsIsShownOneAfterAnotherAndEachAnswered)
{
    const QString a = scalar("SELECT \"ID\" FROM \"PARCELS\" WHERE \"PIN\" = '0104001001000'").toString();
    const QString b = scalar("SELECT \"ID\" FROM \"PARCELS\" WHERE \"PIN\" = '0104001002000'").toString();
    const int burst = qMin(20, scalar("SELECT COUNT(*) FROM \"PARCELS\"").toInt());
    ASSERT_GE(burst, 2);
    ASSERT_TRUE(harness.WaitForLog(1));
    // The log already holds the connection's lines. Remembering its length lets the check below
    // look only at what the burst added.
    const int logged = harness.Heard().size();
    QByteArray lines;
    // Odd turns select one parcel and even turns two, so neighbouring selections differ. With a
    // burst of 20 the last turn is even and both parcels must stay selected; with an odd burst
    // only the first one would.
    for (int n = 1; n <= burst; ++n)
        lines += "idselected," + (n % 2 ? a : a + "," + b).toLatin1() + "\r\n";
    harness->SendRaw(lines);
    ASSERT_TRUE(harness.WaitForLog(logged + burst, HangGuardMs)) << harness.Heard().size();
    // Exactly one SELECT for each line sent: a dropped selection or any other message in between
    // would make the lists differ.
    EXPECT_EQ(harness.Heard().mid(logged), QStringList(burst, "SELECT"));
    // The cast is to a reference, so a service of another type throws std::bad_cast and fails the
    // test instead of giving a null link.
    MapLink &link = dynamic_cast<MapLinkService &>(*window->Services().mapLink).Link();
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return link.ReplyNesting() == 0; }));
    // The limit is fixed while the burst may be 20 long, so replies handled one inside another
    // would soon exceed it.
    EXPECT_LE(link.DeepestReplyNesting(), 2);
    EXPECT_EQ(selectedPins(),
              (burst % 2 ? QStringList{"0104001001000"} : QStringList{"0104001001000", "0104001002000"}));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_F(MainWindowFlow, TheIncrementToolAddsTheNextParcelWithItsTask)
{
    open({"~root", "A01", "B0104", "C0104001"});
    const int rows = dgCards->model()->rowCount();
    const int tasks = scalar("SELECT COUNT(*) FROM \"Tasks\"").toInt();
    tool("btnIncrement")->trigger();
    // Exactly one row more shows that the grid took up the new parcel without a further click on
    // the folder.
    ASSERT_EQ(dgCards->model()->rowCount(), rows + 1) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM \"Tasks\"").toInt(), tasks + 1);
    const QStringList selected = selectedPins();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM \"PARCELS\" WHERE \"PIN\" = '" + selected.first() + "'").toInt(),
              1);
    // The PINs here are digit strings of equal length, so the greatest as text is also the
    // greatest as a number. The added parcel must therefore be the last of its block.
    EXPECT_EQ(scalar("SELECT MAX(\"PIN\") FROM \"PARCELS\" WHERE \"PIN\" LIKE '0104001%'").toString(),
              selected.first());
}

TEST_F(MainWindowFlow, TheFindToolShowsTheFoundParcels)
{
    open({"~root", "A01", "B0104", "C0104001"});
    ASSERT_TRUE(window->sbrMain().PanelText(1).startsWith("Block 001"));
    // The dialog's answer is planned before the tool is triggered, because the dialog comes up
    // inside trigger() and the test gets no turn until it has closed. The percent sign makes the
    // text a prefix search, for parcels outside the open block.
    prompter.planDialog([](QDialog *dialog) {
        auto *search = qobject_cast<frmSQLSelect *>(dialog);
        search->txtSQL(0)->setText("0216001%");
        search->cmdOK_Click();
        return int(QDialog::Accepted);
    });
    tool("btnFind")->trigger();
    ASSERT_GT(dgCards->model()->rowCount(), 0) << prompter.texts().join("\n").toStdString();
    for (const QString &pin : pinsShown())
        EXPECT_TRUE(pin.startsWith("0216001")) << pin.toStdString();
    EXPECT_EQ(selectedPins().size(), 1);
    // The status bar counts the found parcels, no longer the folder's.
    const int found = dgCards->model()->rowCount();
    EXPECT_EQ(window->sbrMain().PanelText(1), "Select Records, " + QString::number(found));
    // The refresh reruns the search.
    tool("btnRefresh")->trigger();
    // The same count and caption show that the refresh repeated the search and did not fall back
    // to block 001, the folder opened before it.
    EXPECT_EQ(dgCards->model()->rowCount(), found);
    EXPECT_EQ(window->sbrMain().PanelText(1), "Select Records, " + QString::number(found));
    // The tree no longer shows the block as the open folder, and a click on
    // it opens it again.
    QTreeWidgetItem *block = node("C0104001");
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(CardTree::ImageOf(block).contains("opened")) << CardTree::ImageOf(block).toStdString();
    // This block was the last folder clicked before the search. Clicking it again must still load
    // it, although it is not a different folder.
    open({"~root", "A01", "B0104", "C0104001"});
    EXPECT_TRUE(window->sbrMain().PanelText(1).startsWith("Block 001"))
        << window->sbrMain().PanelText(1).toStdString();
    for (const QString &pin : pinsShown())
        EXPECT_TRUE(pin.startsWith("0104001")) << pin.toStdString();
}

TEST_F(MainWindowFlow, TheFilterBarToolShowsAndHidesTheFilterRow)
{
    open({"~root", "A01", "B0104", "C0104001"});
    // The tool is a toggle, so two triggers must bring it back to where it began.
    tool("btnFilterBar")->trigger();
    EXPECT_TRUE(tool("btnFilterBar")->isChecked());
    tool("btnFilterBar")->trigger();
    EXPECT_FALSE(tool("btnFilterBar")->isChecked());
}

TEST_F(MainWindowFlow, TheTreeMenuMakesAnEmptyFolderOfTheNextLevel)
{
    QTreeWidgetItem *section = open({"~root", "A01", "B0104"});
    ASSERT_NE(section, nullptr);
    // Both the typing and the menu choice are set up before the right click, since the menu and
    // then the dialog run inside that one call.
    prompter.planDialog([](QDialog *dialog) {
        dialog->show();
        auto *input = dialog->findChild<QLineEdit *>("txtFolder");
        QTest::keyClicks(input, "009");
        QTest::keyClick(input, Qt::Key_Return);
        return int(QDialog::Accepted);
    });
    chooseFromMenu("mnuCreateFolder");
    rightClick(trvCard, trvCard->visualItemRect(section));
    EXPECT_TRUE(offered.contains("Create Block Folder")) << offered.join("|").toStdString();
    // The new key joins the section's 0104 with the typed 009 under the block letter C.
    QTreeWidgetItem *made = node("C0104009");
    ASSERT_NE(made, nullptr) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(made->parent(), section);
    EXPECT_EQ(made->text(0), "Block 009");
}

TEST_F(MainWindowFlow, TheGridMenuChangesTheParcelTypeOfTheSelection)
{
    open({"~root", "A01", "B0104", "C0104001"});
    ASSERT_GT(dgCards->model()->rowCount(), 1);
    const QString pin = pinsShown().at(1);
    const QString type = "SELECT \"PARCELTYPE\" FROM \"PARCELS\" WHERE \"PIN\" = '" + pin + "'";
    // The parcel must start as type 3, or finding type 1 at the end would not prove that the menu
    // changed it.
    ASSERT_EQ(scalar(type).toInt(), 3);
    chooseFromMenu("mnuCondoCommon");
    // Row 1 is not clicked beforehand, so the right click itself has to select the parcel that the
    // menu then acts on.
    rightClick(dgCards, dgCards->visualRect(dgCards->model()->index(1, 0)));
    EXPECT_TRUE(offered.contains("Change Parcel Type")) << offered.join("|").toStdString();
    EXPECT_EQ(selectedPins(), QStringList{pin});
    EXPECT_EQ(scalar(type).toInt(), 1) << prompter.texts().join("\n").toStdString();
}

TEST_F(MainWindowFlow, TheTaskViewerPageListsTheTransactionsOfTheTasks)
{
    // The first filter entry: the pending tasks (fewer than 100 in the sample).
    const TaskViewerModel &rows = showTaskViewer();
    // The first filter stops at 100 tasks. With fewer pending than that nothing is cut off, and
    // the grid can be compared with the full count from the database.
    ASSERT_LT(scalar("SELECT COUNT(*) FROM \"Tasks\" WHERE \"Status\" <> 'C'").toInt(), 100);
    const int transactions =
        scalar("SELECT COUNT(*) FROM \"Tasks\" t INNER JOIN \"Transactions\" x ON t.\"ID\" = "
               "x.\"TaskID\" WHERE t.\"Status\" <> 'C'")
            .toInt();
    ASSERT_GT(transactions, 0);
    // The viewer has a row per transaction, not per task: a task with three transactions fills
    // three rows, and one without any fills none, as in the inner join.
    EXPECT_EQ(rows.rowCount(), transactions) << prompter.texts().join("\n").toStdString();
    // The query orders by opening time, then by task and transaction ID, so tasks opened at the
    // same moment still have one definite first row.
    const QString first =
        scalar("SELECT x.\"ID\" FROM \"Tasks\" t INNER JOIN \"Transactions\" x ON t.\"ID\" = "
               "x.\"TaskID\" WHERE t.\"Status\" <> 'C' ORDER BY t.\"TimeOpen\", t.\"ID\", x.\"ID\"")
            .toString();
    EXPECT_EQ(rows.Field(0, TaskViewerQuery::TransID).toString(), first);
    EXPECT_EQ(currentTransId(), first);
}

TEST_F(MainWindowFlow, ALinkFromTheMapClosesTheLinkRowShownInTheTaskViewer)
{
    const TaskViewerModel &rows = showTaskViewer();
    int open = -1;
    // The loop ends at the first link row, role L, whose status is still 0. If there is none, open
    // stays -1 and the assertion stops the test before that value is used as a row.
    for (int row = 0; row < rows.rowCount() && open < 0; ++row)
        if (rows.Field(row, TaskViewerQuery::Role).toString() == "L" &&
            rows.Field(row, TaskViewerQuery::Status).toInt() == 0)
            open = row;
    ASSERT_GE(open, 0);
    const QString transId = rows.Field(open, TaskViewerQuery::TransID).toString();
    auto *grdTasks = window->findChild<QTableView *>("grdTasks");
    QTest::mouseClick(grdTasks->viewport(), Qt::LeftButton, {},
                      grdTasks->visualRect(rows.index(open, 0)).center());
    ASSERT_EQ(currentTransId(), transId);
    // The map reports a link by the parcel's ID, which this transaction keeps as its MasterID.
    const QString parcel =
        scalar("SELECT \"MasterID\" FROM \"Transactions\" WHERE \"ID\" = " + transId).toString();

    ASSERT_TRUE(harness.WaitForLog(1));
    harness->SendRaw("linked," + parcel.toLatin1() + "\r\n");
    ASSERT_TRUE(ListenerHarness::WaitFor([&] {
        // The row is looked up by its transaction on every try, because a refresh of the viewer
        // may move it to another position.
        return rows.Field(rows.RowOfTransId(transId), TaskViewerQuery::Status).toInt() != 0;
    })) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(currentTransId(), transId);
}

TEST_F(MainWindowFlow, ATaskRecordedWhileTheTaskViewerShowsAppearsInIt)
{
    open({"~root", "A01", "B0104", "C0104001"});
    const TaskViewerModel &rows = showTaskViewer();
    const int before = rows.rowCount();
    const int transactions = scalar("SELECT COUNT(*) FROM \"Transactions\"").toInt();
    // The parcel is added while the task viewer is the page shown, so the new rows have to arrive
    // without the page being opened again.
    tool("btnIncrement")->trigger();
    // The number of transactions an increment records is measured, not assumed, and the viewer
    // must grow by just as many rows.
    const int added = scalar("SELECT COUNT(*) FROM \"Transactions\"").toInt() - transactions;
    ASSERT_GT(added, 0) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(rows.rowCount(), before + added);
    const QString newest = scalar("SELECT MAX(\"ID\") FROM \"Tasks\"").toString();
    // The list runs by opening time, so the task just recorded, the one with the highest ID,
    // belongs on the last row.
    EXPECT_EQ(rows.Field(rows.rowCount() - 1, TaskViewerQuery::TaskID).toString(), newest);
}

TEST_F(MainWindowFlow, ShowingAllTasksWithoutAFolderAsksFirst)
{
    showTaskViewer();
    auto *filter = window->findChild<QComboBox *>("cboTaskFilter");
    // The answer is planned first because the question is asked inside setCurrentIndex.
    prompter.planYesNo(false);
    filter->setCurrentIndex(4);
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::YesNo).size(), 1);
    // Declining puts the filter back to its earlier entry, and the pending tasks stay listed.
    EXPECT_EQ(filter->currentText(), "Top 100 Pending Tasks");
    EXPECT_GT(tasks().rowCount(), 0);

    prompter.planYesNo(true);
    // A combo box signals only a changed index. Choosing entry 4 again asks a second time just
    // because the refusal had moved the filter back.
    filter->setCurrentIndex(4);
    // The prompter keeps every question since the start of the test, so the count is now two: the
    // refused one and this one.
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::YesNo).size(), 2);
    EXPECT_EQ(filter->currentText(), "Display All Tasks");
}
