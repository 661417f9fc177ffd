// One map question at a time, through the main window on the sample
// project: Retire and Unlink each wait for the map's answer to their
// question, and each page command that writes or asks the map is pressed
// during that wait. A command that would ask the map is refused with one
// message naming the command that waits, and the register and the map hold
// what the waiting command alone gives; a command that only writes the
// register runs, and they hold what the two give one after the other.

#include "MainWindowFlow.h"
#include "SamplePins.h"

#include "base/services/MapLinkServices.h"
#include "maintenance/MaintenanceGridModel.h"

#include <QDialog>
#include <QRegularExpression>
#include <QSqlRecord>

#include <functional>

namespace {

// The tables the commands write.
const QStringList kQuestionTables{"Tasks", "Transactions", "Attachments", "PARCELS", "ToDoTasks"};
// A linked lot of the block beside the waiting commands' own.
const QString OtherLinkedLot = Lot4;
// An unlinked, active lot of the block.
const QString UnlinkedLot = "0104001005000";

class MapQuestionFlow;

// A command that waits for the map: the linked lot it takes off the map and
// its question, during whose wait the press comes.
struct WaitingCommand {
    const char *name; // as the refusal names it
    QString pin;
    const char *word;
    std::function<void(MapQuestionFlow &)> run;
};

// A page command that writes or asks the map: its page made ready before the
// waiting command starts, and the press, as a clerk does it.
struct PressedCommand {
    const char *name;
    bool asksTheMap;
    bool stateWorkflow; // the state's workflow ("NM"): new children drawn on the map
    std::function<void(MapQuestionFlow &)> prepare;
    std::function<void(MapQuestionFlow &)> press;
};

// When the press comes: never (the waiting command alone), before the
// waiting command, or during its question's wait.
enum class Pressing { Never, Before, During };

// What a run leaves: the register, the map and what the listener heard.
struct Outcome {
    QMap<QString, QStringList> tables;
    QStringList map;
    QStringList heard;
    QStringList texts;
    QStringList errors;
    bool pressedDuringTheWait = false;
};

class MapQuestionFlow : public MainWindowFixture<::testing::TestWithParam<SampleProject::Backend>> {
public:
    using MainWindowFixture::addNewChildren;
    using MainWindowFixture::click;
    using MainWindowFixture::control;
    using MainWindowFixture::harness;
    using MainWindowFixture::prompter;
    using MainWindowFixture::rightClickToDoRow;
    using MainWindowFixture::window;

    void open(bool stateWorkflow)
    {
        closeWindow();
        prompter = ScriptedPrompter();
        harness->ClearLog();
        harness->Answers().ClearScripts();
        harness->Map() = ListenerMap();
        createSample(GetParam());
        if (IsSkipped() || HasFatalFailure())
            return;
        QSqlQuery q(sample->Database());
        // The state's workflow: new children are the parcels drawn on the map.
        const QList<std::pair<QString, QString>> setup{{"STATE", "NM"}, {"INCREMENTREGIONS", "4"}};
        for (const auto &[key, value] : stateWorkflow ? setup : QList<std::pair<QString, QString>>()) {
            q.prepare("UPDATE " + quotedTable("Setup") +
                      " SET \"VBVariableValue\"=? WHERE \"VBVariableName\"=?");
            q.addBindValue(value);
            q.addBindValue(key);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        // A pending task, one transaction closed and one open, for the task viewer.
        const QString transaction =
            "INSERT INTO " + quotedTable("Transactions") +
            " (\"ID\",\"TaskID\",\"MasterID\",\"TypeID\",\"PIN\",\"Role\",\"UserCloseID\",\"TimeClose\")"
            " VALUES (%1,100,%2,3,'%3','P',1,%4)";
        const QStringList rows{
            "INSERT INTO " + quotedTable("Tasks") +
                " (\"ID\",\"Type\",\"Genesis\",\"GUID\",\"UserOpen\",\"TimeOpen\",\"IsNumber\",\"Status\")"
                " VALUES (100,3,'Brenvik','00000000000000000000000000000100',1,'2026-01-05 10:00:00',0,'O')",
            transaction.arg(1000)
                .arg(sample->ParcelId("0104001006000"))
                .arg("0104001006000", "'2026-01-05 10:00:00'"),
            transaction.arg(1001).arg(sample->ParcelId("0104001009000")).arg("0104001009000", "NULL")};
        for (const QString &sql : rows)
            ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << sql.toStdString();
        for (const QString &pin : {Lot1, Lot2, OtherLinkedLot})
            harness->Map().Link(sample->ParcelId(pin));
        st = std::make_unique<ProgramState>();
        openWindow(*st);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(harness.WaitForLog(1));
        // The system type ids, as the create-task page's start caches them.
        for (auto [name, id] : {std::pair{"RETIRE", &st->retireTaskTypeID}})
            *id = scalar(QString("SELECT \"ID\" FROM \"TaskTypes\" WHERE \"Name\"='%1'").arg(name)).toInt();
        for (auto [name, id] :
             {std::pair{"RETIRE", &st->retireTransTypeID}, std::pair{"ADD", &st->addTransTypeID}})
            *id = scalar(QString("SELECT \"ID\" FROM \"TransTypes\" WHERE \"Name\"='%1'").arg(name)).toInt();
        window->SetPopupMenu([this](QMenu &menu, const QPoint &) -> QAction * {
            for (QAction *a : menu.findChildren<QAction *>())
                if (a->objectName() == choose && a->isEnabled() && a->isVisible())
                    return a;
            return nullptr;
        });
    }

    // Runs the waiting command on its lot with the press where `pressing` puts it.
    Outcome run(const WaitingCommand &waiting, const PressedCommand &pressed, Pressing pressing)
    {
        Outcome outcome;
        open(pressed.stateWorkflow);
        if (IsSkipped() || HasFatalFailure())
            return outcome;
        selectInBlock({waiting.pin});
        pressed.prepare(*this);
        if (HasFatalFailure())
            return outcome;
        if (pressing == Pressing::Before) {
            pressed.press(*this);
            selectInBlock({waiting.pin});
        }
        const QString asked = QString(waiting.word) + "|" + QString::number(sample->ParcelId(waiting.pin));
        const QMetaObject::Connection during = QObject::connect(
            &harness.listener(), &MapListener::commandReceived, window.get(), [&](const QString &logged) {
                if (pressing != Pressing::During || logged != asked || outcome.pressedDuringTheWait)
                    return;
                outcome.pressedDuringTheWait = true;
                pressed.press(*this);
            });
        waiting.run(*this);
        QObject::disconnect(during);
        EXPECT_TRUE(harness.Heard().contains(asked)) << harness.Heard().join("\n").toStdString();
        outcome.tables = maskedRows(kQuestionTables);
        for (auto it = harness->Map().linked.cbegin(); it != harness->Map().linked.cend(); ++it)
            outcome.map << "linked " + QString::number(it.key());
        for (qint64 id : harness->Map().historical)
            outcome.map << "historical " + QString::number(id);
        outcome.map.sort();
        // What the map heard besides the connection, which names the copy.
        for (const QString &command : harness.Heard())
            if (!command.startsWith("CONNECT|"))
                outcome.heard << command;
        outcome.heard.sort();
        outcome.texts = prompter.texts();
        outcome.errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
        return outcome;
    }

    QAction *tool(const char *name) const { return window->abrMain().Tool(name); }
    void answerNextMenu(const QString &item) override { choose = item; }

    // A right click on the lot's row of the parcel grid, the menu answered
    // with the item.
    void rightClickLot(const QString &pin, const QString &item)
    {
        int row = -1;
        for (int r = 0; r < dgCards->model()->rowCount() && row < 0; ++r)
            if (pinAt(r) == pin)
                row = r;
        ASSERT_GE(row, 0) << pin.toStdString();
        choose = item;
        const QRect cell = dgCards->visualRect(dgCards->model()->index(row, 0));
        QTest::mousePress(dgCards->viewport(), Qt::RightButton, {}, cell.center());
        QTest::mouseRelease(dgCards->viewport(), Qt::RightButton, {}, cell.center());
    }

    // A split of the selected lot on the create-task page.
    void startSplit()
    {
        showPage("TaskEditorTab");
        control<QComboBox>("cboCtTaskMode")->setCurrentIndex(0);
        auto *types = control<QComboBox>("cboCtTaskTypes");
        types->setCurrentIndex(types->findText("Split"));
        ASSERT_EQ(types->currentText(), "Split");
    }

    std::unique_ptr<ProgramState> st;
    QString choose;
};

// The rows one run has and the other lacks ("+" actual only, "-" expected only).
QStringList differences(const QMap<QString, QStringList> &actual, const QMap<QString, QStringList> &expected)
{
    QStringList rows;
    for (const QString &table : kQuestionTables) {
        const QStringList a = actual.value(table), e = expected.value(table);
        for (const QString &row : a)
            if (!e.contains(row))
                rows << "+" + table + ": " + row;
        for (const QString &row : e)
            if (!a.contains(row))
                rows << "-" + table + ": " + row;
    }
    return rows;
}

const QList<WaitingCommand> &waitingCommands()
{
    static const QList<WaitingCommand> commands{
        {"Retire", Lot1, "RETIRE", [](MapQuestionFlow &f) { f.tool("btnRetire")->trigger(); }},
        {"Unlink Parcels From Map", Lot2, "UNLINK",
         [](MapQuestionFlow &f) {
             f.prompter.planYesNo(true);
             f.tool("btnRemoveLink")->trigger();
         }},
    };
    return commands;
}

// Every page command that writes or asks the map, and the tool bar's
// commands that ask it.
const QList<PressedCommand> &pressedCommands()
{
    static const auto nothing = [](MapQuestionFlow &) {};
    static const QList<PressedCommand> commands{
        {"MaintenanceSave", true, false,
         [](MapQuestionFlow &f) { f.typeInMaintenance("OLD", "Pressed during the wait"); },
         [](MapQuestionFlow &f) { f.click("cmdMaintSave0"); }},
        {"CreateTask", true, false,
         [](MapQuestionFlow &f) {
             f.startSplit();
             f.addNewChildren(2);
         },
         [](MapQuestionFlow &f) { f.click("cmdCtCreateTask"); }},
        {"AddNewDrawnChildren", true, true, [](MapQuestionFlow &f) { f.startSplit(); },
         [](MapQuestionFlow &f) {
             f.harness->Map().drawn = {{"0104001950000", 502, 7}};
             auto *addSelected = f.control<QPushButton>("cmdCtAddNewChild");
             ASSERT_EQ(addSelected->menu(), nullptr) << "a menu would stand in the way";
             f.click("cmdCtAddNewChild");
         }},
        {"CardMenuUnlink", true, false, nothing,
         [](MapQuestionFlow &f) {
             f.prompter.planYesNo(true);
             f.rightClickLot(OtherLinkedLot, "mnuUnlinkParcel");
         }},
        {"LinkTool", true, false, nothing, [](MapQuestionFlow &f) { f.tool("btnLink")->trigger(); }},
        {"RetireTool", true, false, nothing, [](MapQuestionFlow &f) { f.tool("btnRetire")->trigger(); }},
        {"CardMenuForce", false, false, nothing,
         [](MapQuestionFlow &f) {
             f.prompter.planYesNo(true);
             f.rightClickLot(UnlinkedLot, "mnuForceParcel");
         }},
        {"TaskViewerMarkAsCompleted", false, false, [](MapQuestionFlow &f) { f.showPendingTasks(); },
         [](MapQuestionFlow &f) { f.rightClickTaskViewerRow(false, "mnuCompleted"); }},
        {"TaskViewerMarkAsPending", false, false, [](MapQuestionFlow &f) { f.showPendingTasks(); },
         [](MapQuestionFlow &f) { f.rightClickTaskViewerRow(true, "mnuPending"); }},
        {"ToDoIgnoreTask", false, false, [](MapQuestionFlow &f) { f.showPage("ToDoTab"); },
         [](MapQuestionFlow &f) {
             f.choose = "mnuToDoIgnore";
             f.rightClickToDoRow("REQ-1003");
         }},
        {"GenealogyAddAttachment", false, false, [](MapQuestionFlow &f) { f.showGenealogyAttachments(); },
         [](MapQuestionFlow &f) {
             f.prompter.planDialog([](QDialog *d) {
                 d->findChild<QLineEdit *>("txtName")->setText("Pressed during the wait");
                 d->findChild<QLineEdit *>("txtLocation")->setText("/srv/pressed.pdf");
                 QTest::mouseClick(d->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
                 return int(QDialog::Accepted);
             });
             f.click("cmdGnAdd");
         }},
    };
    return commands;
}

} // namespace

TEST_P(MapQuestionFlow, ACommandPressedDuringAnotherCommandsMapQuestionRunsAfterItOrIsRefused)
{
    for (const WaitingCommand &waiting : waitingCommands()) {
        // The waiting command alone: each command that runs beside it writes.
        const PressedCommand none{"nothing", true, false, [](MapQuestionFlow &) {}, [](MapQuestionFlow &) {}};
        const Outcome alone = run(waiting, none, Pressing::Never);
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        for (const PressedCommand &pressed : pressedCommands()) {
            SCOPED_TRACE(std::string(pressed.name) + " during " + waiting.name);
            const Outcome expected =
                run(waiting, pressed, pressed.asksTheMap ? Pressing::Never : Pressing::Before);
            if (IsSkipped())
                return;
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(expected.errors.isEmpty()) << expected.errors.join("\n").toStdString();
            EXPECT_EQ(differences(expected.tables, alone.tables).isEmpty(), pressed.asksTheMap);
            const Outcome actual = run(waiting, pressed, Pressing::During);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_TRUE(actual.pressedDuringTheWait);
            EXPECT_EQ(differences(actual.tables, expected.tables), QStringList());
            EXPECT_EQ(actual.map, expected.map);
            EXPECT_EQ(actual.heard, expected.heard) << "nothing more, nothing less was sent to the map";
            EXPECT_TRUE(actual.errors.isEmpty()) << actual.errors.join("\n").toStdString();
            const QString refusal = MapLinkServices::QuestionWaitingText(waiting.name);
            EXPECT_EQ(actual.texts.count(refusal), pressed.asksTheMap ? 1 : 0)
                << actual.texts.join("\n").toStdString();
            EXPECT_EQ(expected.texts.count(refusal), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, MapQuestionFlow,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleBackend::SQLite ? std::string("SQLite")
                                                                        : std::string("PostgreSQL");
                         });
