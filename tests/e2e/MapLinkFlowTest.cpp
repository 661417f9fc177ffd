// Linking parcels through the main window on the sample project, with the
// map listener stand-in: the Link and Link By Snake tools on the parcels
// selected in the grid, condominium units in bulk, and replies the map sends
// on its own. The listener's log and the database are checked afterwards.

#include "MainWindowFlow.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QSqlError>

namespace {

class MapLinkFlow : public MainWindowFixture<> {
protected:
    void SetUp() override { createSample(); }

    // Opens the main window on the sample as the statements left it, and
    // waits for its CONNECT.
    void openWindow()
    {
        MainWindowFixture::openWindow();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(harness.WaitForLog(1));
        harness->ClearLog();
        prompter.clear();
    }

    // A point-and-polygon project whose point classes are Building (7) and
    // Lot (8) as centroid classes and Unit (12) as non-centroid class, with
    // Building chosen.
    void usePointClasses()
    {
        setSetup("LINKINGMODEL", "3");
        setSetup("CENTROIDTYPES", "Building|7|Lot|8");
        setSetup("NONCENTROIDTYPES", "Unit|12");
        setSetup("DEFAULTCENTROIDTYPE", "Building");
    }

    void setSetup(const QString &key, const QString &value)
    {
        exec("DELETE FROM \"Setup\" WHERE \"VBVariableName\"='" + key + "'");
        exec("INSERT INTO \"Setup\" (\"BVKProduct\", \"MachineTarget\", \"ComponentTarget\", "
             "\"VBVariableName\", "
             "\"VBVariableType\", \"VBVariableValue\") VALUES ('MRA', '', '', '" +
             key + "', 'String', '" + value + "')");
    }

    void exec(const QString &sql)
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    QString id(const QString &pin) const { return QString::number(sample->ParcelId(pin)); }
    QString status(const QString &pin)
    {
        return scalar("SELECT \"STATUS\" FROM \"PARCELS\" WHERE \"PIN\"='" + pin + "'").toString();
    }
    int openLinks(const QString &pin)
    {
        return scalar(
                   "SELECT COUNT(*) FROM \"Transactions\" WHERE \"Role\"='L' AND \"TimeClose\" IS NULL AND "
                   "\"MasterID\"=" +
                   id(pin))
            .toInt();
    }
    QString taskStatus(int task)
    {
        return scalar("SELECT \"Status\" FROM \"Tasks\" WHERE \"ID\"=" + QString::number(task)).toString();
    }

    // Opens the block folder of the PINs and selects their rows in the grid.
    void selectInBlock(const QString &block, const QStringList &pins)
    {
        const QStringList keys{"~root", "A" + block.left(2), "B" + block.left(4), "C" + block};
        for (const QString &key : keys) {
            QTreeWidgetItem *n = node(key);
            ASSERT_NE(n, nullptr) << key.toStdString();
            if (key != keys.last()) {
                n->setExpanded(true);
                continue;
            }
            trvCard->scrollToItem(n);
            QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(n).center());
        }
        QItemSelectionModel *selection = dgCards->selectionModel();
        selection->clearSelection();
        int found = 0;
        for (int r = 0; r < dgCards->model()->rowCount(); ++r) {
            if (pins.contains(pinAt(r))) {
                selection->select(dgCards->model()->index(r, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
                ++found;
            }
        }
        ASSERT_EQ(found, pins.size());
    }

    void click(const char *tool)
    {
        QAction *action = window->abrMain().Tool(tool);
        ASSERT_TRUE(action->isEnabled()) << tool;
        action->trigger();
    }

    QStringList log() { return harness.Heard(); }
};

// Block 0111002 holds the two new lots of task 25, waiting for the map.
const QStringList kNewLots{"0111002010000", "0111002011000"};
// Block 0230005 holds the two new lots of task 26.
const QStringList kSnakeLots{"0230005004000", "0230005005000"};

} // namespace

TEST_F(MapLinkFlow, TheLinkToolLinksEachSelectedParcelInTurnAndCompletesItsTask)
{
    usePointClasses();
    openWindow();
    ASSERT_EQ(state.pointClassCode, 7);
    // A linked parcel in the selection asks first; No keeps it out.
    selectInBlock("0111002", {kNewLots[1], "0111002001000", kNewLots[0]});
    click("btnLink");
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return status(kNewLots[1]) == "L"; }))
        << log().join("\n").toStdString() << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(log(), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE", "LINK|" + id(kNewLots[0]) + "|1|7",
                                  "LINK|" + id(kNewLots[1]) + "|1|7"}));
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::YesNo).size(), 1);
    for (const QString &pin : kNewLots) {
        EXPECT_EQ(status(pin), "L");
        EXPECT_EQ(openLinks(pin), 0);
    }
    EXPECT_EQ(taskStatus(25), "C");
    EXPECT_EQ(taskStatus(26), "O");
    EXPECT_TRUE(harness->Map().IsLinked(id(kNewLots[1]).toLongLong()));
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty());
}

TEST_F(MapLinkFlow, AListenerThatNeverAnswersLeavesTheRestOfTheQueueWaiting)
{
    openWindow();
    harness->Answers().Script("LINK", ListenerAnswers::Scripted::Nothing);
    selectInBlock("0111002", kNewLots);
    click("btnLink");
    ASSERT_TRUE(harness.WaitForLog(3));
    // A pause that only gives a faulty queue the chance to send the next lot.
    QTest::qWait(200);
    EXPECT_EQ(log(), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE", "LINK|" + id(kNewLots[0]) + "|-1|-1"}));
    EXPECT_EQ(status(kNewLots[0]), "");
    EXPECT_EQ(openLinks(kNewLots[0]), 1);
    EXPECT_EQ(taskStatus(25), "O");
}

TEST_F(MapLinkFlow, TheSnakeLinkAsksForTheOutstandingParcelsUntilNoneIsLeft)
{
    usePointClasses();
    openWindow();
    harness->Answers().snakeBatch = 1;
    selectInBlock("0230005", {"0230005001000", kSnakeLots[0], kSnakeLots[1]});
    click("btnSnakeLink");
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return status(kSnakeLots[1]) == "L"; }))
        << log().join("\n").toStdString() << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(log(), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE",
                                  "SNAKELINK|" + id(kSnakeLots[0]) + "," + id(kSnakeLots[1]) + "|1|7",
                                  "SNAKELINK|" + id(kSnakeLots[1]) + "|1|7"}));
    for (const QString &pin : kSnakeLots)
        EXPECT_EQ(openLinks(pin), 0);
    EXPECT_EQ(taskStatus(26), "C");
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_F(MapLinkFlow, TheSnakeLinkStopsWhenTheListenerFails)
{
    usePointClasses();
    openWindow();
    harness->Answers().snakeBatch = 1;
    harness->Answers().Script("SNAKELINK", ListenerAnswers::Scripted::Failed, 1);
    selectInBlock("0230005", kSnakeLots);
    click("btnSnakeLink");
    ASSERT_TRUE(harness.WaitForLog(4));
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return status(kSnakeLots[0]) == "L"; }));
    // A pause that only gives a faulty snake the chance to ask once more.
    QTest::qWait(200);
    EXPECT_EQ(log(), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE",
                                  "SNAKELINK|" + id(kSnakeLots[0]) + "," + id(kSnakeLots[1]) + "|1|7",
                                  "SNAKELINK|" + id(kSnakeLots[1]) + "|1|7"}));
    EXPECT_EQ(status(kSnakeLots[0]), "L");
    EXPECT_EQ(status(kSnakeLots[1]), "");
    EXPECT_EQ(openLinks(kSnakeLots[1]), 1);
    EXPECT_EQ(taskStatus(26), "O");
}

TEST_F(MapLinkFlow, ASnakeLinkedReplyOfTheMapIsRecordedWithoutASnakeLinkRunning)
{
    openWindow();
    harness->SendRaw("snakelinked," + id(kSnakeLots[0]).toLatin1() + "\r\n");
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return status(kSnakeLots[0]) == "L"; }));
    EXPECT_EQ(openLinks(kSnakeLots[0]), 0);
    EXPECT_EQ(openLinks(kSnakeLots[1]), 1);
    EXPECT_TRUE(log().isEmpty()) << log().join("\n").toStdString();
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

namespace {

// Cedar Ridge (block 0104003): its common area unlinked, with three units
// waiting for the map: two made by task 24, whose parent references are
// missing, and one whose parent nothing tells.
class CondoFlow : public MapLinkFlow {
protected:
    void SetUp() override
    {
        MapLinkFlow::SetUp();
        if (HasFatalFailure())
            return;
        exec("UPDATE \"PARCELS\" SET \"ESRIPARCELTYPE\"=9 WHERE \"PARCELTYPE\" IN (1,2)");
        exec("UPDATE \"PARCELS\" SET \"STATUS\"=NULL WHERE \"PIN\" IN ('" + area + "','" + orphan + "')");
        exec("UPDATE \"PARCELS\" SET \"PARENTID\"=NULL, \"PARENTPIN\"=NULL WHERE \"PIN\" IN ('" + orphan +
             "','" + units[0] + "','" + units[1] + "')");
        exec("DELETE FROM \"Transactions\" WHERE \"Role\"='C' AND \"MasterID\"=" + id(orphan));
    }

    void linkInBulk(bool stack)
    {
        setSetup("CONDOLINKINGMODEL", QString("{\"linkCondoUnits\":true,\"linkUnitsInBulk\":true,"
                                              "\"stackCondoUnits\":%1}")
                                          .arg(stack ? "true" : "false"));
        openWindow();
        prompter.planDialog([](QDialog *dialog) {
            EXPECT_EQ(dialog->findChild<QComboBox *>("cboCondoCommonArea")->currentText(),
                      "0104003010000 (CEDAR RIDGE)");
            dialog->findChild<QPushButton *>("cmdOK")->click();
            return int(QDialog::Accepted);
        });
        selectInBlock("0104003", {area, "0104003010001", orphan, units[0], units[1]});
        // The status bar shows what is sent at each command the listener gets.
        QStringList progress;
        QObject::connect(&harness.listener(), &MapListener::commandReceived, window.get(),
                         [&](const QString &) { progress << window->sbrMain().PanelText(3); });
        click("btnLink");
        ASSERT_TRUE(ListenerHarness::WaitFor([&] { return status(units[1]) == "L"; }))
            << log().join("\n").toStdString() << prompter.texts().join("\n").toStdString();
        EXPECT_EQ(log(), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE", "LINK|" + id(area),
                                      QString(stack ? "STACKCONDOUNITS|" : "LINKCONDOUNITS|") + id(units[0]) +
                                          "," + id(units[1]) + "," + id(orphan)}));
        for (const QString &pin : {area, orphan, units[0], units[1]})
            EXPECT_EQ(status(pin), "L") << pin.toStdString();
        for (const QString &pin : {orphan, units[0], units[1]}) {
            EXPECT_EQ(scalar("SELECT \"PARENTID\" FROM \"PARCELS\" WHERE \"PIN\"='" + pin + "'").toString(),
                      id(area));
            EXPECT_EQ(scalar("SELECT \"PARENTPIN\" FROM \"PARCELS\" WHERE \"PIN\"='" + pin + "'").toString(),
                      area);
        }
        // The map's question names the command while it waits; only the
        // linked units' entry, not the stacked ones', is announced.
        const QString waiting = "\"Link\" is waiting for the map.";
        EXPECT_EQ(progress,
                  (QStringList{waiting, waiting, "", stack ? "" : "Linking condo units to condo table."}));
        EXPECT_EQ(window->sbrMain().PanelText(3), "");
        EXPECT_EQ(taskStatus(24), "C");
        EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
            << prompter.texts().join("\n").toStdString();
    }

    const QString area = "0104003010000";
    const QString orphan = "0104003010008";
    const QStringList units{"0104003010009", "0104003010010"};
};

} // namespace

TEST_F(CondoFlow, UnitsAreLinkedInBulkPerCommonArea)
{
    linkInBulk(false);
}

TEST_F(CondoFlow, UnitsAreStackedInBulkPerCommonArea)
{
    linkInBulk(true);
}
