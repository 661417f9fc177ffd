// The vendor plug-in's page: its set-up at start (which plug-in gets in and
// with which controls), the start-up handshake, the sends and their log, and
// the page's commands.

#include "FakeVendorComponent.h"
#include "BareProgramState.h"
#include "ScriptedPrompter.h"
#include "TestDatabases.h"

#include "base/state/ProgramState.h"
#include "base/services/MainChrome.h"
#include "outside/OutsideDataService.h"
#include "OutsideDataStandIn.h"
#include "outside/SwapTablePage.h"
#include "outside/clsPlugInManager.h"
#include "outside/clsVendorPlugIn.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/plugin/PlugInRangeXml.h"
#include "platform/ui/TabControl.h"

#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Gathers the log lines of the plug-in's category. It is a global because Qt's message handler is
// a plain function and carries no object along. SetUp empties it, so a test sees just the lines of
// its own set-up.
QStringList g_messages;

// Stands in for Qt's handler between SetUp and TearDown. Messages of other categories are dropped
// here and not passed on to the previous handler.
void keepMessage(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    if (QLatin1String(context.category) == QLatin1String("marrowby.plugin"))
        g_messages << text;
}

// Records which tools the set-up turns on or off; the rest are empty bodies or fixed answers. A
// tool that was not touched has no entry, so the tests look it up with the default that would fail
// them.
class FakeChrome : public MainChrome {
public:
    QHash<QString, bool> enabled;
    void SetPanelText(int, const QString &) override {}
    void SetPassingPanelText(int, const QString &) override {}
    void ClearPassingPanelTexts() override {}
    void SetPanelPicture(int, const QString &) override {}
    void SetToolEnabled(const QString &name, bool on) override { enabled[name] = on; }
    bool ToolChecked(const QString &) const override { return true; }
    void SetCardsCaption(const QString &) override {}
    QAction *ShowPopupMenu(QMenu &, const QPoint &) override { return nullptr; }
    void ActivateMainTab(int) override {}
    QWidget *DialogParent() const override { return nullptr; }
    void FocusParcelGrid() override {}
};

// Builds a project with a swap connection, two tab pages and a service that will be handed a fake
// component, but stops short of the plug-in's set-up. A test first changes the fake, then calls
// setUp(), and then reads the results from the tabs, the chrome, the manager, the prompter and the
// log. Tests that loop over cases call TearDown and SetUp themselves at the head of each pass. The
// framework's own SetUp is undone by the first pass and its TearDown ends the last one.
class SwapPage : public ::testing::Test, protected BareProgramState {
protected:
    void SetUp() override
    {
        g_messages.clear();
        prompter.clear();
        previousHandler = qInstallMessageHandler(keepMessage);
        state.tblParcels = "PARCELS";
        state.parcelFields = std::make_shared<FieldDefinitions>();
        // The parcel table knows these two columns. The fake lists NOPE between them, so there is
        // one name for the set-up to drop.
        for (const char *name : {"LEGAL", "SUBNAME"}) {
            auto field = std::make_shared<FieldDefinition>();
            field->setColumnName(name);
            state.parcelFields->Add(field);
        }
        swapProject = databases.OdbcSqliteProject();
        state.currentProject = std::make_shared<ProjectConnection>();
        // The five texts reach the component's Initialize in this same order. The data source must
        // exist on the machine, hence a real one from the test databases.
        state.currentProject->SetSwapConnection(swapProject->DataSource(), "swapuser", "", "opt=1", "five");
        // The window is the parent, so control() finds everything on the pages by searching from
        // the window.
        tabs = new TabControl(&window);
        auto *page = new QWidget;
        new QVBoxLayout(page);
        tabs->AddPage(page, "SwapTableTab", "Swap Table Tab");
        // A second page shows what becomes of the others: when the swap page is taken out, this
        // one moves from index 1 to 0.
        tabs->AddPage(new QWidget, "LaunchUrlTab", "&Launch URL");
        window.resize(1200, 400);
        manager = std::make_unique<clsPlugInManager>(state);
        // The service gets plain pointers to the chrome, the tabs and the manager, so TearDown
        // lets the service go before the manager and the tabs.
        service = std::make_unique<OutsideDataService>(
            state, &chrome, tabs, std::make_unique<OutsideDataStandIn>(state), manager.get());
        auto component = std::make_unique<FakeVendorComponent>();
        // A plain pointer is kept before ownership moves on. It holds good just as long as the
        // component lives, which ends at the latest with the object that took it over.
        fake = component.get();
        pending = std::move(component);
        // Hands the component out once. A second call without a new SetUp would get a null
        // pointer, since the first has moved it away.
        service->SetComponentFactory([this] { return std::move(pending); });
        fake->columns->append({"LEGAL", "NOPE", "SUBNAME"});
    }
    void TearDown() override
    {
        // The old handler returns first, so messages logged while the objects are taken down are
        // not gathered.
        qInstallMessageHandler(previousHandler);
        service.reset();
        manager.reset();
        // The wrapper lives among the state's page objects and works with controls on the tabs, so
        // it goes before the tabs are deleted.
        state.tabObjects.clear();
        delete tabs;
        tabs = nullptr;
    }

    // Runs the set-up under test. It differs from the framework's SetUp by its first letter alone,
    // and anything changed on the fake must be changed before this call to count in the handshake.
    void setUp() { service->SetupSwapTableTab(); }
    // Finds the plug-in among the page objects by its type. Null means that the set-up let no
    // plug-in in, which the refusal tests rely on.
    clsVendorPlugIn *wrapper() const
    {
        for (const auto &object : state.tabObjects)
            if (auto *w = dynamic_cast<clsVendorPlugIn *>(object.get()))
                return w;
        return nullptr;
    }
    // Gives an empty list when there is no wrapper too, so tests that expect a page check
    // wrapper() separately.
    QStringList log() const { return wrapper() ? wrapper()->LogLines() : QStringList(); }
    template <typename T> T *control(const char *name) const { return window.findChild<T *>(name); }

    TestDatabases databases;
    std::shared_ptr<ProjectConnection> swapProject;
    FakeChrome chrome;
    QWidget window;
    TabControl *tabs = nullptr;
    std::unique_ptr<clsPlugInManager> manager;
    std::unique_ptr<OutsideDataService> service;
    FakeVendorComponent *fake = nullptr;
    // Owns the component from SetUp until the factory is asked for it. If the factory is not
    // called, the component stays here.
    std::unique_ptr<VendorPlugInComponent> pending;
    QtMessageHandler previousHandler = nullptr;
};

TEST_F(SwapPage, SetsUpAnAdministratorsPlugIn)
{
    setUp();
    EXPECT_TRUE(chrome.enabled.value("btnIntegration"));
    ASSERT_EQ(tabs->IndexOfKey("SwapTableTab"), 0);
    // The page was added as "Swap Table Tab", so this caption was put there by the set-up.
    EXPECT_EQ(tabs->TabCaption(0), "Tax Roll");
    ASSERT_NE(wrapper(), nullptr);
    EXPECT_EQ(fake->initializeArguments,
              QStringList({swapProject->DataSource(), "swapuser", "", "opt=1", "five"}));
    // A log line is the text and its status joined by a bar. This one is the answer to the
    // start-up handshake.
    EXPECT_EQ(log(), QStringList({"ready|Done"}));
    EXPECT_EQ(wrapper()->TransferalMethod(), 3);
    EXPECT_EQ(wrapper()->TaskPullType(), 4);
    // Export first, with the toggle; the first type chosen, its masks applied.
    EXPECT_EQ(control<QPushButton>("cmdPlugInStartIO")->text(), "Start Export");
    // The window is not shown in these tests, so isVisible would be false for every control.
    // isHidden tells whether the control itself was hidden.
    EXPECT_FALSE(control<QPushButton>("cmdPlugInToggleIO")->isHidden());
    EXPECT_EQ(control<QComboBox>("cboPlugInRangeType")->currentText(), "Parcel");
    // The toggle turns the page from export to import and with it the choice of range types, so
    // the mask read below belongs to the first import type.
    QTest::mouseClick(control<QPushButton>("cmdPlugInToggleIO"), Qt::LeftButton);
    EXPECT_EQ(control<QPushButton>("cmdPlugInStartIO")->text(), "Start Import");
    EXPECT_TRUE(control<QLineEdit>("tdbmPlugInRangeLow")->inputMask().startsWith("AAA"));
    // The manager hears of it; the unknown column left the plug-in's own list.
    EXPECT_EQ(manager->PlugInCount(), 1);
    EXPECT_EQ(manager->RespondMethod(), 1);
    // The set-up edits the list the component itself holds, so the fake sees NOPE gone and the
    // other two in their old order.
    EXPECT_EQ(*fake->columns, QStringList({"LEGAL", "SUBNAME"}));
    EXPECT_TRUE(prompter.texts().isEmpty());
    // Released with the page objects: the component is ended once.
    const std::shared_ptr<int> killed = fake->killed;
    state.tabObjects.clear();
    EXPECT_EQ(*killed, 1);
}

// Each case spoils one answer that the set-up asks for. The outcome is the same for all: the page
// is taken out, the tool is off, the manager has no plug-in, and the reason goes to the log
// without a message to the user.
TEST_F(SwapPage, ARefusedComponentGetsNoPage)
{
    const struct {
        const char *name;
        std::function<void(FakeVendorComponent &)> spoil;
    } cases[] = {
        {"wrong type", [](FakeVendorComponent &f) { f.type = "X_MRA"; }},
        {"empty type", [](FakeVendorComponent &f) { f.type = ""; }},
        {"no underscore, other name", [](FakeVendorComponent &f) { f.type = "MRAX_1"; }},
        {"Initialize false", [](FakeVendorComponent &f) { f.initializeResult = false; }},
        {"Initialize throws", [](FakeVendorComponent &f) { f.throwIn << "Initialize"; }},
        {"type throws", [](FakeVendorComponent &f) { f.throwIn << "GetPlugInType"; }},
    };
    for (const auto &k : cases) {
        TearDown();
        SetUp();
        k.spoil(*fake);
        setUp();
        EXPECT_EQ(tabs->IndexOfKey("SwapTableTab"), -1) << k.name;
        // The default is true, so a set-up that leaves the tool alone fails here just like one
        // that turns it on.
        EXPECT_FALSE(chrome.enabled.value("btnIntegration", true)) << k.name;
        EXPECT_EQ(wrapper(), nullptr) << k.name;
        EXPECT_EQ(manager->PlugInCount(), 0) << k.name;
        EXPECT_FALSE(g_messages.isEmpty()) << k.name;
        EXPECT_TRUE(prompter.texts().isEmpty()) << k.name;
    }
}

// The part before the underscore must be MRA in either case, or the whole type where there is no
// underscore. MRAX_1 and X_MRA in the test above show that neither a mere beginning nor a match
// elsewhere is enough.
TEST_F(SwapPage, PlugInTypesThatPass)
{
    for (const char *type : {"MRA_Swap", "mra_x", "MRA"}) {
        TearDown();
        SetUp();
        fake->type = type;
        setUp();
        EXPECT_NE(wrapper(), nullptr) << type;
    }
}

// A plug-in that was let in but does not start keeps its page, so the user can read why. Its own
// answers are logged as failed; without answers the wrapper writes a line of its own.
TEST_F(SwapPage, AFailedHandshakeLetsNoTaskThrough)
{
    const struct {
        const char *name;
        std::function<void(FakeVendorComponent &)> spoil;
        QStringList log;
    } cases[] = {
        {"false with answers",
         [](FakeVendorComponent &f) {
             f.initPlugInResult = false;
             f.results = {"a", "no DSN"};
         },
         {"a|Failed", "no DSN|Failed"}},
        {"false without answers",
         [](FakeVendorComponent &f) {
             f.initPlugInResult = false;
             f.results.clear();
         },
         {"[Initialize]  The plug-in did not start; no tasks are sent to it.|Failed"}},
        {"a crash in the handshake",
         [](FakeVendorComponent &f) { f.throwIn << "initPlugIn"; },
         {"[Initialize]  The plug-in failed during its start; no tasks are sent to it.|Failed"}},
    };
    for (const auto &k : cases) {
        TearDown();
        SetUp();
        k.spoil(*fake);
        setUp();
        ASSERT_NE(wrapper(), nullptr) << k.name;
        // A started plug-in has 3 here. At 0 the document delivered below, with one well-formed
        // task, must not reach the component.
        EXPECT_EQ(wrapper()->TransferalMethod(), 0) << k.name;
        EXPECT_EQ(log(), k.log) << k.name;
        EXPECT_FALSE(g_messages.isEmpty()) << k.name;
        manager->DeliverTaskDocument(
            "<ExportToSwap><Tasks><Task ID=\"1\"><Type><![CDATA[SPLIT]]></Type></Task></Tasks>"
            "</ExportToSwap>");
        EXPECT_TRUE(fake->sent.isEmpty()) << k.name;
    }
    // SetUp clears the prompter, so this list belongs to the last case alone, the crash.
    EXPECT_EQ(prompter.texts(),
              QStringList({"Error '0 initPlugIn failed' occurred in clsVendorPlugIn.initVendor ."}));
}

// A check that throws counts as "not an administrator". The range controls are then hidden and
// disabled and the wrapper gives null for them, while the other buttons stay.
TEST_F(SwapPage, OnlyAdministratorsGetTheRangeControls)
{
    for (const char *which : {"not an administrator", "the check throws"}) {
        TearDown();
        SetUp();
        if (QLatin1String(which) == QLatin1String("not an administrator"))
            fake->administrator = false;
        else
            fake->throwIn << "UserIsAdministrator";
        setUp();
        ASSERT_NE(wrapper(), nullptr);
        EXPECT_EQ(wrapper()->VendorStartIOBtn(), nullptr) << which;
        EXPECT_EQ(wrapper()->VendorRangeType(), nullptr) << which;
        for (const char *name : {"cboPlugInRangeType", "tdbmPlugInRangeLow", "tdbmPlugInRangeHigh",
                                 "cmdPlugInStartIO", "cmdPlugInToggleIO"}) {
            EXPECT_TRUE(control<QWidget>(name)->isHidden()) << which << " " << name;
            EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << which << " " << name;
        }
        EXPECT_FALSE(control<QWidget>("cmdPlugInSave")->isHidden());
    }
}

TEST_F(SwapPage, ExportOnlyAndImportOnly)
{
    // Method 2 allows import alone, so the page starts on import and there is no other direction
    // to toggle to.
    fake->transferal = 2;
    setUp();
    EXPECT_EQ(control<QPushButton>("cmdPlugInStartIO")->text(), "Start Import");
    EXPECT_TRUE(control<QPushButton>("cmdPlugInToggleIO")->isHidden());
    EXPECT_EQ(control<QComboBox>("cboPlugInRangeType")->count(), 1);
}

// An empty data source name means that no plug-in is wanted, and nothing is said. A name the
// machine does not know gets a message. In both cases the component is not called at all.
TEST_F(SwapPage, SwapConnectionsThatGiveNoPlugIn)
{
    state.currentProject->SetSwapConnection("", "", "", "", "");
    setUp();
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(tabs->IndexOfKey("SwapTableTab"), -1);
    EXPECT_EQ(tabs->IndexOfKey("LaunchUrlTab"), 0);
    EXPECT_FALSE(chrome.enabled.value("btnIntegration", true));
    EXPECT_TRUE(fake->calls.isEmpty());

    TearDown();
    SetUp();
    state.currentProject->SetSwapConnection("NoSuchSwapDsn", "", "", "", "");
    setUp();
    EXPECT_EQ(prompter.texts(),
              QStringList({"The dsn name, NoSuchSwapDsn, for the outgoing swap table connection "
                           "doesn't exist on this machine."}));
    EXPECT_EQ(tabs->IndexOfKey("SwapTableTab"), -1);
    EXPECT_TRUE(fake->calls.isEmpty());
}

// Starts with the plug-in already set up. The handshake's "ready" is therefore the first line of
// the log, which the tests skip with mid(1), and the answers set here serve the calls that follow.
class SwapPageSends : public SwapPage {
protected:
    void SetUp() override
    {
        SwapPage::SetUp();
        setUp();
        fake->results = {"first", "second", "last"};
    }
};

TEST_F(SwapPageSends, LogsEachAnswer)
{
    wrapper()->setMaximumAliasWidth(10);
    fake->sendResult = false;
    fake->plugInErrors = {};
    wrapper()->SendTaskToVendorXML("COMBINE", "<doc/>");
    // Width 10 and a type of 7: 7 + 14 = 21, the label padded to 23.
    EXPECT_EQ(fake->width, 21);
    // When the send fails, the last answer is marked as rolled back and those before it as failed.
    EXPECT_EQ(log().mid(1), QStringList({"first|Failed", "second|Failed", "last|Rolled Back"}));
    auto *list = control<QTreeWidget>("lvwPlugIn");
    // Item 0 is the handshake's line, so item 1 is "first" and item 3 is "last". Column 1 holds
    // the status.
    EXPECT_EQ(list->topLevelItem(1)->foreground(1).color(), clsVendorPlugIn::Red);
    EXPECT_EQ(list->topLevelItem(3)->foreground(1).color(), clsVendorPlugIn::Green);
    ASSERT_EQ(fake->sent.size(), 1);
    EXPECT_EQ(fake->sent.at(0).taskId, 41);
    EXPECT_EQ(fake->sent.at(0).taskType, "COMBINE");
}

TEST_F(SwapPageSends, LabelsAndRefusals)
{
    const QString pad = QString(' ');
    // Pending errors abort before the send.
    wrapper()->setMaximumAliasWidth(10);
    fake->vendorErrors = {"vendor down"};
    wrapper()->SendTaskToVendorXML("Merge", "<doc/>", 2);
    // Must come after the send, which is what gives the fake its width. The label is 25 characters
    // long and is padded to 27.
    const QString merge = QString("[Combination.Edit Parcel]").leftJustified(fake->width + 2);
    EXPECT_EQ(fake->width, 25); // "Combination" 11 + 14
    EXPECT_EQ(log().mid(1), QStringList({merge + "  vendor down", merge + "  Completion ... |Aborted"}));
    EXPECT_TRUE(fake->sent.isEmpty());
    // An id of -1 refuses the send.
    control<QTreeWidget>("lvwPlugIn")->clear();
    fake->vendorErrors.clear();
    fake->nextTaskId = -1;
    wrapper()->SendTaskToVendorXML("", "<doc/>", 7);
    const QString unknown = QString("[Unknown]").leftJustified(fake->width + 2);
    // The list was cleared, the handshake's line with it, so the whole log is compared here. An
    // empty task type is labelled as unknown.
    EXPECT_EQ(log(), QStringList({unknown + "  Invalid Attribute ID [-1] returned from DB|Failed",
                                  unknown + "  Completion ... |Aborted"}));
    // No answer texts: nothing logged at all.
    control<QTreeWidget>("lvwPlugIn")->clear();
    fake->nextTaskId = 5;
    fake->results.clear();
    fake->plugInErrors.clear();
    wrapper()->SendTaskToVendorXML("SPLIT", "<doc/>");
    EXPECT_TRUE(log().isEmpty());
    // The two sends before this one were stopped, so this is the first to reach the component.
    EXPECT_EQ(fake->sent.size(), 1);
    // A component that throws: the error, and the program goes on.
    fake->throwIn << "SendTaskToPlugInXML";
    wrapper()->SendTaskToVendorXML("SPLIT", "<doc/>");
    // A single message in the whole test: the aborted and the refused send above went to the log
    // alone.
    EXPECT_EQ(prompter.texts(), QStringList({"Error '0 SendTaskToPlugInXML failed' occurred in "
                                             "clsVendorPlugIn.SendTaskToVendorXML ."}));
}

TEST_F(SwapPageSends, ExportHandsTheRangeDocument)
{
    wrapper()->setMaximumAliasWidth(0);
    control<QLineEdit>("tdbmPlugInRangeLow")->setText("100");
    control<QLineEdit>("tdbmPlugInRangeHigh")->setText("200");
    QTest::mouseClick(control<QPushButton>("cmdPlugInStartIO"), Qt::LeftButton);
    ASSERT_EQ(fake->ranges.size(), 1);
    // The expected document comes from the same writer, so this checks the values handed over and
    // not the form of the XML.
    EXPECT_EQ(fake->ranges.at(0), PlugInRangeXml::Write("Export", "100", "200", "Parcel"));
    // With an alias width of 0 the width is the 6 letters of "Export" plus 4. The sends above
    // follow the same sum: 7 + 10 + 4 = 21.
    EXPECT_EQ(fake->width, 10);
    EXPECT_EQ(log().mid(1), QStringList({"first|Done", "second|Done", "last|Done"}));
    // A value XML cannot carry: the error, and nothing handed on.
    control<QLineEdit>("tdbmPlugInRangeLow")->setText(QString(QChar(0x1)));
    QTest::mouseClick(control<QPushButton>("cmdPlugInStartIO"), Qt::LeftButton);
    EXPECT_EQ(fake->ranges.size(), 1);
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts().at(0).endsWith("' occurred in clsVendorPlugIn.xmlConvertIOToXML ."));
}

TEST_F(SwapPageSends, ImportLabelIsPadded)
{
    wrapper()->setMaximumAliasWidth(0);
    // Unlike a task send, a range is still handed on with vendor errors pending; the error is
    // logged just before the last answer.
    fake->vendorErrors = {"bad range"};
    QTest::mouseClick(control<QPushButton>("cmdPlugInToggleIO"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>("cmdPlugInStartIO"), Qt::LeftButton);
    // The width is 6 + 4 = 10, so the 8 characters of "[Import]" are padded to 12 and two more
    // blanks precede the text.
    EXPECT_EQ(log().mid(1),
              QStringList({"first|Done", "second|Done", "[Import]      bad range", "last|Done"}));
    EXPECT_EQ(PlugInRangeXml::Write("Import", "", "", "Deed"), fake->ranges.value(0));
}

TEST_F(SwapPageSends, SaveClearAndInfo)
{
    QTemporaryDir dir;
    // A pending error makes the send leave two lines, one without a status and one with.
    fake->vendorErrors = {"late"};
    wrapper()->SendTaskToVendorXML("SPLIT", "<doc/>");
    const QString path = dir.filePath("plugin.log");
    // Plans the answer to the next question for a file name.
    prompter.planFile(path);
    QTest::mouseClick(control<QPushButton>("cmdPlugInSave"), Qt::LeftButton);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // An entry without a status is its text alone.
    const QString label = QString("[Subdivision]").leftJustified(fake->width + 2);
    EXPECT_EQ(QString::fromLocal8Bit(file.readAll()),
              "ready|Done\r\n" + label + "  late\r\n" + label + "  Completion ... |Aborted\r\n");
    // A file that cannot be written: a message, nothing half-written.
    prompter.planFile(dir.filePath("missing/folder/plugin.log"));
    QTest::mouseClick(control<QPushButton>("cmdPlugInSave"), Qt::LeftButton);
    ASSERT_EQ(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).size(), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/folder/plugin.log")));

    QTest::mouseClick(control<QPushButton>("cmdPlugInClear"), Qt::LeftButton);
    EXPECT_TRUE(log().isEmpty());
    prompter.planFile(path);
    QTest::mouseClick(control<QPushButton>("cmdPlugInSave"), Qt::LeftButton);
    // Saving an empty log replaces the earlier file with an empty one.
    EXPECT_EQ(QFileInfo(path).size(), 0);

    prompter.clear();
    QTest::mouseClick(control<QPushButton>("cmdPlugInInfo"), Qt::LeftButton);
    fake->throwIn << "GetAboutInfo";
    QTest::mouseClick(control<QPushButton>("cmdPlugInInfo"), Qt::LeftButton);
    EXPECT_EQ(prompter.texts(), QStringList({"Fake plug-in 1.0", "Sorry, couldn't get Plug-in info"}));
    // An event of another index is not this plug-in's.
    wrapper()->m_frmStart_PlugInInfoBtnClick(1);
    EXPECT_EQ(prompter.texts().size(), 2);
}

TEST(SwapPageLayout, FirstColumnTakesTheRest)
{
    // The rest is 14745 - 1065 - 60 = 13620. In the second case it would be 3000 - 1065 - 60 =
    // 1875, and the lower limit of 2610 takes over.
    EXPECT_EQ(SwapTablePage::FirstColumnTwips(14745, 1065), 14745 - 1065 - 60);
    EXPECT_EQ(SwapTablePage::FirstColumnTwips(3000, 1065), 2610);
}

} // namespace
