// Every menu and tool bar command dispatches to its command; the map tools'
// preconditions (linking model, point class, edit session) and their
// messages, as a table.

#include "BareProgramState.h"
#include "NullServices.h"
#include "ScriptedPrompter.h"

#include "platform/db/DatabaseError.h"
#include "platform/linking/LinkingModel.h"
#include "platform/system/LocalFiles.h"
#include "platform/system/ProductInfo.h"
#include "app/MainBar.h"
#include "base/state/ProgramState.h"
#include "app/ToolCommands.h"

#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

// Clicks tools by name on a ToolCommands object whose services and targets are test doubles, and
// compares what these log with a table of expected calls and messages. The doubles and the target
// lambdas append to one list, calls, so the order of effects across services is checked too.
// Before a click the dispatch test sets the linking model, the point class and the reply the map
// will give. The later tests reach what the table leaves out: a refused close, services that
// throw, and a help file that is missing or cannot be opened.
const QString T = "Marrowby Administrator";
// Ends in a space because each case appends the rest of its sentence. It is built from T, so T has
// to be defined above it.
const QString noModel =
    "This project does not have a defined linking model, therefore " + T + " is unable to ";

// One row is one click in a given state. Two empty lists mean that the click leaves no call and no
// message, not that it does nothing: btnIntegration has such a row and still toggles its check
// mark.
struct Case {
    const char *tool;
    // 0 means that no linking model is defined; the tools that need one then answer with the
    // noModel text.
    long model;
    // -1 is no class chosen, 0 a non-centroid and 1 a centroid class. With model 3, btnLink
    // accepts 0, but btnSnakeLink insists on 1.
    long pointClassKind;
    long replyAfterWait; // the map's answer to the edit check
    QStringList calls;
    QStringList messages;
};

// Chosen to exercise the filters of the locate tools. LOCATE takes 11 and 14, active with a link
// letter, and leaves out 12, which has none; LOCATEHISTORICAL takes 13 and 15, inactive with H.
// The repeated 11 must be sent only once.
const QList<SelectedParcel> kSelection{{"11", "Y", "L"}, {"12", "Y", ""},  {"13", "N", "H"},
                                       {"14", "Y", "B"}, {"15", "N", "H"}, {"11", "Y", "L"}};

// Built at the first call and shared by the dispatch test and the coverage test, so a new button
// needs a row here to pass both.
const QList<Case> &cases()
{
    // Where a precondition fails, the row has a message and no calls, so the edit check must not
    // reach the map first: btnLink with model 3 and class -1 only shows its message, while with
    // class 0 it waits and then links.
    static const QList<Case> table{
        {"btnExit", 0, -1, 0, {"close", "quit"}, {}},
        {"btnChangeProject", 0, -1, 0, {"close", "start dialog"}, {}},
        {"btnConnect", 0, -1, 0, {}, {noModel + "connect to " + T + " Listener."}},
        {"btnConnect", 2, -1, 0, {"connect"}, {}},
        {"btnDisconnect", 0, -1, 0, {"disconnect"}, {}},
        {"btnFilterBar", 0, -1, 0, {"filter bar 1"}, {}},
        {"btnRefresh", 0, -1, 0, {"refresh"}, {}},
        {"btnRefresh", 2, -1, 0, {"refresh", "send GETVERSION"}, {}},
        {"btnCrossRef", 0, -1, 0, {"report Parcel Cross Reference/xref/pin|old"}, {}},
        {"btnCrossRefNoHeader", 0, -1, 0, {"report Export/export/pin|old"}, {}},
        {"btnCamaCrossRef", 0, -1, 0, {"report Cama Parcel Cross Reference/camaxref/pin|old cama"}, {}},
        {"btnUnlinkedParcels", 0, -1, 0, {"report Unlinked Parcels/unlinked/pin"}, {}},
        {"btnParcelCountMin", 0, -1, 0, {"report Parcel Counts/countmin/pin"}, {}},
        {"btnParcelCountMax", 0, -1, 0, {"report Parcel Counts/countmax/pin"}, {}},
        {"btnGenealogy", 0, -1, 0, {"genealogy 0104001001000"}, {}},
        {"btnFind", 0, -1, 0, {"search"}, {}},
        {"btnHelp", 0, -1, 0, {"help"}, {}},
        {"btnAbout", 0, -1, 0, {"about"}, {}},
        {"btnRetire", 0, -1, 0, {"retire"}, {}},
        {"btnUnRetire", 0, -1, 0, {"unretire"}, {}},
        {"btnDelete", 0, -1, 0, {"delete"}, {}},
        {"btnIncrement", 0, -1, 0, {"increment"}, {}},
        {"btnIntegration", 0, -1, 0, {}, {}},
        {"btnRemoveLink", 0, -1, 0, {"remove from map"}, {}},
        {"btnLink", 0, -1, 0, {}, {noModel + "link records to the map."}},
        {"btnLink",
         3,
         -1,
         5,
         {},
         {"Since the linking model includes the ZozivuVuzod, you must specify either a centroid or "
          "non-centroid point "
          "class type."}},
        {"btnLink", 3, 0, 5, {"wait VERIFYEDITSTATE 10", "link"}, {}},
        {"btnLink", 2, -1, 4, {"wait VERIFYEDITSTATE 10"}, {}},
        {"btnSnakeLink", 0, 1, 5, {}, {noModel + "link records to the map."}},
        {"btnSnakeLink",
         1,
         1,
         5,
         {},
         {"The tool, Link By Snake, is not available with the ZozivuVuzod linking model."}},
        {"btnSnakeLink",
         3,
         0,
         5,
         {},
         {"Since the linking model includes the ZozivuVuzod, you must specify a centroid point class type."}},
        {"btnSnakeLink", 3, 1, 5, {"wait VERIFYEDITSTATE 10", "snake link"}, {}},
        {"btnSnakeLink", 2, -1, 2, {"wait VERIFYEDITSTATE 10"}, {}},
        {"btnLocate", 0, -1, 0, {}, {noModel + "locate records on the map."}},
        {"btnLocate", 2, -1, 0, {"send LOCATE|11,14"}, {}},
        {"btnLocateHistory",
         3,
         -1,
         0,
         {},
         {"This tool, Locate Historical Records, only works if the parcel fabric linking model is being "
          "used."}},
        {"btnLocateHistory", 4, -1, 0, {"send LOCATEHISTORICAL|13,15"}, {}},
        {"btnSelect", 0, -1, 0, {}, {noModel + "select records from the map."}},
        {"btnSelect", 5, -1, 0, {"send SELECT"}, {}},
        {"btnParcelCount", 0, -1, 0, {}, {}},
        {"miFspacer1", 0, -1, 0, {}, {}},
    };
    return table;
}

// The map link as the tools reach it: each command logged; the edit-state
// question answers with the planned status.
struct LoggedMapLink : NullMapLinkServices {
    LoggedMapLink(QStringList &calls, ProgramState &state) : calls(calls), state(state) {}
    void ConnectToArcmap() override { calls << "connect"; }
    void DisconnectFromArcmap() override { calls << "disconnect"; }
    void SendToMRL(const QString &message) override { calls << "send " + message; }
    bool SendToMRLWait(const QString &message, int seconds, const QString &notEditable,
                       const QString &command) override
    {
        // These arguments are checked here because the log line leaves them out.
        EXPECT_EQ(notEditable, ToolCommands::EditSessionMessage());
        EXPECT_FALSE(command.isEmpty());
        calls << QString("wait %1 %2").arg(message).arg(seconds);
        // The map's answer reaches the caller through the linking model, so it has to be stored
        // before the function returns.
        state.linkingModel->setReplyStatus(replyAfterWait);
        // The result and the stored status both matter. Reply 4 returns false and stops the link;
        // 5 returns true and the link follows; 2 also returns true, yet the snake link must not
        // run.
        return replyAfterWait != 4;
    }
    void LinkParcelRecord(const ParcelRows &) override { calls << "link"; }
    void LinkParcelRecordsBySnake(const ParcelRows &) override { calls << "snake link"; }
    void RemoveParcelsFromMap() override { calls << "remove from map"; }
    void RetirePins() override
    {
        // This error has no query, in contrast to the DatabaseError thrown by RefreshGrids.
        if (failing)
            throw ProgramError(9, "Subscript out of range");
        calls << "retire";
    }
    void UnRetirePins() override { calls << "unretire"; }
    void DeletePin() override { calls << "delete"; }

    // References to objects of the fixture, which must outlive this double.
    QStringList &calls;
    ProgramState &state;
    long replyAfterWait = 0;
    bool failing = false;
};

// The parcel browser: the sample selection, each command logged.
struct LoggedParcels : NullParcelServices {
    explicit LoggedParcels(QStringList &calls) : calls(calls) {}
    void ToggleGridFilterBar(bool show) override { calls << QString("filter bar %1").arg(show); }
    void RefreshGrids() override
    {
        // The third argument is the SQL that the error report is expected to quote as its last
        // query.
        if (failing)
            throw DatabaseError(7, "disk I/O error", "SELECT * FROM PARCELS");
        calls << "refresh";
    }
    void DoParcelIncrement() override { calls << "increment"; }
    void ShowSearch() override { calls << "search"; }
    QString CurrentPin() override { return "0104001001000"; }
    QList<SelectedParcel> SelectedParcels() override { return kSelection; }

    QStringList &calls;
    bool failing = false;
};

// Only the genealogy report passes through the report service; the other reports arrive at the
// showReport target.
struct LoggedReports : NullReportServices {
    explicit LoggedReports(QStringList &calls) : calls(calls) {}
    bool ShowGenealogyReport(const QString &pin) override
    {
        calls << "genealogy " + pin;
        return true;
    }
    QStringList &calls;
};

// BareProgramState is a base, so the state exists before the members that take references to it.
// The linking model is created in the constructor because the tests and the map link double use it
// without a null test.
class ToolCommandsTest : public ::testing::Test, protected BareProgramState {
protected:
    ToolCommandsTest() : bar(&window) { state.linkingModel = std::make_shared<LinkingModel>(); }

    // Each call gives a new ToolCommands over the same bar, doubles and log. closeMainWindow
    // answers true here, so btnExit goes on to quit and btnChangeProject to the start dialog.
    ToolCommands commands(long replyAfterWait)
    {
        mapLink.replyAfterWait = replyAfterWait;
        ToolCommands::Targets t;
        // The text is captured by value, since the string passed in is a temporary that is gone
        // before the target runs.
        const auto log = [this](const QString &what) { return [this, what] { calls << what; }; };
        t.closeMainWindow = [this] {
            calls << "close";
            return true;
        };
        t.quitProgram = log("quit");
        t.showStartDialog = log("start dialog");
        // Packs the request into one line, display name, name and setting tabs, with " cama" added
        // for the Cama cross reference only.
        t.showReport = [this](const ToolCommands::ReportRequest &r) {
            calls << "report " + r.display + "/" + r.name + "/" + r.settingTabs +
                         (r.camaCrossReference ? " cama" : "");
        };
        t.showHelp = log("help");
        t.showAbout = log("about");
        t.setStatusText = [](int, const QString &) {};
        return ToolCommands(state, bar, peers(), t);
    }

    ServicePeers peers() { return {.parcels = &parcels, .mapLink = &mapLink, .reports = &reports}; }

    // The declaration order matters: bar takes the address of window, and the doubles take
    // references to calls, so window and calls must come first.
    QMainWindow window;
    MainBar bar;
    QStringList calls;
    LoggedMapLink mapLink{calls, state};
    LoggedParcels parcels{calls};
    LoggedReports reports{calls};
};

} // namespace

TEST_F(ToolCommandsTest, EachToolDispatchesAfterItsPreconditions)
{
    for (const Case &c : cases()) {
        calls.clear();
        prompter.clear();
        state.linkingModel->setModel(c.model);
        // Without this reset, a 5 left by one case could let a later case pass its edit check
        // without asking the map.
        state.linkingModel->setReplyStatus(0);
        state.pointClassKind = c.pointClassKind;
        commands(c.replyAfterWait).abrMain_ToolClick(c.tool);
        const QString label = QString("%1 model %2 class %3").arg(c.tool).arg(c.model).arg(c.pointClassKind);
        EXPECT_EQ(calls, c.calls) << qPrintable(label);
        EXPECT_EQ(prompter.texts(), c.messages) << qPrintable(label);
        for (const auto &shown : prompter.shown())
            EXPECT_EQ(shown.caption, T) << qPrintable(label);
    }
}

TEST_F(ToolCommandsTest, EveryToolOfTheBarHasItsCase)
{
    QStringList covered;
    for (const Case &c : cases())
        covered << c.tool;
    // The check runs from the bar to the table: a button without a row fails, while rows for other
    // names, such as miFspacer1, are allowed.
    for (const QString &name : bar.ToolNames())
        if (name.startsWith("btn")) {
            EXPECT_TRUE(covered.contains(name)) << qPrintable(name);
        }
}

TEST_F(ToolCommandsTest, CheckToolsToggleAndARefusedCloseKeepsTheProgram)
{
    auto tools = commands(0);
    tools.abrMain_ToolClick("btnFilterBar");
    tools.abrMain_ToolClick("btnFilterBar");
    EXPECT_EQ(calls, (QStringList{"filter bar 1", "filter bar 0"}));
    // This tool logs nothing, so its check mark is compared with the value it had before, whatever
    // that was.
    const bool integration = bar.Tool("btnIntegration")->isChecked();
    tools.abrMain_ToolClick("btnIntegration");
    EXPECT_NE(bar.Tool("btnIntegration")->isChecked(), integration);

    calls.clear();
    ToolCommands::Targets refuse;
    // The close is asked for first and its answer decides: after false, neither quit nor the start
    // dialog may follow, which leaves just the two "close" entries.
    refuse.closeMainWindow = [this] {
        calls << "close";
        return false;
    };
    refuse.quitProgram = [this] { calls << "quit"; };
    refuse.showStartDialog = [this] { calls << "start dialog"; };
    ToolCommands refused(state, bar, peers(), refuse);
    refused.abrMain_ToolClick("btnExit");
    refused.abrMain_ToolClick("btnChangeProject");
    EXPECT_EQ(calls, (QStringList{"close", "close"}));
}

TEST_F(ToolCommandsTest, ReportsNameTheirDefinitionFileAndHelpSaysWhenNoHelpFileOpens)
{
    state.localFiles = std::make_unique<LocalFiles>("/data");
    ToolCommands::Targets t;
    QStringList opened;
    bool opens = false;
    t.showReport = [&](const ToolCommands::ReportRequest &r) { opened << r.name + " " + r.file; };
    // Captures opens by reference, so the loop below can change the answer without building a new
    // ToolCommands.
    t.openHelpFile = [&](const QString &path) {
        opened << path;
        return opens;
    };
    ToolCommands tools(state, bar, peers(), t);
    tools.abrMain_ToolClick("btnUnlinkedParcels");
    EXPECT_EQ(opened, QStringList{"unlinked " + state.localFiles->ReportsFile()});
    EXPECT_TRUE(state.localFiles->ReportsFile().endsWith("/MRAReports.xml"));

    const QString help = ProductInfo().InstallFolder() + "MarrowbyAdmin.chm";
    // Opening the file for writing below would empty an existing help file and the guard would
    // then delete it, so the test stops here if there is one.
    ASSERT_FALSE(QFile::exists(help));
    opened.clear();
    tools.abrMain_ToolClick("btnHelp");
    // With no file on disk the opener is not called at all; the message comes from the missing
    // file.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(prompter.texts(), QStringList{"The help file, " + help + ", was not found."});

    // A help file is put in the program's folder for a moment.
    QFile file(help);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Removes the file even when the test leaves early. The guard is declared after file and so
    // runs while file still exists.
    const auto removeHelp = qScopeGuard([&] { file.remove(); });
    // Both rounds hand the path to the opener; only its false answer brings the message.
    for (const bool opening : {false, true}) {
        opens = opening;
        opened.clear();
        prompter.clear();
        tools.abrMain_ToolClick("btnHelp");
        EXPECT_EQ(opened, QStringList{help});
        EXPECT_EQ(prompter.texts(),
                  opening ? QStringList()
                          : QStringList{"No program could be started to open the help file, " + help + "."});
    }
}

TEST_F(ToolCommandsTest, AFailedCommandIsReportedWithItsLastQuery)
{
    // Both services now throw inside the click. The errors must end there as reports, since one
    // that escaped would abort the test before the second click.
    parcels.failing = mapLink.failing = true;
    ToolCommands tools(state, bar, peers(), {});
    tools.abrMain_ToolClick("btnRefresh");
    tools.abrMain_ToolClick("btnRetire");
    // ASSERT, because the lines below index both entries.
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown()[0].kind, ScriptedPrompter::Kind::ErrorReport);
    EXPECT_TRUE(prompter.shown()[0].text.contains("frmStart.abrMain_ToolClick"));
    EXPECT_TRUE(prompter.shown()[0].text.contains("Last Query: SELECT * FROM PARCELS"));
    EXPECT_TRUE(prompter.shown()[1].text.contains("Subscript out of range"));
    // The failed refresh came first, so this also shows that its query is not carried over into
    // the next report.
    EXPECT_FALSE(prompter.shown()[1].text.contains("Last Query"));
}
