// The main window's start on the sample project: the order of the steps, the
// refusals of a database that is not set up for the program, and what the
// start sets on the window.
#include "FakeServices.h"
#include "SampleProject.h"
#include "ScriptedPrompter.h"
#include "WindowSettled.h"

#include "app/MainBar.h"
#include "app/MainPages.h"
#include "app/MainStatusBar.h"
#include "base/state/ProgramState.h"
#include "app/frmStart.h"

#include "platform/grid/GridLayout.h"
#include "platform/grid/GridLayoutFile.h"
#include "platform/system/LocalFiles.h"
#include "platform/db/ProjectConnection.h"
#include "platform/system/RegistrySettings.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/Twips.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The expected captions, menu texts and messages below are all built from this string.
const QString Title = "Marrowby Administrator";

// Holds a sample SQLite project opened as the current one, and the window under test. SetUp leaves
// the window unbuilt, so that a test can first alter the database, the project list or the fakes
// and then call start(). The window works on state and fakes, so it has to go before they do: it
// is declared last, and TearDown drops it explicitly.
struct StartFixture : ::testing::Test {
    std::unique_ptr<SampleProject> sample;
    QTemporaryDir home;
    ScriptedPrompter prompter;
    ProgramState state;
    FakeServices fakes;
    std::unique_ptr<frmStart> window;

    // Runs before each test, and is also called again by the refusal test to swap a changed
    // database for a fresh one. A failed ASSERT only leaves this function, but the framework then
    // skips the test body.
    void SetUp() override
    {
        sample = SampleProject::Create(SampleBackend::SQLite);
        ASSERT_TRUE(sample->IsValid()) << qPrintable(sample->Error());
        sample->OpenAsCurrentProject(state, prompter, home.path());
    }

    // Closes before destroying, so that the shutdown steps still find the project and the fakes.
    // The pointer is null where a test never built a window or has already reset it.
    void TearDown() override
    {
        if (window)
            window->close();
        window.reset();
    }

    // Builds a new window on each call and returns what Initialize() answers. On a second call the
    // new window is constructed before the assignment destroys the former one.
    bool start()
    {
        window = std::make_unique<frmStart>(state, fakes.Make());
        return window->Initialize();
    }

    // Changes the sample database directly, so it has to run before start() for the window to read
    // the change. The ASSERT needs a void function and leaves only this helper: after a failure
    // the calling test still goes on.
    void exec(const QString &sql)
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }

    // Looks in the current window's menu bar, so it may be called only after a window has been
    // built.
    QAction *tool(const char *name) const { return window->abrMain().Tool(name); }
};

} // namespace

TEST_F(StartFixture, OpensTheSampleProjectInItsOrder)
{
    ASSERT_TRUE(start()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(window->windowTitle(), Title + " - Sample County");
    EXPECT_EQ(tool("btnHelp")->text(), Title + " Help");
    EXPECT_EQ(tool("btnAbout")->text(), "About " + Title + "...");

    // The steps whose relative order matters. The loop below picks just these out of the log, so
    // other calls may lie between them, but a step that is missing, repeated or out of place makes
    // the lists differ.
    const QStringList order = {"GetAttachmentTypes",     "GetTaskTypes",
                               "SetupGenealogyControls", "SetupLinkedViewTabs",
                               "SetupSwapTableTab",      "InitCardTree",
                               "ClearDynamicControls",   "BuildMaintenanceControls",
                               "BuildMaintenanceGrid",   "BuildCreateTaskGrid",
                               "BuildCreateTaskTab",     "ConnectToArcmap",
                               "CreateRecordStyles",     "UpdateTaskTabGrid 0 ask",
                               "UpdateGridSelection"};
    QStringList seen;
    for (const QString &call : fakes.log.calls)
        if (order.contains(call))
            seen << call;
    EXPECT_EQ(seen, order);

    // The start looks up the current user in the Users table or adds them; an ID above zero shows
    // that one was found or made.
    EXPECT_GT(state.currentUserID, 0);
    EXPECT_NE(window->PlugInManager(), nullptr);
    EXPECT_EQ(window->PlugInManager()->ParentForm(), window.get());
    EXPECT_EQ(window->Pages().tabToC()->CurrTab(), 0);

    QComboBox *filter = window->Pages().cboTaskFilter();
    QStringList filters;
    for (int i = 0; i < filter->count(); ++i)
        filters << filter->itemText(i);
    EXPECT_EQ(filters, QStringList({"Top 100 Pending Tasks", "Top 100 Completed Tasks", "All Pending Tasks",
                                    "All Completed Tasks", "Display All Tasks"}));
    EXPECT_EQ(filter->currentIndex(), 0);

    // The sample has a base URL and a to-do setting: both pages show.
    TabControl *tabs = window->Pages().tabPlugIns();
    EXPECT_TRUE(tabs->TabVisible(tabs->IndexOfKey("LaunchUrlTab")));
    EXPECT_TRUE(tabs->TabVisible(tabs->IndexOfKey("ToDoTab")));
    EXPECT_TRUE(fakes.log.calls.contains("BuildToDoTaskGrid"));
}

TEST_F(StartFixture, TheParcelGridGetsItsColumnGroups)
{
    ASSERT_TRUE(start());
    QStringList fields;
    for (const ParcelGridColumn &c : window->ParcelGridColumnList())
        fields << c.dataField;
    // Five PIN segments, the history column, the two extra columns.
    EXPECT_EQ(fields, QStringList({"Township", "Section", "Block", "Parcel", "Unit", "GenealogyHistory",
                                   "SUBNAME", "TOTACRES"}));
    // The sort expression of the first segment: two characters of the stored PIN, counted from 1.
    EXPECT_EQ(window->ParcelGridColumnList()[0].tag, "SUBSTRING(\"PIN\", 1, 2)");
    QAbstractItemModel *model = window->Pages().dgCards()->model();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->columnCount(), fields.size());
    // Section 5 counts from zero and is GenealogyHistory in the list above, whose header shows a
    // caption instead of the field name.
    EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString(), "History");
}

// Folder levels are letters counting the PIN segments: A is Township, B Section, C Block. With C
// as the deepest level the maximum tool reads "Block", and the minimum tool takes the letter
// before it, B, hence "Section".
TEST_F(StartFixture, ParcelCountToolsNameTheDeepestLevels)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(tool("btnParcelCountMax")->text(), "Block");
    EXPECT_EQ(tool("btnParcelCountMin")->text(), "Section");
    // A QAction's visibility is its own flag, so it can be checked although the window is never
    // shown.
    EXPECT_TRUE(tool("btnParcelCountMin")->isVisible());
}

TEST_F(StartFixture, EqualLevelsHideTheMinimumCountTool)
{
    // Raises the first level to C, the same as the deepest one, which leaves no range for a
    // minimum tool to cover. The change has to come before start(), which reads the Setup table.
    exec("UPDATE Setup SET VBVariableValue = 'C' WHERE VBVariableName = 'INITIALGRANULARITY'");
    ASSERT_TRUE(start());
    EXPECT_FALSE(tool("btnParcelCountMin")->isVisible());
    EXPECT_EQ(tool("btnParcelCountMax")->text(), "Block");
}

TEST_F(StartFixture, ChangeProjectIsOfferedOnlyWithSeveralProjects)
{
    ASSERT_TRUE(start());
    EXPECT_FALSE(tool("btnChangeProject")->isVisible());
    EXPECT_FALSE(tool("miFspacer2")->isVisible());
    window->close();

    // Closing the first window released the project, so the dialect, the connection name and the
    // current project are put back by hand before a second start. The extra, empty connection only
    // lengthens the project list.
    state.projects.append(std::make_shared<ProjectConnection>());
    state.currentProject = sample->Project();
    state.sqlDialect = std::make_unique<SqlDialect>();
    state.adoConnection = sample->Project()->Connection();
    ASSERT_TRUE(start()) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(tool("btnChangeProject")->isVisible());
    EXPECT_TRUE(tool("miFspacer2")->isVisible());
}

// Change Project shows the start dialog the window's opener gave it, once the
// window has closed.
TEST_F(StartFixture, ChangeProjectClosesTheWindowThenShowsItsOpenersStartDialog)
{
    ASSERT_TRUE(start());
    // The callback writes into the same log as the fake services, so its place relative to the
    // shutdown calls can be compared.
    window->SetStartDialog([this] { fakes.log.calls << "start dialog"; });
    window->abrMain_ToolClick("btnChangeProject");
    EXPECT_EQ(fakes.log.count("start dialog"), 1);
    const qsizetype closed = fakes.log.calls.indexOf("DisconnectFromArcmap");
    // Has to be checked first: indexOf gives -1 for a missing call, and any logged start dialog
    // would then pass as later.
    ASSERT_NE(closed, -1);
    EXPECT_GT(fakes.log.calls.indexOf("start dialog"), closed);
}

// Checks isHidden() and not isVisible(), because the window is never shown: isVisible() would be
// false for every child, while isHidden() is true only for a control that was hidden itself.
TEST_F(StartFixture, ChildCountControlsOfAnyStateCode)
{
    ASSERT_TRUE(start());
    MainPages &p = window->Pages();
    EXPECT_EQ(p.cmdCtAddNewChild()->text(), "Add New");
    EXPECT_FALSE(p.chkNextAvailable()->isHidden());
    EXPECT_TRUE(p.cboCtParcelType()->isHidden());
    EXPECT_TRUE(p.lblCtParcelType()->isHidden());
    EXPECT_FALSE(p.txtCtStartFrom()->isHidden());
    // At 96 dots per inch a pixel is 15 twips, so 300 / 15 = 20.
    EXPECT_EQ(p.txtCtAddChildren()->x(), 20); // 300 twips
}

// With NM as the state the user picks a parcel type and a number of children, so the type list
// takes the place of the start-from box and the next-available check box.
TEST_F(StartFixture, ChildCountControlsOfStateNM)
{
    exec("UPDATE Setup SET VBVariableValue = 'NM' WHERE VBVariableName = 'STATE'");
    ASSERT_TRUE(start()) << prompter.texts().join("\n").toStdString();
    MainPages &nm = window->Pages();
    EXPECT_EQ(nm.cmdCtAddNewChild()->text(), "Add Selected");
    EXPECT_TRUE(nm.chkNextAvailable()->isHidden());
    EXPECT_TRUE(nm.txtCtStartFrom()->isHidden());
    EXPECT_FALSE(nm.lblCtParcelType()->isHidden());
    QComboBox *type = nm.cboCtParcelType();
    EXPECT_FALSE(type->isHidden());
    ASSERT_EQ(type->count(), 4);
    EXPECT_EQ(type->itemText(0), "Standard");
    // The item data carries the type's code, which is not its position: the first item holds 3 and
    // the fourth holds 4.
    EXPECT_EQ(type->itemData(0).toInt(), 3);
    EXPECT_EQ(type->itemText(3), "Multi");
    EXPECT_EQ(type->itemData(3).toInt(), 4);
    EXPECT_EQ(type->currentIndex(), 0);
    EXPECT_EQ(type->pos(), QPoint(52, 22)); // 780, 330 twips
    QSpinBox *count = nm.txtCtAddChildren();
    EXPECT_EQ(count->minimum(), 1);
    EXPECT_EQ(count->maximum(), 9);
    EXPECT_EQ(count->value(), 1);
    // 2450 / 15 is 163.33, which comes out as 163 whole pixels.
    EXPECT_EQ(count->x(), 163); // 2450 twips
}

TEST_F(StartFixture, ADatabaseNotSetUpForTheProgramIsRefused)
{
    const QString configure = "\r\nPlease run the " + Title + " Configuration program to configure.";
    // Each case makes one change to a fresh sample and names the one message expected. The last
    // two add a column instead of removing one: the mere presence of "DEFAULT" in TaskTypes or
    // "DATE" in Attachments marks tables of an older layout, and gives a warning where the first
    // two give an information box.
    const struct {
        const char *what;
        QString change;
        QString message;
        MessageIcon icon;
    } cases[] = {
        {"no Setup table", "DROP TABLE Setup",
         "The table, Setup, is missing in the " + Title + " database." + configure, MessageIcon::Information},
        {"no value column", "ALTER TABLE Setup RENAME COLUMN VBVariableValue TO SomethingElse",
         "The table, Setup, is missing some required fields." + configure, MessageIcon::Information},
        {"the older task types", "ALTER TABLE TaskTypes ADD COLUMN \"DEFAULT\" INTEGER",
         "You must re-configure " + Title +
             " to upgrade the tables in the database to the most recent version.",
         MessageIcon::Warning},
        {"the older attachments", "ALTER TABLE Attachments ADD COLUMN \"DATE\" TEXT",
         "You must re-configure " + Title +
             " to upgrade the tables in the database to the most recent version.",
         MessageIcon::Warning},
    };
    for (const auto &c : cases) {
        // The previous case damaged its database, so each pass begins with a new sample. In the
        // first pass this replaces the one the framework has just made.
        SetUp();
        exec(c.change);
        // The log and the prompter live through the whole loop. Without clearing them, the counts
        // and the check for GetAttachmentTypes would also see earlier passes.
        fakes.log.calls.clear();
        prompter.clear();
        EXPECT_FALSE(start()) << c.what;
        ASSERT_EQ(prompter.shown().size(), 1) << c.what;
        EXPECT_EQ(prompter.shown()[0].text, c.message) << c.what;
        EXPECT_EQ(prompter.shown()[0].icon, c.icon) << c.what;
        EXPECT_EQ(prompter.shown()[0].caption, Title) << c.what;
        EXPECT_FALSE(fakes.log.has("GetAttachmentTypes")) << c.what; // the configuration was not read
        // The window is closed and dropped here because the next SetUp() replaces the sample it
        // was opened on.
        window->close();
        window.reset();
    }
}

TEST_F(StartFixture, NoTaskTypesEndsTheStartBeforeThePagesAreBuilt)
{
    // Built by hand and not through start(), so that the failing answer can be put in between
    // Make() and Initialize().
    window = std::make_unique<frmStart>(state, fakes.Make());
    fakes.taskEditing->onGetTaskTypes = [] { return false; };
    EXPECT_FALSE(window->Initialize());
    // Both builders come after GetTaskTypes in the start order, so their absence shows that
    // Initialize() returned at the failed step.
    EXPECT_FALSE(fakes.log.has("BuildMaintenanceControls"));
    EXPECT_FALSE(fakes.log.has("BuildCreateTaskGrid"));
}

TEST_F(StartFixture, AUserWhoCannotBeRecordedStopsTheStart)
{
    // Without the table the user can be neither found nor added. Two things are then shown: an
    // error report naming the method that failed, and a plain message saying why the start ends.
    exec("DROP TABLE Users");
    EXPECT_FALSE(start());
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("frmStart.GetUserID"));
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::Message)
                    .contains("Unable to start " + Title +
                              ", because the current user could not be found or added in the Users table."));
    // This is the last step of the normal start order, so its absence shows that the start did not
    // run to its end.
    EXPECT_FALSE(fakes.log.has("UpdateGridSelection"));
}

TEST_F(StartFixture, TheOpenedProjectOnScreen)
{
    ASSERT_TRUE(start());
    window->show();
    // The window has to finish laying out and painting before it is grabbed, or the picture could
    // show a half-built state.
    ASSERT_TRUE(WindowSettled(*window));
    const QPixmap shot = window->grab();
    EXPECT_FALSE(shot.isNull());
    // The picture is written to disk only when this variable names a folder; otherwise the test
    // just checks that something was grabbed.
    const QString out = qEnvironmentVariable("MARROWBY_TEST_OUTPUT");
    if (!out.isEmpty()) {
        QDir().mkpath(out);
        EXPECT_TRUE(shot.save(out + "/main-window-sample.png"));
    }
}

namespace {

// A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison
// and not as an error of its own.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the folder when needed and replaces any former content. The file is flushed and closed
// when f goes out of scope, so the program can read it as soon as this returns.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

TEST_F(StartFixture, ClosingSavesTheSettingsStampsTheHistoryAndReleasesTheProject)
{
    const QString list = state.localFiles->ProjectListFile();
    // Kept as raw bytes with their line ends, because the project lines have to survive the
    // rewriting of the list byte for byte.
    const QByteArray projects = "project|Other|x|sqlite:/nowhere.db\r\n" +
                                sample->ProjectLine("Sample County").toLocal8Bit() + "\r\n";
    writeFile(list, projects + "history|Other|1/2/2025 3:04 PM\r\nhistory|Sample County|old\r\n");
    ASSERT_TRUE(start());
    // Ties the grid to a layout file, which is what makes closing the window save its layout.
    GridLayout::SetLayoutFileName(window->Pages().grdCtParcels(), state.localFiles->TaskGridLayoutFile());
    {
        // Beside this project's old layout, another project's whose name
        // differs only in case.
        GridLayoutFile saved(state.localFiles->TaskGridLayoutFile());
        // Three entries go in and two are expected afterwards: CTParcels is dropped, SAMPLE COUNTY
        // stays as another project's, and the empty Sample County layout is replaced by the grid's
        // current one.
        saved.Add("CTParcels", {});
        saved.Add("SAMPLE COUNTY", {});
        saved.Add("Sample County", {});
        saved.Save();
    }
    window->Pages().chkNextAvailable()->setChecked(false);
    window->resize(700, 500);

    EXPECT_TRUE(window->close());
    RegistrySettings settings;
    // Sizes are stored in twips: at 96 dots per inch, 700 pixels become 10500 and 500 become 7500.
    EXPECT_EQ(settings.Get("FormWidth"), QString::number(qRound(Twips::FromPixelsX(700))));
    EXPECT_EQ(settings.Get("FormHeight"), QString::number(qRound(Twips::FromPixelsY(500))));
    EXPECT_TRUE(settings.Contains("FormLeft"));
    EXPECT_TRUE(settings.Contains("FormTop"));
    EXPECT_EQ(settings.Get("NextAvailable"), "0");

    const QByteArray rewritten = readFile(list);
    // The comparison stops after the project's name because the new stamp depends on the time of
    // the run. The other project's history line has to stay as it was.
    EXPECT_TRUE(rewritten.startsWith(projects + "history|Other|1/2/2025 3:04 PM\r\nhistory|Sample County|"));
    EXPECT_FALSE(rewritten.contains("|old"));
    EXPECT_TRUE(fakes.log.has("DisconnectFromArcmap"));

    GridLayoutFile layouts(state.localFiles->TaskGridLayoutFile());
    layouts.Load();
    ASSERT_EQ(layouts.Count(), 2);
    EXPECT_EQ(layouts.Name(0), "SAMPLE COUNTY");
    EXPECT_EQ(layouts.Name(1), "Sample County");
    EXPECT_FALSE(layouts.Layout(1).isEmpty()) << "the grid's own layout";
    // The maintenance grid was not set up from its file: nothing saved for it.
    EXPECT_FALSE(QFile::exists(state.localFiles->MaintenanceGridLayoutFile()));

    // Closing empties the shared state and drops the plug-in manager, although the window object
    // itself still exists.
    EXPECT_EQ(state.currentProject, nullptr);
    EXPECT_EQ(state.sqlDialect, nullptr);
    EXPECT_TRUE(state.adoConnection.isEmpty());
    EXPECT_EQ(window->PlugInManager(), nullptr);
}

// A window closed maximized opens maximized, and un-maximized it takes the
// place and size it had before; one closed as it was opens so.
TEST_F(StartFixture, AMaximizedWindowComesBackMaximizedOverItsFormerPlace)
{
    RegistrySettings settings;
    // The settings outlive the test, so they are removed on every way out, including an ASSERT
    // that returns early. Otherwise later windows would open with this size or maximized.
    const auto forget = qScopeGuard([&settings] {
        for (const char *key : {"FormLeft", "FormTop", "FormWidth", "FormHeight", "FormMaximized"})
            settings.Remove(key);
    });
    ASSERT_TRUE(start());
    window->show();
    // The normal size is read only once the window is on screen, since the window system may still
    // adjust it while showing it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), HangGuardMs));
    const QSize normal = window->size();
    window->showMaximized();
    // Maximizing may take effect later than the call, so closing at once could store the window as
    // not maximized.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->isMaximized(); }, HangGuardMs));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(settings.Get("FormMaximized"), "1");
    EXPECT_EQ(settings.Get("FormWidth"), QString::number(qRound(Twips::FromPixelsX(normal.width()))));
    EXPECT_EQ(settings.Get("FormHeight"), QString::number(qRound(Twips::FromPixelsY(normal.height()))));

    {
        ProgramState again;
        // No Initialize() here: constructing and showing the window is enough to bring back the
        // stored place, without an opened project.
        frmStart reopened(again);
        reopened.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&reopened, HangGuardMs));
        EXPECT_TRUE(reopened.isMaximized());
        // Restored, it takes the size it had before.
        EXPECT_EQ(reopened.normalGeometry().size(), normal);
    }
    // Only the flag changes; the stored width and height stay, so the next window has to open at
    // the same size without being maximized.
    settings.Save("FormMaximized", "0");
    ProgramState third;
    frmStart asItWas(third);
    asItWas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&asItWas, HangGuardMs));
    EXPECT_FALSE(asItWas.isMaximized());
    EXPECT_EQ(asItWas.size(), normal);
}

TEST_F(StartFixture, AFailingShutDownStepDoesNotSkipTheOthers)
{
    const QString list = state.localFiles->ProjectListFile();
    // Two projects of the same name make it unclear whose history to stamp, so that step fails and
    // the list has to stay untouched. The grid is given a layout file so that another step leaves
    // something to check.
    const QByteArray doubled = "project|Sample County|a\r\nproject|Sample County|b\r\n";
    writeFile(list, doubled);
    ASSERT_TRUE(start());
    GridLayout::SetLayoutFileName(window->Pages().grdCtParcels(), state.localFiles->TaskGridLayoutFile());

    // The close is still accepted: a failed step is reported but does not keep the window open.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(readFile(list), doubled);
    // The list not kept is told in the close's one plain box, with why.
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport), QStringList());
    const QStringList boxes = prompter.textsOf(ScriptedPrompter::Kind::Message);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("- The project list's note of this project, in " + list + ": "))
        << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("Sample County")) << boxes[0].toStdString();
    EXPECT_TRUE(fakes.log.has("DisconnectFromArcmap"));
    EXPECT_TRUE(QFile::exists(state.localFiles->TaskGridLayoutFile()));
}

TEST_F(StartFixture, AWindowClosedAfterARefusedStartStillStampsItsHistory)
{
    const QString list = state.localFiles->ProjectListFile();
    writeFile(list, sample->ProjectLine("Sample County").toLocal8Bit() + "\r\n");
    // The start is refused for want of the Setup table, yet the project was already the current
    // one, so closing appends a history line to a list that had none.
    exec("DROP TABLE Setup");
    EXPECT_FALSE(start());
    window->close();
    EXPECT_TRUE(readFile(list).contains("\r\nhistory|Sample County|"));
}

// Uses no fixture, because the stored place is applied by the constructor alone. The left edge
// lies far beyond any screen and the top above it; the window has to be moved until it fits, with
// its top at 0.
TEST(MainWindowLoad, AWindowStoredOffTheScreenComesBackOnIt)
{
    RegistrySettings settings;
    settings.Save("FormLeft", "9999999");
    settings.Save("FormTop", "-400");
    settings.Save("FormWidth", "6000");
    settings.Save("FormHeight", "4500");
    settings.Save("NextAvailable", "1");
    ProgramState state;
    frmStart window(state);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The stored width, unless the window's contents need more (then as
    // much as the screen has).
    EXPECT_EQ(window.width(), std::min(std::max(Twips::ToPixelsX(6000), window.minimumSizeHint().width()),
                                       QGuiApplication::primaryScreen()->availableGeometry().width()));
    EXPECT_EQ(window.pos().y(), 0);
    EXPECT_GE(window.pos().x(), 0);
    // The same as saying that the right edge may touch the screen's edge but not pass it.
    EXPECT_LT(window.pos().x() + window.width(), screen.width() + 1);
    EXPECT_TRUE(window.Pages().chkNextAvailable()->isChecked());
    for (const char *key : {"FormLeft", "FormTop", "FormWidth", "FormHeight", "NextAvailable"})
        settings.Remove(key);
}
