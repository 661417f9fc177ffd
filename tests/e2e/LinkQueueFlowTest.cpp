// The Link tool on lots 5 and 6 of the sample, through the main window on
// SQLite and PostgreSQL, while the map holds its answer for lot 5: the clerk
// deletes, retires (by the Retire tool or by a committed split) or changes
// the parcel type of one of the lots before that answer comes. A lot still
// waiting in the queue is never sent; a lot already on its way is not
// recorded linked when the map answers for it. Either way the clerk is told
// which lot, by PIN.

#include "MainWindowFlow.h"
#include "SamplePins.h"

#include "base/sql/ProjectSql.h"
#include "maplink/MapLink.h"
#include "maplink/MapLinkService.h"
#include "taskedit/page/TaskEditorPage.h"

#include <QTimer>

#include <functional>

namespace {

const QString Lot5 = "0104001005000";
const QString Lot6 = "0104001006000";

class LinkQueueFlow;

// What the clerk does to a lot before the map's answer for lot 5.
struct Meanwhile {
    const char *name;
    std::function<void(LinkQueueFlow &, const QString &pin)> act;
    // The lot in the register afterwards: the start of "ACTIVE/STATUS/PARCELTYPE", or "gone".
    QString after;
    // Why the queue drops the lot.
    QString reason;
};

class LinkQueueFlow : public MainWindowFixture<::testing::TestWithParam<std::tuple<SampleBackend, int>>> {
public:
    using MainWindowFixture::prompter;

    void SetUp() override
    {
        createSample(std::get<0>(GetParam()));
        if (IsSkipped() || HasFatalFailure())
            return;
        harness->Map() = ListenerMap();
        st = std::make_unique<ProgramState>();
        openWindow(*st);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(harness.WaitForLog(1));
        // The system type ids, as the create-task page's start caches them.
        for (auto [name, id] :
             {std::pair{"ADD", &st->addTaskTypeID}, std::pair{"DELETE", &st->deleteTaskTypeID},
              std::pair{"RETIRE", &st->retireTaskTypeID}})
            *id = scalar(QString("SELECT \"ID\" FROM \"TaskTypes\" WHERE \"Name\"='%1'").arg(name)).toInt();
        for (auto [name, id] :
             {std::pair{"ADD", &st->addTransTypeID}, std::pair{"RETIRE", &st->retireTransTypeID},
              std::pair{"DELETE", &st->deleteTransTypeID}})
            *id = scalar(QString("SELECT \"ID\" FROM \"TransTypes\" WHERE \"Name\"='%1'").arg(name)).toInt();
        answerMenusWith(choose);
        ASSERT_EQ(parcel(Lot5), "Y/NULL/3");
        ASSERT_EQ(parcel(Lot6), "Y/NULL/3");
    }

    void answerNextMenu(const QString &item) override { choose = item; }

    QString id(const QString &pin) { return QString::number(sample->ParcelId(pin)); }
    QString parcel(const QString &pin)
    {
        QSqlQuery q(sample->Database());
        q.exec("SELECT \"ACTIVE\", \"STATUS\", \"PARCELTYPE\" FROM " + quotedTable("PARCELS") +
               " WHERE \"PIN\"='" + pin + "'");
        if (!q.next())
            return "gone";
        return q.value(0).toString() + "/" + (q.value(1).isNull() ? QString("NULL") : q.value(1).toString()) +
               "/" + q.value(2).toString();
    }
    QStringList messages() const { return prompter.textsOf(ScriptedPrompter::Kind::Message); }
    void tool(const char *name) { window->abrMain().Tool(name)->trigger(); }

    // The clerk's steps on a lot.
    void deleteLot(const QString &pin)
    {
        selectInBlock({pin});
        prompter.planYesNo(true);
        tool("btnDelete");
    }
    void retireLot(const QString &pin)
    {
        selectInBlock({pin});
        tool("btnRetire");
    }
    // A split of the lot into two new lots, committed: the lot is retired.
    void splitLot(const QString &pin)
    {
        startSplitOf(pin);
        ASSERT_FALSE(HasFatalFailure());
        enterSplitChildren(*st, "PART OF LOT BLOCK 1");
        editorPage()->Editor().Grid().ReBind();
        ASSERT_TRUE(window->Services().taskCommit->CommitTask()) << prompter.texts().join("\n").toStdString();
    }
    // The card menu's Change Parcel Type on the lot's row: a condominium
    // common area.
    void makeCommonArea(const QString &pin)
    {
        selectInBlock({pin});
        int row = -1;
        for (int r = 0; r < dgCards->model()->rowCount() && row < 0; ++r)
            if (pinAt(r) == pin)
                row = r;
        ASSERT_GE(row, 0);
        choose = "mnuCondoCommon";
        const QRect cell = dgCards->visualRect(dgCards->model()->index(row, 0));
        QTest::mousePress(dgCards->viewport(), Qt::RightButton, {}, cell.center());
        QTest::mouseRelease(dgCards->viewport(), Qt::RightButton, {}, cell.center());
    }

    // Link on lots 5 and 6; the map takes LINK|5 in and holds its answer.
    void linkHeld()
    {
        harness->Answers().Script("LINK", ListenerAnswers::Scripted::Held);
        selectInBlock({Lot5, Lot6});
        harness->ClearLog();
        prompter.clear();
        tool("btnLink");
        ASSERT_TRUE(ListenerHarness::WaitFor([&] { return harness->HeldAnswers() == 1; }))
            << harness.Heard().join("\n").toStdString();
        ASSERT_EQ(harness.Heard(),
                  (QStringList{"LOCATE|mark", "VERIFYEDITSTATE", "LINK|" + id(Lot5) + "|-1|-1"}));
        harness->Answers().ClearScripts();
    }

    // The map catches up: its answer for lot 5 comes, and whatever the queue
    // sends next is answered at once. Done once `done` holds; the pause then
    // only gives a faulty queue the chance to send what it must not.
    void catchUp(const std::function<bool()> &done)
    {
        prompter.clear();
        harness->CatchUp();
        ASSERT_TRUE(ListenerHarness::WaitFor(done))
            << harness.Heard().join("\n").toStdString() << prompter.texts().join("\n").toStdString();
        QTest::qWait(300);
    }

    MapLink &mapLink() { return dynamic_cast<MapLinkService &>(*window->Services().mapLink).Link(); }

    // Link By Snake on lots 5 and 6; the map links one lot an answer, which
    // it holds, and the snake's wait runs out at the clerk's pace.
    void snakeLinkHeld()
    {
        mapLink().FreezeClock();
        harness->Answers().snakeBatch = 1;
        harness->Answers().Script("SNAKELINK", ListenerAnswers::Scripted::Held);
        const auto received = QObject::connect(&harness.listener(), &MapListener::commandReceived,
                                               window.get(), [&](const QString &logged) {
                                                   if (logged.startsWith("SNAKELINK|"))
                                                       mapLink().AdvanceClock(11);
                                               });
        selectInBlock({Lot5, Lot6});
        harness->ClearLog();
        prompter.clear();
        tool("btnSnakeLink");
        QObject::disconnect(received);
        harness->Answers().ClearScripts();
        ASSERT_EQ(harness.Heard(), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE",
                                                "SNAKELINK|" + id(Lot5) + "," + id(Lot6) + "|-1|-1"}));
        ASSERT_EQ(harness->HeldAnswers(), 1);
    }

    QString choose;
    std::unique_ptr<ProgramState> st;
};

class SnakeLinkFlow : public LinkQueueFlow {};

const QList<Meanwhile> Meanwhiles{
    {"Deleted", [](LinkQueueFlow &f, const QString &pin) { f.deleteLot(pin); }, "gone", "deleted"},
    {"RetiredByTheRetireTool", [](LinkQueueFlow &f, const QString &pin) { f.retireLot(pin); }, "N/",
     "retired"},
    {"RetiredByACommittedSplit", [](LinkQueueFlow &f, const QString &pin) { f.splitLot(pin); }, "N/",
     "retired"},
    {"MadeACommonArea", [](LinkQueueFlow &f, const QString &pin) { f.makeCommonArea(pin); }, "Y/NULL/1",
     "parcel type changed"},
};

} // namespace

// Lot 6 waits in the queue behind lot 5: it is never sent, and the clerk is
// told; lot 5 is linked as the map says.
TEST_P(LinkQueueFlow, ALotChangedWhileItWaitsInTheQueueIsNotSent)
{
    const Meanwhile &m = Meanwhiles[std::get<1>(GetParam())];
    linkHeld();
    ASSERT_FALSE(HasFatalFailure());
    m.act(*this, Lot6);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(parcel(Lot6).startsWith(m.after)) << parcel(Lot6).toStdString() << "\n"
                                                  << prompter.texts().join("\n").toStdString();
    const QString lot6 = parcel(Lot6);
    const QStringList before = messages();
    // Lot 5 linked, and the clerk told of lot 6 (now, or at its turn).
    catchUp([&] {
        return parcel(Lot5) == "Y/L/3" &&
               (before + messages()).join("\n").contains(Lot6 + " (" + m.reason + ")");
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(parcel(Lot6), lot6);
    for (const QString &sent : harness.Heard())
        EXPECT_FALSE(sent.startsWith("LINK|" + id(Lot6))) << sent.toStdString();
    EXPECT_FALSE(harness->Map().IsLinked(sample->ParcelId(Lot6)));
    // Told once, when the change was heard or at the lot's turn.
    const QString told =
        "These parcels were changed meanwhile, so they were taken out of the link queue and not "
        "sent to the map: " +
        Lot6 + " (" + m.reason + ").";
    EXPECT_EQ((before + messages()).count(told), 1) << (before + messages()).join("\n").toStdString();
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
}

// Lot 5 is on its way to the map: the map links it, but the register does
// not record a link for a lot retired or gone; the clerk is told to check it
// on the map. A lot of another type is still there and active: its link is
// recorded. Lot 6 is linked after it.
TEST_P(LinkQueueFlow, ALotChangedOnItsWayIsRecordedLinkedOnlyWhileActive)
{
    const Meanwhile &m = Meanwhiles[std::get<1>(GetParam())];
    const bool recorded = m.after.startsWith("Y/");
    linkHeld();
    ASSERT_FALSE(HasFatalFailure());
    m.act(*this, Lot5);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(parcel(Lot5).startsWith(m.after)) << parcel(Lot5).toStdString() << "\n"
                                                  << prompter.texts().join("\n").toStdString();
    const QString lot5 = parcel(Lot5);
    catchUp([&] { return parcel(Lot6) == "Y/L/3"; });
    ASSERT_FALSE(HasFatalFailure());
    const QString notRecorded =
        "The map reported these parcels linked, but they are retired or no longer in the "
        "register, so their link was not recorded. Check them on the map: " +
        Lot5 + " (" + m.reason + ").";
    if (recorded) {
        EXPECT_EQ(parcel(Lot5), "Y/L/1");
        EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    } else {
        EXPECT_EQ(parcel(Lot5), lot5) << "not recorded linked";
        EXPECT_EQ(messages(), QStringList{notRecorded});
    }
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
}

// Link By Snake: lot 6, changed while the map links lot 5, is no longer
// asked for; the clerk is told.
TEST_P(SnakeLinkFlow, ALotChangedWhileTheSnakeIsPendingIsNotAskedForAgain)
{
    const Meanwhile &m = Meanwhiles[std::get<1>(GetParam())];
    snakeLinkHeld();
    ASSERT_FALSE(HasFatalFailure());
    m.act(*this, Lot6);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(parcel(Lot6).startsWith(m.after)) << parcel(Lot6).toStdString() << "\n"
                                                  << prompter.texts().join("\n").toStdString();
    const QString lot6 = parcel(Lot6);
    const QStringList before = messages();
    // Lot 5 linked, and the clerk told of lot 6 (now, or at its turn).
    catchUp([&] {
        return parcel(Lot5) == "Y/L/3" &&
               (before + messages()).join("\n").contains(Lot6 + " (" + m.reason + ")");
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(parcel(Lot6), lot6);
    EXPECT_EQ(harness.Heard().filter("SNAKELINK|").size(), 1) << harness.Heard().join("\n").toStdString();
    EXPECT_FALSE(harness->Map().IsLinked(sample->ParcelId(Lot6)));
    const QString told =
        "These parcels were changed meanwhile, so the snake link no longer asks the map to link "
        "them: " +
        Lot6 + " (" + m.reason + ").";
    EXPECT_EQ((before + messages()).count(told), 1) << (before + messages()).join("\n").toStdString();
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
}

class LinkFailedFlow : public LinkQueueFlow {};

// The map, answering in order, holds its "failed" for LINK of lot 5 while the
// clerk retires linked lot 1: the Retire gets in step first, so the late
// "failed" answers none of its questions; lot 1 is retired on the map and
// here, and lot 5 stays unlinked and first in the queue.
TEST_P(LinkFailedFlow, ALateFailedForLinkAnswersNoQuestionOfARetire)
{
    harness->SetOrder(MapListener::Order::InOrder);
    harness->Map().Link(sample->ParcelId(Lot1));
    ASSERT_TRUE(parcel(Lot1).startsWith("Y/L/")) << parcel(Lot1).toStdString();
    harness->Answers().Script("LINK", ListenerAnswers::Scripted::LateFailed);
    selectInBlock({Lot5, Lot6});
    harness->ClearLog();
    tool("btnLink");
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return harness->HeldAnswers() == 1; }))
        << harness.Heard().join("\n").toStdString();
    harness->Answers().ClearScripts();
    // The map releases its "failed" as it takes in the Retire's first command.
    const auto catchUp = QObject::connect(&harness.listener(), &MapListener::commandReceived, window.get(),
                                          [&](const QString &logged) {
                                              if (!logged.startsWith("LINK|") && harness->HeldAnswers() > 0)
                                                  harness->CatchUp();
                                          });
    harness->ClearLog();
    prompter.clear();
    prompter.planYesNo(false); // no retiring here of what the map refused
    retireLot(Lot1);
    QObject::disconnect(catchUp);
    EXPECT_EQ(harness.Heard(), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE", "RETIRE|" + id(Lot1)}))
        << harness.Heard().join("\n").toStdString();
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::YesNo).isEmpty())
        << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(parcel(Lot1).startsWith("N/")) << parcel(Lot1).toStdString();
    EXPECT_FALSE(harness->Map().IsLinked(sample->ParcelId(Lot1))) << "retired on the map";
    EXPECT_EQ(messages(), QStringList{"Parcel retired successfully."})
        << prompter.texts().join("\n").toStdString();
    // The queue had its "failed": lot 5 is not recorded linked, lot 6 not sent.
    QTest::qWait(300);
    EXPECT_EQ(parcel(Lot5), "Y/NULL/3");
    EXPECT_TRUE(harness.Heard().filter("LINK|").isEmpty()) << harness.Heard().join("\n").toStdString();
    EXPECT_EQ(mapLink().WaitsRunOut(), 0);
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
}

class LinkQueueEndFlow : public LinkQueueFlow {};

// While the queue runs, each "linked" reads only its lot's row of the grid
// again; the queue's end reads the whole grid once (its statement run
// again), and the grid shows the lots linked.
TEST_P(LinkQueueEndFlow, AQueueReadsItsLotsWhileItRunsAndTheWholeGridAtItsEnd)
{
    selectInBlock({Lot5, Lot6});
    const QString source = gridModel().SourceText();
    QStringList statements;
    ProjectSql::SetStatementRecorder([&](const QString &sql, const QVariantList &) { statements << sql; });
    tool("btnLink");
    const bool linked =
        ListenerHarness::WaitFor([&] { return parcel(Lot5) == "Y/L/3" && parcel(Lot6) == "Y/L/3"; });
    const bool settled = WindowSettled(*window);
    ProjectSql::SetStatementRecorder(nullptr);
    ASSERT_TRUE(linked && settled) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(statements.filter("RefreshedRows").size(), 2) << statements.join("\n").toStdString();
    EXPECT_EQ(statements.count(source), 1) << statements.join("\n").toStdString();
    const ParcelRows grid = window->Services().parcels->GridRows();
    QStringList shown;
    for (int r = 0; r < grid.Count(); ++r) {
        const QString pin = grid.Value(r, "PIN").toString();
        if (pin == Lot5 || pin == Lot6)
            shown << pin + "/" + grid.Value(r, "STATUS").toString();
    }
    shown.sort();
    EXPECT_EQ(shown, (QStringList{Lot5 + "/L", Lot6 + "/L"}));
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Backends, LinkQueueEndFlow,
    ::testing::Combine(::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                       ::testing::Values(0)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param) == SampleBackend::SQLite ? "SQLite" : "PostgreSQL");
    });

INSTANTIATE_TEST_SUITE_P(
    Backends, LinkFailedFlow,
    ::testing::Combine(::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                       ::testing::Values(0)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param) == SampleBackend::SQLite ? "SQLite" : "PostgreSQL");
    });

// The meanwhiles that ask the map nothing (a committed split asks the map
// before it writes).
INSTANTIATE_TEST_SUITE_P(
    Backends, SnakeLinkFlow,
    ::testing::Combine(::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                       ::testing::Values(0, 1, 3)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param) == SampleBackend::SQLite ? "SQLite" : "PostgreSQL") + "_" +
               Meanwhiles[std::get<1>(info.param)].name;
    });

INSTANTIATE_TEST_SUITE_P(
    Backends, LinkQueueFlow,
    ::testing::Combine(::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                       ::testing::Range(0, 4)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param) == SampleBackend::SQLite ? "SQLite" : "PostgreSQL") + "_" +
               Meanwhiles[std::get<1>(info.param)].name;
    });

namespace {

// Another clerk's write to lot 6, on another connection, while the map holds
// its answer for lot 5.
struct OtherClerk {
    const char *name;
    const char *set;
};

const QList<OtherClerk> OtherClerks{
    {"Retires", "SET \"ACTIVE\"='N'"},
    {"Links", "SET \"STATUS\"='L'"},
    {"MakesACommonArea", "SET \"PARCELTYPE\"=1"},
    {"Deletes", nullptr},
};

class LinkQueueOtherClerkFlow : public LinkQueueFlow {
protected:
    // What the window shows of the lots, the tools and the status bar.
    QStringList shown()
    {
        QStringList out;
        const ParcelRows grid = window->Services().parcels->GridRows();
        for (int r = 0; r < grid.Count(); ++r) {
            const QString pin = grid.Value(r, "PIN").toString();
            if (pin == Lot5 || pin == Lot6)
                out << pin + "/" + grid.Value(r, "ACTIVE").toString() + "/" +
                           grid.Value(r, "STATUS").toString() + "/" + grid.Value(r, "PARCELTYPE").toString();
        }
        out.sort();
        QStringList selected;
        for (long id : window->Services().parcels->SelectedParcelIds())
            selected << QString::number(id);
        selected.sort();
        out << "selected " + selected.join(",");
        for (const QString &name : window->abrMain().ToolNames())
            if (QAction *a = window->abrMain().Tool(name))
                out << name + (a->isEnabled() ? "+" : "-") + (a->isChecked() ? "x" : "");
        for (int n = 0; n < 6; ++n)
            out << "panel " + window->sbrMain().PanelText(n);
        return out;
    }
};

} // namespace

// The queue's end reads its lots again: the grid, the tools and the status
// bar show what a whole read of the folder shows.
TEST_P(LinkQueueOtherClerkFlow, AfterTheQueueTheWindowShowsWhatTheRegisterHolds)
{
    const OtherClerk &other = OtherClerks[std::get<1>(GetParam())];
    linkHeld();
    ASSERT_FALSE(HasFatalFailure());
    {
        QSqlQuery q(sample->Database());
        const QString sql =
            other.set ? "UPDATE " + quotedTable("PARCELS") + " " + other.set + " WHERE \"PIN\"='" + Lot6 + "'"
                      : "DELETE FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + Lot6 + "'";
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
    }
    const QString lot6 = parcel(Lot6);
    catchUp([&] { return parcel(Lot5) == "Y/L/3" && messages().join("\n").contains(Lot6); });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WindowSettled(*window)) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(parcel(Lot6), lot6);
    const QStringList afterQueue = shown();
    window->Services().parcels->RefreshGrids();
    ASSERT_TRUE(WindowSettled(*window));
    EXPECT_EQ(afterQueue, shown());
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Backends, LinkQueueOtherClerkFlow,
    ::testing::Combine(::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                       ::testing::Range(0, 4)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param) == SampleBackend::SQLite ? "SQLite" : "PostgreSQL") + "_" +
               OtherClerks[std::get<1>(info.param)].name;
    });

namespace {

const QString Lot9 = "0104001009000";

class WholeGridFlow : public LinkQueueFlow {
protected:
    // Another clerk's writes to lots of the block: lot 1 deleted, lot 9
    // linked.
    void otherClerkWrites()
    {
        for (const QString &sql :
             {"DELETE FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + Lot1 + "'",
              "UPDATE " + quotedTable("PARCELS") + " SET \"STATUS\"='L' WHERE \"PIN\"='" + Lot9 + "'"}) {
            QSqlQuery q(sample->Database());
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
        }
    }

    // The grid's rows as the window holds them, the selection, the tools and
    // the status bar.
    // Panel 4 holds the last operation's words, which the map's reply sets
    // and a read of the grid leaves; it is left out where a reply came last.
    QStringList shownWhole(bool operationText = true)
    {
        QStringList out;
        const ParcelRows grid = window->Services().parcels->GridRows();
        for (int r = 0; r < grid.Count(); ++r)
            out << grid.Value(r, "PIN").toString() + "/" + grid.Value(r, "ACTIVE").toString() + "/" +
                       grid.Value(r, "STATUS").toString();
        QStringList selected;
        for (long id : window->Services().parcels->SelectedParcelIds())
            selected << QString::number(id);
        selected.sort();
        out << "selected " + selected.join(",");
        for (const QString &name : window->abrMain().ToolNames())
            if (QAction *a = window->abrMain().Tool(name))
                out << name + (a->isEnabled() ? "+" : "-");
        for (int n = 0; n < 6; ++n)
            if (operationText || n != 4)
                out << "panel " + window->sbrMain().PanelText(n);
        return out;
    }

    // The window shows the other clerk's writes, as a whole read of the grid
    // shows them.
    void expectWholeGridRead(bool operationText = true)
    {
        const QStringList shown = shownWhole(operationText);
        EXPECT_FALSE(shown.join("\n").contains(Lot1)) << shown.join("\n").toStdString();
        EXPECT_TRUE(shown.contains(Lot9 + "/Y/L")) << shown.join("\n").toStdString();
        // The block's count in panel 1 is the register's, lot 1 gone.
        const int rows = window->Services().parcels->GridRows().Count();
        EXPECT_TRUE(window->sbrMain().PanelText(1).endsWith(", " + QString::number(rows)))
            << window->sbrMain().PanelText(1).toStdString() << " for " << rows << " rows";
        window->Services().parcels->RefreshGrids();
        ASSERT_TRUE(WindowSettled(*window));
        EXPECT_EQ(shown, shownWhole(operationText));
        EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
            << prompter.texts().join("\n").toStdString();
    }
};

class LinkQueueGoneFlow : public WholeGridFlow {};
class LinkNothingQueuedFlow : public WholeGridFlow {};
class LinkQueueStalledFlow : public WholeGridFlow {};

} // namespace

// The map goes away while the queue runs: lot 5's answer reads its row, the
// listener goes as lot 6 is sent, and the clerk is told linking stopped. What
// another clerk wrote meanwhile to lots outside the queue (lot 1 deleted,
// lot 9 linked) shows then, as a whole read of the grid shows it.
TEST_P(LinkQueueGoneFlow, AQueueEndedByTheMapGoingAwayReadsTheWholeGrid)
{
    harness->Answers().Script("LINK", ListenerAnswers::Scripted::Held);
    selectInBlock({Lot5, Lot6});
    harness->ClearLog();
    prompter.clear();
    tool("btnLink");
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return harness->HeldAnswers() == 1; }))
        << harness.Heard().join("\n").toStdString();
    otherClerkWrites();
    ASSERT_FALSE(HasFatalFailure());
    harness->Answers().Script("LINK", ListenerAnswers::Scripted::GoAway);
    harness->CatchUp();
    ASSERT_TRUE(ListenerHarness::WaitFor([&] {
        return messages().join("\n").contains("so linking stopped");
    })) << harness.Heard().join("\n").toStdString()
        << prompter.texts().join("\n").toStdString();
    ASSERT_TRUE(WindowSettled(*window)) << prompter.texts().join("\n").toStdString();
    harness->Answers().ClearScripts();
    EXPECT_EQ(parcel(Lot5), "Y/L/3");
    EXPECT_EQ(parcel(Lot6), "Y/NULL/3");
    expectWholeGridRead();
}

// Link on lots all linked, the clerk answering No to another location for
// them, queues nothing and sends the map no lot; the grid is read whole all
// the same.
TEST_P(LinkNothingQueuedFlow, LinkThatQueuesNothingReadsTheWholeGrid)
{
    selectInBlock({Lot2, Lot4});
    otherClerkWrites();
    ASSERT_FALSE(HasFatalFailure());
    harness->ClearLog();
    prompter.clear();
    prompter.planYesNo(false);
    tool("btnLink");
    ASSERT_TRUE(WindowSettled(*window)) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(prompter.texts().join("\n").contains("already linked"))
        << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(harness.Heard().filter("LINK|").isEmpty()) << harness.Heard().join("\n").toStdString();
    expectWholeGridRead();
}

// The map answers "failed" to lot 5's LINK: the queue stays as it is until the
// next Link. The map then unlinks lot 2, which is no lot of the queue: its
// reply reads the grid whole, and another clerk's writes meanwhile show.
TEST_P(LinkQueueStalledFlow, AReplyAboutAnotherLotWhileAFailedAnswerStallsTheQueueReadsTheWholeGrid)
{
    harness->Answers().Script("LINK", ListenerAnswers::Scripted::Failed);
    selectInBlock({Lot5, Lot6});
    harness->ClearLog();
    tool("btnLink");
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return !harness.Heard().filter("LINK|").isEmpty(); }))
        << harness.Heard().join("\n").toStdString();
    ASSERT_TRUE(WindowSettled(*window)) << prompter.texts().join("\n").toStdString();
    harness->Answers().ClearScripts();
    EXPECT_EQ(parcel(Lot5), "Y/NULL/3");
    otherClerkWrites();
    ASSERT_FALSE(HasFatalFailure());
    const QString linked = parcel(Lot2);
    ASSERT_TRUE(linked.startsWith("Y/L")) << linked.toStdString();
    prompter.clear();
    harness->SendRaw(("idunlinked," + id(Lot2) + "\r\n").toLatin1());
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return parcel(Lot2).startsWith("Y/NULL"); }))
        << parcel(Lot2).toStdString();
    ASSERT_TRUE(WindowSettled(*window)) << prompter.texts().join("\n").toStdString();
    expectWholeGridRead(false);
}

// The whole-grid flows run once on each database.
const auto BothBackends = ::testing::Combine(
    ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL), ::testing::Values(0));
const auto BackendName = [](const auto &info) {
    return std::string(std::get<0>(info.param) == SampleBackend::SQLite ? "SQLite" : "PostgreSQL");
};

INSTANTIATE_TEST_SUITE_P(Backends, LinkQueueStalledFlow, BothBackends, BackendName);

INSTANTIATE_TEST_SUITE_P(Backends, LinkQueueGoneFlow, BothBackends, BackendName);

INSTANTIATE_TEST_SUITE_P(Backends, LinkNothingQueuedFlow, BothBackends, BackendName);
