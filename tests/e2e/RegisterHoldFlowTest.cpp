// One writer at a time, through the main window on the sample project: a
// split is committed while the map link waits inside its transaction, and
// each page command that writes is pressed during that wait. The window
// keeps them disabled; with the window's part switched off (a page it
// forgot) the statements themselves are refused. Either way nothing joins
// the commit: the register afterwards holds exactly what the same commit
// writes undisturbed.

#include "LinkedSample.h"
#include "MainWindowFlow.h"
#include "SamplePins.h"

#include "base/state/RegisterHold.h"
#include "maintenance/MaintenanceGridModel.h"
#include "taskedit/page/TaskEditorPage.h"

#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSqlRecord>

#include <functional>

namespace {

// The tables the commit touches, and the to-do table the to-do commands write.
const QStringList kTouched{"Tasks", "Transactions", "Attachments", "PARCELS", "ToDoTasks"};

// A page command that writes: its page made ready before the commit, and
// the press, as a clerk does it, during the commit's map wait.
struct PageCommand {
    const char *name;
    const char *control; // the control the press goes through
    std::function<void(class RegisterHoldFlow &)> prepare;
    std::function<void(class RegisterHoldFlow &)> press;
    // False for a command that writes another database (a linked view's):
    // only the window keeps it out; the register's statements are not its.
    bool writesRegister = true;
    // What must be as it was afterwards, beside the register.
    std::function<void(class RegisterHoldFlow &)> unchanged;
};

enum class Layer { Window, Statements };

class RegisterHoldFlow : public MainWindowFixture<::testing::TestWithParam<SampleProject::Backend>> {
public:
    // The table of page commands drives the window as the test does.
    using MainWindowFixture::click;
    using MainWindowFixture::control;
    using MainWindowFixture::prompter;
    using MainWindowFixture::window;

    void SetUp() override
    {
        createSample(GetParam());
        if (IsSkipped() || HasFatalFailure())
            return;
        parentId = sample->ParcelId(Lot1);
        harness->Map().Link(parentId);
        // A pending task in the parent's block, one transaction closed and
        // one open, for the task viewer's marks.
        for (
            const QString &sql :
            {"INSERT INTO " + quotedTable("Tasks") +
                 " (\"ID\",\"Type\",\"Genesis\",\"GUID\",\"UserOpen\",\"TimeOpen\",\"IsNumber\",\"Status\")"
                 " VALUES (100,3,'Brenvik','00000000000000000000000000000100',1,'2026-01-05 10:00:00',0,'O')",
             "INSERT INTO " + quotedTable("Transactions") +
                 " (\"ID\",\"TaskID\",\"MasterID\",\"TypeID\",\"PIN\",\"Role\",\"UserCloseID\",\"TimeClose\")"
                 " VALUES (1000,100," +
                 QString::number(sample->ParcelId("0104001005000")) +
                 ",3,'0104001005000','P',1,'2026-01-05 10:00:00')",
             "INSERT INTO " + quotedTable("Transactions") +
                 " (\"ID\",\"TaskID\",\"MasterID\",\"TypeID\",\"PIN\",\"Role\",\"UserCloseID\",\"TimeClose\")"
                 " VALUES (1001,100," +
                 QString::number(sample->ParcelId("0104001006000")) + ",3,'0104001006000','P',1,NULL)"}) {
            QSqlQuery q(sample->Database());
            ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << sql.toStdString();
        }
        if (withLinkedView) {
            linked = LinkedSample::Create(GetParam() == SampleBackend::SQLite
                                              ? LinkedSample::Backend::SqliteOdbc
                                              : LinkedSample::Backend::PostgresOdbc);
            ASSERT_TRUE(linked->IsValid()) << qPrintable(linked->Error());
            ASSERT_TRUE(linked->Configure(*sample)) << qPrintable(linked->Error());
            QSqlQuery q(sample->Database());
            ASSERT_TRUE(q.exec(
                "INSERT INTO " + quotedTable("Setup") +
                " (\"BVKProduct\", \"MachineTarget\", \"ComponentTarget\", \"VBVariableName\", "
                "\"VBVariableType\", \"VBVariableValue\") VALUES ('MRA', '', '', 'INHOUSE', 'String', 'Y')"))
                << q.lastError().text().toStdString();
        }
        // Each opening has a program state of its own.
        st = std::make_unique<ProgramState>();
        openWindow(*st);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(harness.WaitForLog(1));
        page = dynamic_cast<TaskEditorPage *>(window->Services().taskEditing.get());
        ASSERT_TRUE(page);
        // The pop-up menus choose the item the press names.
        window->SetPopupMenu([this](QMenu &menu, const QPoint &) -> QAction * {
            for (QAction *a : menu.findChildren<QAction *>())
                if (a->objectName() == choose && a->isEnabled() && a->isVisible())
                    return a;
            return nullptr;
        });
    }

    void answerNextMenu(const QString &item) override { choose = item; }

    // The split of the linked parent into two new lots, the parent's acreage
    // edited: the map refuses the retire, the clerk goes on, and the changed
    // parent has the commit ask the map again inside its transaction.
    void composeSplit()
    {
        selectInBlock({Lot1});
        showPage("TaskEditorTab");
        auto *types = control<QComboBox>("cboCtTaskTypes");
        types->setCurrentIndex(types->findText("Split"));
        ASSERT_EQ(types->currentText(), "Split");
        control<QComboBox>("cboCtTaskMode")->setCurrentIndex(0);
        enterSplitChildren(*st, "PART OF LOT 1 BLOCK 1 O'NEIL", "3.5");
        const CtGridCols &cols = st->ctGridCols;
        ASSERT_EQ(rows().Value(0, cols.Role).toString(), "P");
        rows().SetValue(0, cols.Dirty, true);
        rows().SetEdited(0, columnOf("TOTACRES"), "7.25");
        page->Actions().Attachments().SetRows(
            {{"Survey of lot 1", "03/02/2026", "3", "/surveys/lot1.pdf", {}}});
        page->Editor().Grid().ReBind();
        harness->Answers().Script("RETIRE", ListenerAnswers::Scripted::Failed);
        prompter.planYesNoCancel(DialogResult::No);
    }

    // Commits the composed split; inside its second map question (in its
    // transaction) runs the press. Gives whether the press ran.
    bool commitPressing(const std::function<void()> &press)
    {
        int asked = 0;
        bool pressed = false;
        const QMetaObject::Connection during = QObject::connect(
            &harness.listener(), &MapListener::commandReceived, window.get(), [&](const QString &logged) {
                if (logged != "VERIFYEDITSTATE" || ++asked != 2 || !press)
                    return;
                EXPECT_TRUE(st->registerHold->IsHeld());
                EXPECT_TRUE(st->registerHold->HolderAway());
                press();
                pressed = true;
            });
        EXPECT_TRUE(window->Services().taskCommit->CommitTask()) << prompter.texts().join("\n").toStdString();
        QObject::disconnect(during);
        // A forgotten page's own map question may come in between.
        EXPECT_GE(asked, 2) << harness.Heard().join("\n").toStdString();
        EXPECT_FALSE(st->registerHold->IsHeld());
        return pressed;
    }

    // The to-do grid's row of the task, made current, as the menu acts on it.
    void rightClickToDo(const QString &taskId, const QString &item)
    {
        choose = item;
        rightClickToDoRow(taskId);
    }

    // A clerk clicks the linked view's first assessed value and types over it.
    void typeInLinkedView(const QString &value)
    {
        auto *view = control<QTableView>("grdView");
        QAbstractItemModel *m = view->model();
        int assessed = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == "ASSESSED")
                assessed = c;
        ASSERT_GE(assessed, 0);
        const QPoint at = view->visualRect(m->index(0, assessed)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        // F2 opens the current cell's editor.
        QTest::keyClick(view, Qt::Key_F2);
        QLineEdit *editor = view->viewport()->findChild<QLineEdit *>();
        if (!editor || !editor->isVisible())
            return;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, value);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    // The parent's assessed values in the linked view's database.
    QList<int> linkedAssessed() const
    {
        QSqlQuery q(linked->Database());
        EXPECT_TRUE(q.exec("SELECT \"ASSESSED\" FROM \"APPRAISAL\" WHERE \"PIN\" = '" + Lot1 +
                           "' ORDER BY \"CARDID\""));
        QList<int> values;
        while (q.next())
            values << q.value(0).toInt();
        return values;
    }

    std::unique_ptr<ProgramState> st;
    std::unique_ptr<LinkedSample> linked;
    bool withLinkedView = false;
    QList<int> linkedBefore;
    QString choose;
    TaskEditorPage *page = nullptr;
    long parentId = -1;
};

// Commands that write, each through its page as a clerk presses it.
const QList<PageCommand> &pageCommands()
{
    static const QList<PageCommand> commands{
        {"ToDoOpenTask", "grdToDo", [](RegisterHoldFlow &f) { f.showPage("ToDoTab"); },
         [](RegisterHoldFlow &f) { f.rightClickToDo("REQ-1001", "mnuToDoOpen"); }},
        {"ToDoIgnoreTask", "grdToDo", [](RegisterHoldFlow &f) { f.showPage("ToDoTab"); },
         [](RegisterHoldFlow &f) { f.rightClickToDo("REQ-1003", "mnuToDoIgnore"); }},
        {"ToDoDeleteTask", "grdToDo", [](RegisterHoldFlow &f) { f.showPage("ToDoTab"); },
         [](RegisterHoldFlow &f) {
             f.prompter.planYesNo(true);
             f.rightClickToDo("REQ-1003", "mnuToDoDelete");
         }},
        {"GenealogyAddAttachment", "cmdGnAdd", [](RegisterHoldFlow &f) { f.showGenealogyAttachments(); },
         [](RegisterHoldFlow &f) {
             f.prompter.planDialog([](QDialog *d) {
                 d->findChild<QLineEdit *>("txtName")->setText("Pressed during the commit");
                 d->findChild<QLineEdit *>("txtLocation")->setText("/srv/pressed.pdf");
                 QTest::mouseClick(d->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
                 return int(QDialog::Accepted);
             });
             f.click("cmdGnAdd");
         }},
        {"MaintenanceSave", "cmdMaintSave0",
         [](RegisterHoldFlow &f) { f.typeInMaintenance("OLD", "Pressed during the commit"); },
         [](RegisterHoldFlow &f) { f.click("cmdMaintSave0"); }},
        {"TaskViewerMarkAsCompleted", "grdTasks", [](RegisterHoldFlow &f) { f.showPendingTasks(); },
         [](RegisterHoldFlow &f) { f.rightClickTaskViewerRow(false, "mnuCompleted"); }},
        {"TaskViewerMarkAsPending", "grdTasks", [](RegisterHoldFlow &f) { f.showPendingTasks(); },
         [](RegisterHoldFlow &f) { f.rightClickTaskViewerRow(true, "mnuPending"); }},
        {"LinkedViewEdit", "grdView",
         [](RegisterHoldFlow &f) {
             f.showPage("LinkedViewTab0");
             ASSERT_GT(f.control<QTableView>("grdView")->model()->rowCount(), 0);
             f.linkedBefore = f.linkedAssessed();
         },
         [](RegisterHoldFlow &f) { f.typeInLinkedView("5678"); }, false,
         [](RegisterHoldFlow &f) { EXPECT_EQ(f.linkedAssessed(), f.linkedBefore); }},
    };
    return commands;
}

} // namespace

TEST_P(RegisterHoldFlow, ACommandPressedDuringTheCommitsMapWaitNeitherRunsNorJoinsIt)
{
    // The commit undisturbed, on its own copy of the sample.
    composeSplit();
    ASSERT_FALSE(HasFatalFailure());
    commitPressing({});
    const QMap<QString, QStringList> composed = maskedRows(kTouched);
    ASSERT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();

    for (const Layer layer : {Layer::Window, Layer::Statements}) {
        for (const PageCommand &command : pageCommands()) {
            SCOPED_TRACE(std::string(command.name) +
                         (layer == Layer::Window ? " (window)" : " (statements)"));
            closeWindow();
            // Answers planned for a press the window refused are not left over.
            prompter = ScriptedPrompter();
            harness->ClearLog();
            harness->Answers().ClearScripts();
            if (layer == Layer::Statements && !command.writesRegister)
                continue;
            withLinkedView = QByteArray(command.control) == "grdView";
            SetUp();
            ASSERT_FALSE(HasFatalFailure());
            composeSplit();
            ASSERT_FALSE(HasFatalFailure());
            command.prepare(*this);
            ASSERT_FALSE(HasFatalFailure());
            QWidget *control = window->findChild<QWidget *>(command.control);
            ASSERT_NE(control, nullptr);
            commitPressing([&] {
                if (layer == Layer::Window) {
                    // Disabled with every other command of the window.
                    EXPECT_FALSE(control->isEnabled());
                    EXPECT_FALSE(window->menuBar()->isEnabled());
                } else {
                    // A page the window forgot: its statements are refused.
                    window->HoldCommands(false);
                }
                command.press(*this);
            });
            EXPECT_EQ(maskedRows(kTouched), composed);
            if (command.unchanged)
                command.unchanged(*this);
            const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
            if (layer == Layer::Window) {
                EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
                EXPECT_TRUE(window->centralWidget()->isEnabled()) << "back as it was";
                EXPECT_TRUE(window->menuBar()->isEnabled());
            } else {
                // A press that asks the map is refused before it reaches a
                // statement: the commit's question waits.
                static const QRegularExpression refusal(
                    "is writing to the database|^\"Create Task\" is waiting "
                    "for the map; try again when it ends\\.$");
                EXPECT_FALSE(prompter.texts().filter(refusal).isEmpty())
                    << "the press was not refused: " << prompter.texts().join("\n").toStdString();
                for (const QString &error : errors)
                    EXPECT_TRUE(error.contains("is writing to the database")) << error.toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RegisterHoldFlow,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleBackend::SQLite ? std::string("SQLite")
                                                                        : std::string("PostgreSQL");
                         });
