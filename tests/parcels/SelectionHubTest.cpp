// The selection hub: the parcel tools that a selection enables, by the rows'
// activity and link status, the linking model and the state code; the count
// in the status bar; the shown page refreshed; the web page enabled.

#include "NullServices.h"
#include "BareProgramState.h"

#include "platform/linking/LinkingModel.h"
#include "platform/system/ProgramError.h"
#include "platform/ui/TabControl.h"
#include "parcels/SelectionHub.h"
#include "parcels/SelectionToolRules.h"
#include "app/MainBar.h"
#include "app/MainStatusBar.h"
#include "app/MainWindowChrome.h"
#include "base/state/ProgramState.h"

#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace {

using Row = SelectionToolRules::Row;

// One selection with its linking model and state code, and the complete set of tools expected on.
// Tools missing from enabled must be off; the order of the names is free because the test sorts
// both lists.
struct ToolCase {
    const char *name;
    QList<Row> rows;
    long model;
    QString stateCode;
    QStringList enabled;
};

const Row activeUnlinked{"Y", ""};
const Row activeLinked{"Y", "L"};
const Row activeBoth{"Y", "B"};
const Row retiredHistoric{"N", "H"};
const Row emptyActive{"", ""};
const Row lowerCase{"y", "l"};

// Mixed selections get the tools of all their rows together: under model 5 the linked active row
// brings btnRetire, btnRemoveLink and btnLocate, while the retired historic one adds btnUnRetire
// and btnLocateHistory. Other cases change one condition at a time, such as model 3 instead of 4,
// which takes btnLocateHistory away.
const ToolCase kCases[] = {
    {"nothing selected, no model", {}, 0, "", {}},
    {"nothing selected, a model", {}, 2, "", {"btnSelect"}},
    {"active unlinked, no model", {activeUnlinked}, 0, "", {"btnRetire", "btnDelete", "btnIncrement"}},
    {"active unlinked, model 1",
     {activeUnlinked},
     1,
     "",
     {"btnRetire", "btnDelete", "btnIncrement", "btnLink", "btnSnakeLink", "btnSelect"}},
    {"retired historic, fabric model 4",
     {retiredHistoric},
     4,
     "",
     {"btnUnRetire", "btnDelete", "btnIncrement", "btnLocateHistory", "btnSelect"}},
    {"retired historic, model 3",
     {retiredHistoric},
     3,
     "",
     {"btnUnRetire", "btnDelete", "btnIncrement", "btnSelect"}},
    {"active linked and retired, model 5",
     {activeLinked, retiredHistoric},
     5,
     "",
     {"btnRetire", "btnUnRetire", "btnDelete", "btnIncrement", "btnLink", "btnRemoveLink", "btnLocate",
      "btnLocateHistory", "btnSelect"}},
    {"status B is linked",
     {activeBoth},
     2,
     "",
     {"btnRetire", "btnDelete", "btnIncrement", "btnLink", "btnRemoveLink", "btnLocate", "btnSelect"}},
    {"empty ACTIVE is not active",
     {emptyActive},
     2,
     "",
     {"btnUnRetire", "btnDelete", "btnIncrement", "btnSelect"}},
    {"comparisons are case-sensitive",
     {lowerCase},
     2,
     "",
     {"btnUnRetire", "btnDelete", "btnIncrement", "btnSelect"}},
    {"state NM never increments", {activeUnlinked}, 0, "NM", {"btnRetire", "btnDelete"}},
    {"retired but linked, fabric model 4",
     {{"N", "L"}},
     4,
     "",
     {"btnUnRetire", "btnDelete", "btnIncrement", "btnSelect"}},
    {"active historic is no history to locate",
     {{"Y", "H"}},
     5,
     "",
     {"btnRetire", "btnDelete", "btnIncrement", "btnLink", "btnSnakeLink", "btnSelect"}},
    {"empty ACTIVE with STATUS H is not retired",
     {{"", "H"}},
     4,
     "",
     {"btnUnRetire", "btnDelete", "btnIncrement", "btnSelect"}},
    {"unlinked and historic, fabric model 5, state NM",
     {activeUnlinked, retiredHistoric},
     5,
     "NM",
     {"btnRetire", "btnUnRetire", "btnDelete", "btnLink", "btnSnakeLink", "btnLocateHistory", "btnSelect"}},
};

// Holds real window parts around a bare program state, and builds a new hub for each run. Tool
// states, panels and tabs live in the fixture, so a second run within a test starts from what the
// first one left.
class SelectionHubTest : public ::testing::Test, protected BareProgramState {
protected:
    // chrome is given window, bar and status, so those three must stay declared before it.
    SelectionHubTest() : bar(&window), chrome(window, bar, status)
    {
        state.linkingModel = std::make_shared<LinkingModel>();
        tabs.AddPage(new QWidget, "MaintenanceGridTab", "&Maintenance");
        tabs.AddPage(new QWidget, "LaunchUrlTab", "&Launch URL");
        // The web page starts disabled so that a test can see the hub enable it.
        tabs.SetTabEnabled(1, false);
        chrome.SetActivateMainTab([this](int index) { calls << QString("activate %1").arg(index); });
    }

    // The rows are captured by value, so the hook keeps its own list after the caller's temporary
    // is gone.
    SelectionHub hub(const QList<Row> &rows)
    {
        SelectionHub::Hooks hooks;
        hooks.selectedRows = [rows] { return rows; };
        hooks.markPagesForRebuild = [this] { calls << "rebuild"; };
        return SelectionHub(state, chrome, tabs, ServicePeers{.outsideData = &linkedViews}, hooks);
    }

    QStringList enabledTools() const
    {
        QStringList names;
        for (const QString &name : SelectionToolRules::ToolNames())
            if (bar.Tool(name)->isEnabled())
                names << name;
        return names;
    }

    QMainWindow window;
    MainBar bar;
    MainStatusBar status;
    MainWindowChrome chrome;
    TabControl tabs;
    // One log for the linked views, the rebuild hook and the tab activation, so that their order
    // relative to each other can be checked. It is declared before linkedViews, which binds a
    // reference to it.
    QStringList calls;
    // The linked views' recount, into calls.
    struct LinkedViews : NullOutsideDataServices {
        explicit LinkedViews(QStringList &calls) : calls(calls) {}
        void RefreshLinkedViewsExcept(int index) override
        {
            // The pointer is looked at during the call, since the hub has taken it off again by
            // the time a test could check. Qt returns null when no override is set.
            const QCursor *pointer = QGuiApplication::overrideCursor();
            calls << QString("linked views %1").arg(index) +
                         (pointer && pointer->shape() == Qt::WaitCursor ? " under the hourglass" : "");
        }
        QStringList &calls;
    } linkedViews{calls};
};

} // namespace

TEST_F(SelectionHubTest, EnablesExactlyTheToolsTheSelectionAllows)
{
    for (const ToolCase &c : kCases) {
        // Model and state code are both set for every case, so nothing carries over from the one
        // before.
        state.linkingModel->setModel(c.model);
        state.stateCode = c.stateCode;
        // Every tool on beforehand: the hub must switch off what the rows do not allow.
        for (const QString &name : SelectionToolRules::ToolNames())
            bar.Tool(name)->setEnabled(true);
        hub(c.rows).UpdateGridSelection();
        QStringList expected = c.enabled;
        QStringList actual = enabledTools();
        expected.sort();
        actual.sort();
        EXPECT_EQ(actual, expected) << c.name;
        // The rules do not depend on the rows' order.
        QList<Row> reversed(c.rows.rbegin(), c.rows.rend());
        EXPECT_EQ(SelectionToolRules::Evaluate(reversed, c.model, c.stateCode),
                  SelectionToolRules::Evaluate(c.rows, c.model, c.stateCode))
            << c.name;
    }
}

TEST_F(SelectionHubTest, ToolsThatKeepTheirStateAreNotTouched)
{
    state.linkingModel->setModel(1);
    // This first run brings the tools to their settled state; the counters are connected
    // afterwards so that its changes are not counted.
    hub({activeUnlinked}).UpdateGridSelection();
    int changes = 0;
    for (const QString &name : SelectionToolRules::ToolNames())
        QObject::connect(bar.Tool(name), &QAction::changed, &window, [&changes] { ++changes; });
    // Another parcel of the same kind: the bar does not flicker (and lay out) through "all off".
    hub({activeUnlinked}).UpdateGridSelection();
    EXPECT_EQ(changes, 0);
    hub({activeLinked}).UpdateGridSelection();
    EXPECT_EQ(changes, 3); // btnSnakeLink off, btnRemoveLink and btnLocate on
}

TEST_F(SelectionHubTest, CountsTheSelectionAndRefreshesTheShownPage)
{
    tabs.SetCurrTab(0);
    // A text left in the panel beforehand makes the clearing visible.
    status.SetPanelText(3, "Loading...");
    hub({activeUnlinked, activeLinked}).UpdateGridSelection();

    EXPECT_EQ(status.PanelText(2), "2");
    EXPECT_EQ(status.PanelPicture(2), "cardgridselection");
    EXPECT_EQ(status.PanelText(3), "");
    // The linked views are recounted first, the pages are then marked for rebuild, and the shown
    // page is activated last. Both zeros are the current tab's index.
    EXPECT_EQ(calls, (QStringList{"linked views 0 under the hourglass", "rebuild", "activate 0"}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the hub's own pointer is taken off";
    EXPECT_TRUE(tabs.TabEnabled(1));
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(SelectionHubTest, AnEmptySelectionShowsZeroAndLeavesTheWebPageAsItWas)
{
    hub({}).UpdateGridSelection();
    EXPECT_EQ(status.PanelText(2), "0");
    EXPECT_FALSE(tabs.TabEnabled(1));
    // Tried from both sides: an empty selection neither enables a disabled page nor disables an
    // enabled one.
    tabs.SetTabEnabled(1, true);
    hub({}).UpdateGridSelection();
    EXPECT_TRUE(tabs.TabEnabled(1));
}

TEST_F(SelectionHubTest, AnErrorIsReportedShortAndTheStatusIsPutBack)
{
    SelectionHub::Hooks hooks;
    // markPagesForRebuild stays unset here, and the activation's error is still the only message
    // expected.
    hooks.selectedRows = [] { return QList<Row>{activeUnlinked}; };
    // Activation is the last step logged in a successful run, so the error comes after the linked
    // views and the rebuild have had their turn.
    chrome.SetActivateMainTab([](int) { throw ProgramError(91, "Object variable not set"); });
    status.SetPanelText(3, "Loading...");
    SelectionHub(state, chrome, tabs, ServicePeers{.outsideData = &linkedViews}, hooks).UpdateGridSelection();
    // Comparing the whole list also proves that the error is shown once only.
    EXPECT_EQ(prompter.texts(),
              QStringList{"Error: 91 Object variable not set occurred in Marrowby Administrator 4.2 "
                          "frmStart.UpdateGridSelection."});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the hub's own pointer is taken off";
    EXPECT_EQ(status.PanelText(3), "");
    // An active unlinked row enables btnRetire when the run succeeds; after the error the tool is
    // off.
    EXPECT_FALSE(bar.Tool("btnRetire")->isEnabled());
}

// A command that changes the selection keeps its hourglass through the hub
// run inside it, on an error too: the hub takes off only its own pointer.
TEST_F(SelectionHubTest, TheCommandsPointerStandsAfterTheHub)
{
    // The successful pass must come first: the failing one replaces the activation hook, and
    // nothing puts the old one back.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the hub met an error" : "the hub ran through");
        if (fails)
            chrome.SetActivateMainTab([](int) { throw ProgramError(91, "Object variable not set"); });
        // Qt stacks override cursors. The hub's own goes on top of this one, so a hub that
        // restored once too often would take the command's pointer off.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        hub({activeUnlinked}).UpdateGridSelection();
        const QCursor *pointer = QGuiApplication::overrideCursor();
        // The shape is copied before the restore, which removes the cursor that the pointer refers
        // to. With no override left, the arrow makes the comparison below fail instead of
        // dereferencing null.
        const Qt::CursorShape shape = pointer ? pointer->shape() : Qt::ArrowCursor;
        // Restored ahead of the checks, so the command's pointer does not stay on the stack for
        // the next pass.
        QGuiApplication::restoreOverrideCursor();
        EXPECT_EQ(shape, Qt::WaitCursor);
        // One restore must empty the stack; a pointer the hub had left behind would still show
        // here.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}
