// The map and the register never part with the clerk untold, through the
// main window on SQLite, PostgreSQL and ODBC over PostgreSQL (the program's
// server connection through a relay the test can take away):
// - a register that may only be read, or a server that cannot be reached:
//   Retire, Link, Link By Snake and Remove from the map ask the map nothing,
//   and every command says so in one box;
// - the map acts, then the register refuses (read-only found late, the
//   server gone at the command's write, another program's hold): one box
//   names the parcels and says what the map now shows; a Link run stopped
//   so names the lots it never sent;
// - the map's answer comes while a box of another event stands (an outage,
//   a busy register, a plain message): it is told all the same, in a box of
//   its own, and once.
// Where the window counts beside it (the task tab's count, the folder's),
// each case is run with the counts held until the map's answer was handled,
// and let go before it: the clerk sees the same boxes either way.

#include "DamagedTable.h"
#include "HoldEvenReads.h"
#include "LockWaitSetting.h"
#include "MapRegisterFixture.h"
#include "OtherProgramHold.h"
#include "SamplePins.h"
#include "ServerProxy.h"

#include "maplink/MapLink.h"
#include "platform/db/BackgroundCount.h"
#include "maplink/MapLinkService.h"
#include "platform/linking/MapReplyStatus.h"
#include "platform/system/ErrorNumbers.h"

#include <QScopeGuard>
#include <QUuid>

#include <functional>

namespace {

using map_register::Lot5;
using map_register::Lot6;
using map_register::Lot9;

enum class Register { SQLite, PostgreSQL, OdbcPostgreSQL };

std::string registerName(const ::testing::TestParamInfo<Register> &info)
{
    return info.param == Register::SQLite       ? "SQLite"
           : info.param == Register::PostgreSQL ? "PostgreSQL"
                                                : "OdbcPostgreSQL";
}

// When the counts made beside the window are let run: before what the clerk
// meets next (the map's answer, a click) is handled, or after it.
enum class Counts { First, Last };
const Counts kCountOrders[] = {Counts::First, Counts::Last};
const char *countsName(Counts c)
{
    return c == Counts::First ? "counts first" : "counts last";
}

// A command through the window, and what it asks the map when it does.
using Command = map_register::Command;
const struct {
    Command command;
    const char *name;
    // The map command's first word; empty for one that asks the map nothing.
    const char *mapWord;
} kCommands[] = {
    {Command::Retire, "Retire", "RETIRE"},   {Command::Link, "Link", "LINK"},
    {Command::LinkRun, "Link run", "LINK"},  {Command::Snake, "Link By Snake", "SNAKELINK"},
    {Command::Remove, "Remove", "UNLINK"},   {Command::UnRetire, "Unretire", ""},
    {Command::Delete, "Delete Unknown", ""}, {Command::Force, "Force", ""},
};
// The map's words that change it.
const QStringList kMapChanges{"VERIFYEDITSTATE", "RETIRE|", "LINK|", "SNAKELINK|", "UNLINK|"};

class MapRegisterFlow : public map_register::Fixture<::testing::TestWithParam<Register>> {
public:
    using MainWindowFixture::prompter;

protected:
    void SetUp() override { open(); }
    void TearDown() override
    {
        prompter.whileShown = nullptr;
        hold.reset();
        closeWindow();
        dropBeside();
        sample.reset();
        proxy.reset();
    }
    bool server() const { return GetParam() != Register::SQLite; }

    // A fresh sample, lots 1 and 2 linked on the map and in the register,
    // the window open on it (through the relay on a server).
    void open()
    {
        prompter.whileShown = nullptr;
        hold.reset();
        closeWindow();
        dropBeside();
        sample.reset();
        proxy.reset();
        harness->ClearLog();
        harness->Map() = ListenerMap();
        createSample(server() ? SampleBackend::PostgreSQL : SampleBackend::SQLite);
        if (IsSkipped() || HasFatalFailure())
            return;
        openBeside("apart-direct-");
        if (server()) {
            const QString host = TestDatabases::PostgresSetting("host", "127.0.0.1");
            const int port = TestDatabases::PostgresSetting("port", "5432").toInt();
            proxy = std::make_unique<ServerProxy>(host, port);
            const auto project = sample->Project();
            project->CloseConnection();
            if (GetParam() == Register::OdbcPostgreSQL) {
                const QString dsn = "MarrowbyApart" + QUuid::createUuid().toString(QUuid::Id128).left(12);
                TestDatabases::AddPostgresDataSource(dsn, sample->Schema(), proxy->Port());
                project->setDataSource(dsn);
            } else {
                QString source = project->DataSource();
                source.replace(QString("port=%1").arg(port), QString("port=%1").arg(proxy->Port()));
                project->setDataSource(source);
            }
            ASSERT_FALSE(project->Connection().isEmpty()) << project->LastError().toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(openWithLotsLinked());
        ASSERT_EQ(parcel(Lot3).left(2), "N/");
        harness->ClearLog();
        prompter.clear();
    }

    MapLink &mapLink() { return dynamic_cast<MapLinkService &>(*window->Services().mapLink).Link(); }
    // --- The register's states.
    void readOnly()
    {
        QSqlQuery q(QSqlDatabase::database(st->adoConnection, false));
        ASSERT_TRUE(q.exec("PRAGMA query_only = 1")) << q.lastError().text().toStdString();
    }
    void serverDown()
    {
        proxy->Stop();
        m_down = true;
    }
    void serverBack()
    {
        if (proxy && std::exchange(m_down, false))
            proxy->Start();
    }
    // Another program holds these lots (a database of one writer: the
    // whole register) until the test ends the hold.
    void holdLots(const QStringList &pins)
    {
        QStringList statements;
        if (server())
            statements << "UPDATE " + quotedTable("PARCELS") +
                              " SET \"LEGAL\"=\"LEGAL\" WHERE \"PIN\" IN ('" + pins.join("','") + "')";
        hold = std::make_unique<OtherProgramHold>(m_direct, !server(), statements);
        ASSERT_TRUE(hold->Held()) << hold->error.toStdString();
    }
    // Another program holds the whole register, reads too.
    void holdEvenReads()
    {
        if (server()) {
            // Every table of the sample's schema, read beside the program.
            const QString schema = sample->Table("PARCELS").section('.', 0, -2);
            QSqlQuery q(QSqlDatabase::database(m_direct, false));
            ASSERT_TRUE(q.exec("SELECT tablename FROM pg_tables WHERE schemaname = '" + schema + "'"));
            QStringList tables;
            while (q.next())
                tables << '"' + schema + "\".\"" + q.value(0).toString() + '"';
            hold = std::make_unique<OtherProgramHold>(
                m_direct, false,
                QStringList{"LOCK TABLE " + tables.join(", ") + " IN ACCESS EXCLUSIVE MODE"});
        } else {
            hold = HoldEvenReads(*sample, m_direct);
        }
        ASSERT_TRUE(hold->Held()) << hold->error.toStdString();
    }
    // What cannot keep the answer: read-only on SQLite, the server away on
    // a server.
    void cannotKeep()
    {
        if (server())
            serverDown();
        else
            readOnly();
    }
    // The register keeps again.
    void keepsAgain()
    {
        if (server()) {
            serverBack();
            return;
        }
        QSqlQuery q(QSqlDatabase::database(st->adoConnection, false));
        ASSERT_TRUE(q.exec("PRAGMA query_only = 0")) << q.lastError().text().toStdString();
    }
    QString cannotKeepText() const
    {
        return ErrorNumber::Text(server() ? ErrorNumber::RegisterUnreachable : ErrorNumber::RegisterReadOnly);
    }

    // --- The clerk's commands.
    void clickNode(const QString &key)
    {
        QTreeWidgetItem *folder = node(key);
        ASSERT_NE(folder, nullptr) << key.toStdString();
        trvCard->scrollToItem(folder);
        QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(folder).center());
    }
    QStringList mapChangesHeard() const { return heardOf(kMapChanges); }
    // Lets the counts held beside the window run and waits until the
    // window has handled their answers.
    void countsRun(BackgroundCount::Hold &counts)
    {
        counts.Release();
        EXPECT_TRUE(ListenerHarness::WaitFor([&] { return !window->ReadsPending(); }));
        QCoreApplication::processEvents();
    }
    std::unique_ptr<ServerProxy> proxy;
    std::unique_ptr<OtherProgramHold> hold;

private:
    bool m_down = false;
};

// What the map shows that the register does not, as the box says it.
QString linkedOnMap(const QStringList &pins)
{
    return "The map shows the parcel(s) " + pins.join(", ") +
           " linked; the register does not show it yet, and nothing was recorded for them.";
}
QString unlinkedOnMap(const QString &pin)
{
    return "The map shows the parcel(s) " + pin +
           " unlinked; the register does not show it yet, and nothing was recorded for them.";
}

} // namespace

// A register that may only be read, or a server that cannot be reached:
// every command is told in one box; those that would change the map ask it
// nothing and say so; nothing is written.
TEST_P(MapRegisterFlow, TheMapIsNotAskedForWhatTheRegisterCannotKeep)
{
    const QStringList before = dump();
    for (const auto &k : kCommands) {
        SCOPED_TRACE(k.name);
        select(k.command);
        cannotKeep();
        ASSERT_FALSE(HasFatalFailure());
        harness->ClearLog();
        prompter.clear();
        act(k.command);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(mapChangesHeard(), QStringList{}) << "the map was asked";
        // Each command's case is told apart: the table goes on past one that fails.
        const QStringList boxes = told();
        EXPECT_EQ(boxes.size(), 1) << everything().toStdString();
        const QString box = boxes.value(0);
        EXPECT_TRUE(box.contains(cannotKeepText())) << box.toStdString();
        if (*k.mapWord) {
            EXPECT_TRUE(box.contains("Nothing was sent to the map.")) << box.toStdString();
        }
        keepsAgain();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(harness->Map().IsLinked(id(Lot1)));
        EXPECT_FALSE(harness->Map().IsLinked(id(Lot5)));
    }
    EXPECT_EQ(ChangedRows(before, dump()), QStringList{}) << "nothing was written";
}

namespace {

enum class Refusal { CannotKeepFoundAtTheWrite, Busy };

} // namespace

// The map acts on the command, and the register then refuses to record it:
// found read-only only then, its server gone at the command's write, or
// another program holding the lots past the lock wait. One box names the
// lots and says what the map shows; the register holds nothing of it. A
// Link run stopped by a register that keeps nothing more names the lots it
// never sent, and sends them not.
TEST_P(MapRegisterFlow, WhereTheMapActedAndTheRegisterRefusesOneBoxSaysWhatTheMapShows)
{
    const LockWaitSetting wait(1);
    for (Refusal refusal : {Refusal::CannotKeepFoundAtTheWrite, Refusal::Busy}) {
        for (const auto &k : kCommands)
            for (Counts order : kCountOrders) {
                if (!*k.mapWord || (refusal == Refusal::Busy && k.command == Command::LinkRun))
                    continue;
                SCOPED_TRACE(std::string(k.name) + (refusal == Refusal::Busy ? " busy" : " at the write"));
                SCOPED_TRACE(countsName(order));
                open();
                ASSERT_FALSE(HasFatalFailure());
                const QStringList before = dump();
                BackgroundCount::Hold counts;
                const QString word = QString(k.mapWord) + "|";
                // Once the map has taken the command in, before it answers.
                bool struck = false;
                const auto received = QObject::connect(&harness.listener(), &MapListener::commandReceived,
                                                       window.get(), [&](const QString &logged) {
                                                           if (struck || !logged.startsWith(word))
                                                               return;
                                                           struck = true;
                                                           if (refusal == Refusal::Busy)
                                                               holdLots({Lot1, Lot5, Lot6});
                                                           else
                                                               cannotKeep();
                                                           // Before the map answers.
                                                           if (order == Counts::First)
                                                               countsRun(counts);
                                                       });
                run(k.command);
                const auto done = qScopeGuard([&] { QObject::disconnect(received); });
                ASSERT_FALSE(HasFatalFailure());
                // The map command's own answer has been handled.
                ASSERT_TRUE(ListenerHarness::WaitFor([&] { return !told().isEmpty(); }))
                    << everything().toStdString() << "\nheard: " << harness.Heard().join(" ").toStdString()
                    << " lot1 " << parcel(Lot1).toStdString() << " struck " << struck;
                countsRun(counts);
                QTest::qWait(200);
                const QStringList boxes = told();
                EXPECT_EQ(boxes.size(), 1) << everything().toStdString();
                switch (k.command) {
                case Command::Retire:
                    EXPECT_TRUE(boxes[0].contains(
                        "These parcels were retired on the map but stay active here:\r\n" + Lot1))
                        << boxes[0].toStdString();
                    EXPECT_FALSE(harness->Map().IsLinked(id(Lot1)));
                    break;
                case Command::Link:
                    EXPECT_TRUE(boxes[0].contains(linkedOnMap({Lot5}))) << boxes[0].toStdString();
                    break;
                case Command::LinkRun:
                    EXPECT_TRUE(boxes[0].contains(linkedOnMap({Lot5}))) << boxes[0].toStdString();
                    EXPECT_TRUE(boxes[0].contains(
                        "Linking stopped, so these parcels were not sent to the map: " + Lot6 + ", " + Lot9 +
                        "."))
                        << boxes[0].toStdString();
                    EXPECT_EQ(harness.Heard().filter("LINK|").size(), 1)
                        << harness.Heard().join("\n").toStdString();
                    EXPECT_FALSE(harness->Map().IsLinked(id(Lot6)));
                    break;
                case Command::Snake:
                    EXPECT_TRUE(boxes[0].contains(linkedOnMap({Lot5, Lot6}))) << boxes[0].toStdString();
                    break;
                case Command::Remove:
                    EXPECT_TRUE(boxes[0].contains(unlinkedOnMap(Lot1))) << boxes[0].toStdString();
                    EXPECT_FALSE(harness->Map().IsLinked(id(Lot1)));
                    break;
                default:
                    break;
                }
                if (k.command == Command::Link || k.command == Command::LinkRun ||
                    k.command == Command::Snake) {
                    EXPECT_TRUE(harness->Map().IsLinked(id(Lot5)));
                }
                hold.reset();
                serverBack();
                EXPECT_EQ(ChangedRows(before, dump()), QStringList{}) << "the register holds nothing of it";
            }
    }
}

namespace {

// The box of another event that stands when the map's answer comes.
enum class Standing { Outage, Busy, PlainMessage };

} // namespace

// Link lot 5, the map holding its answer; the clerk's next click shows a box
// (the server out of reach, a busy register, a plain message) and the
// answer comes while that box stands, the register unable to record it. The
// answer is told in a box of its own, once; the register holds nothing.
TEST_P(MapRegisterFlow, AMapAnswerThatComesWhileAnotherBoxStandsIsToldInItsOwnBox)
{
    const LockWaitSetting wait(1);
    for (Standing standing : {Standing::Outage, Standing::Busy, Standing::PlainMessage})
        for (Counts order : kCountOrders) {
            if (standing == Standing::Outage && !server())
                continue;
            SCOPED_TRACE(standing == Standing::Outage ? "outage"
                         : standing == Standing::Busy ? "busy"
                                                      : "plain");
            SCOPED_TRACE(countsName(order));
            open();
            ASSERT_FALSE(HasFatalFailure());
            const QStringList before = dump();
            BackgroundCount::Hold counts;
            runWithAnswerHeld(Command::Link);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_EQ(told(), QStringList{});
            // The answer comes while the first box of the click stands.
            bool answered = false;
            prompter.whileShown = [&](const ScriptedPrompter::Shown &) {
                if (std::exchange(answered, true))
                    return;
                harness->CatchUp();
                EXPECT_TRUE(ListenerHarness::WaitFor(
                    [&] { return st->linkingModel->ReplyStatus() == MapReplyStatus::Success; }));
            };
            switch (standing) {
            case Standing::Outage:
                serverDown();
                if (order == Counts::First)
                    countsRun(counts);
                clickNode("~root");
                break;
            case Standing::Busy:
                holdLots({Lot3, Lot5});
                ASSERT_FALSE(HasFatalFailure());
                if (order == Counts::First)
                    countsRun(counts);
                run(Command::UnRetire);
                break;
            case Standing::PlainMessage:
                // Delete Unknown of a linked lot: a plain word, nothing read or
                // written.
                selectInBlock({Lot2});
                cannotKeep();
                if (order == Counts::First)
                    countsRun(counts);
                tool("btnDelete");
                break;
            }
            QCoreApplication::processEvents();
            prompter.whileShown = nullptr;
            ASSERT_TRUE(answered) << everything().toStdString() << prompter.shown().size();
            // What counts beside the window has ended too.
            countsRun(counts);
            const QStringList boxes = told();
            EXPECT_EQ(boxes.size(), 2) << everything().toStdString();
            EXPECT_FALSE(boxes[0].contains(Lot5)) << "the click's own box:\n" << boxes[0].toStdString();
            EXPECT_TRUE(boxes.size() > 1 && boxes[1].contains(linkedOnMap({Lot5})))
                << everything().toStdString();
            EXPECT_TRUE(harness->Map().IsLinked(id(Lot5)));
            hold.reset();
            serverBack();
            EXPECT_EQ(ChangedRows(before, dump()), QStringList{});
        }
}

// The map's answer comes during an outage with no click at all: one box,
// and nothing counted beside the window tells the outage again later.
TEST_P(MapRegisterFlow, AMapAnswerDuringAnOutageWithNoClickIsOneBox)
{
    if (!server())
        GTEST_SKIP() << "an outage of a server";
    for (Counts order : kCountOrders) {
        SCOPED_TRACE(countsName(order));
        open();
        ASSERT_FALSE(HasFatalFailure());
        BackgroundCount::Hold counts;
        runWithAnswerHeld(Command::Link);
        ASSERT_FALSE(HasFatalFailure());
        serverDown();
        if (order == Counts::First)
            countsRun(counts);
        harness->CatchUp();
        ASSERT_TRUE(ListenerHarness::WaitFor(
            [&] { return st->linkingModel->ReplyStatus() == MapReplyStatus::Success; }));
        ASSERT_TRUE(ListenerHarness::WaitFor([&] { return !told().isEmpty(); }))
            << everything().toStdString();
        countsRun(counts);
        QTest::qWait(300);
        QCoreApplication::processEvents();
        const QStringList boxes = told();
        EXPECT_EQ(boxes.size(), 1) << everything().toStdString();
        EXPECT_TRUE(boxes.value(0).contains(linkedOnMap({Lot5}))) << everything().toStdString();
        serverBack();
    }
}

// Lots 5, 6 and 9 linked by three clicks, every answer held, so that each
// was sent; the register then keeps nothing more and the answers come. Each
// lot is told as the map shows it, and none is named as never sent.
TEST_P(MapRegisterFlow, AnswersHeldPastTheRegisterNameNoSentLotAsUnsent)
{
    harness->Answers().Script("LINK", ListenerAnswers::Scripted::Held);
    for (const QString &pin : {Lot5, Lot6, Lot9}) {
        selectInBlock({pin});
        QCoreApplication::processEvents();
        tool("btnLink");
        QCoreApplication::processEvents();
        settle();
    }
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return harness->HeldAnswers() == 3; }))
        << harness.Heard().join("\n").toStdString();
    harness->Answers().ClearScripts();
    cannotKeep();
    ASSERT_FALSE(HasFatalFailure());
    prompter.clear();
    harness->CatchUp();
    const QString all = [&] {
        ListenerHarness::WaitFor([&] {
            const QString text = told().join("\n");
            return text.contains(Lot5) && text.contains(Lot6) && text.contains(Lot9);
        });
        settle();
        return told().join("\n---\n");
    }();
    EXPECT_FALSE(all.contains("not sent to the map")) << all.toStdString();
    for (const QString &pin : {Lot5, Lot6, Lot9}) {
        EXPECT_TRUE(harness->Map().IsLinked(id(pin))) << pin.toStdString();
        EXPECT_TRUE(all.contains(linkedOnMap({pin}))) << pin.toStdString() << "\n" << all.toStdString();
    }
    keepsAgain();
}

// A Link run with its first answer held; the register then keeps nothing
// more, and the map program is started again (no click). One box tells the
// event, naming the lots to check; the grid read after it adds none.
TEST_P(MapRegisterFlow, TheMapStartedAgainUnderALinkRunIsOneBox)
{
    for (Counts order : kCountOrders) {
        SCOPED_TRACE(countsName(order));
        open();
        ASSERT_FALSE(HasFatalFailure());
        BackgroundCount::Hold counts;
        runWithAnswerHeld(Command::LinkRun);
        ASSERT_FALSE(HasFatalFailure());
        cannotKeep();
        ASSERT_FALSE(HasFatalFailure());
        prompter.clear();
        if (order == Counts::First)
            countsRun(counts);
        harness->Restart();
        ASSERT_TRUE(ListenerHarness::WaitFor([&] { return !told().isEmpty(); }));
        countsRun(counts);
        settle();
        const QStringList boxes = told();
        EXPECT_EQ(boxes.size(), 1) << everything().toStdString();
        EXPECT_TRUE(
            boxes.value(0).contains("so linking stopped. Check these parcels on the map and link the ones "
                                    "not linked again: " +
                                    Lot5 + ", " + Lot6 + ", " + Lot9 + "."))
            << everything().toStdString();
        keepsAgain();
        ASSERT_FALSE(HasFatalFailure());
    }
}

// The map takes the command in and never answers; the register becomes
// unable to keep (its server gone) during the wait. The box that the map did
// not answer names the lot by the number the command holds.
TEST_P(MapRegisterFlow, AMapThatNeverAnswersIsToldByTheLotsNumbers)
{
    const struct {
        Command command;
        const char *word;
        const char *asked;
    } cases[] = {{Command::Retire, "RETIRE", "Retire"},
                 {Command::Remove, "UNLINK", "Unlink Parcels From Map"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        open();
        ASSERT_FALSE(HasFatalFailure());
        harness->Answers().Script(c.word, ListenerAnswers::Scripted::Nothing);
        const QString word = QString(c.word) + "|";
        bool struck = false;
        const auto received = QObject::connect(&harness.listener(), &MapListener::commandReceived,
                                               window.get(), [&](const QString &logged) {
                                                   if (struck || !logged.startsWith(word))
                                                       return;
                                                   struck = true;
                                                   cannotKeep();
                                               });
        const auto done = qScopeGuard([&] { QObject::disconnect(received); });
        // Retire: nothing retired here once the map failed.
        if (c.command == Command::Retire)
            prompter.planYesNo(false);
        run(c.command);
        settle();
        harness->Answers().ClearScripts();
        EXPECT_TRUE(struck);
        const QString all = told().join("\n---\n");
        EXPECT_TRUE(all.contains(MapLink::NotAnsweredText(c.asked, {Lot1}))) << all.toStdString();
        keepsAgain();
    }
}

namespace {

// What the clerk did while the register was in trouble.
enum class Trigger { MapAnswer, FolderClick, Refresh, NoClick };
// The register's trouble, met by the window and by the count beside it.
enum class Trouble { ServerStopped, HeldByAnotherProgram, FileRefuses };

const char *triggerName(Trigger t)
{
    switch (t) {
    case Trigger::MapAnswer:
        return "map answer";
    case Trigger::FolderClick:
        return "folder click";
    case Trigger::Refresh:
        return "Refresh";
    case Trigger::NoClick:
        return "no click";
    }
    return "";
}
const char *troubleName(Trouble t)
{
    return t == Trouble::ServerStopped          ? "server stopped"
           : t == Trouble::HeldByAnotherProgram ? "held by another program"
                                                : "file that refuses";
}

} // namespace

// The task tab's count, made beside the window after a folder click (or the
// click that chose the lot a held Link answer is for), meets the register's
// trouble, and is let run before or after what the clerk does next: the
// map's answer, a folder click, Refresh, or nothing at all. The clerk sees
// one box for what was done (the map's with what the map shows), and none
// without a click; the count beside the window tells nothing itself.
TEST_P(MapRegisterFlow, WhatTheCountBesideTheWindowMeetsIsToldOnceByWhatTheClerkDid)
{
    const LockWaitSetting wait(1);
    const QList<Trouble> troubles = server() ? QList{Trouble::ServerStopped, Trouble::HeldByAnotherProgram}
                                             : QList{Trouble::HeldByAnotherProgram, Trouble::FileRefuses};
    for (Trouble trouble : troubles)
        for (Trigger trigger : {Trigger::MapAnswer, Trigger::FolderClick, Trigger::Refresh, Trigger::NoClick})
            for (Counts order : kCountOrders) {
                SCOPED_TRACE(std::string(troubleName(trouble)) + ", " + triggerName(trigger) + ", " +
                             countsName(order));
                open();
                ASSERT_FALSE(HasFatalFailure());
                BackgroundCount::Hold counts;
                if (trigger == Trigger::MapAnswer) {
                    runWithAnswerHeld(Command::Link);
                    ASSERT_FALSE(HasFatalFailure());
                } else {
                    selectInBlock({Lot1});
                    QCoreApplication::processEvents();
                }
                ASSERT_TRUE(window->ReadsPending()) << "no count beside the window";
                prompter.clear();
                switch (trouble) {
                case Trouble::ServerStopped:
                    serverDown();
                    break;
                case Trouble::HeldByAnotherProgram:
                    holdEvenReads();
                    break;
                case Trouble::FileRefuses:
                    for (const char *table : {"Tasks", "Transactions", "PARCELS"})
                        damageTable(sample->FilePath(), table);
                    break;
                }
                ASSERT_FALSE(HasFatalFailure());
                if (order == Counts::First)
                    countsRun(counts);
                switch (trigger) {
                case Trigger::MapAnswer:
                    harness->CatchUp();
                    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return !told().isEmpty(); }))
                        << everything().toStdString();
                    break;
                case Trigger::FolderClick:
                    clickNode("C0104002");
                    break;
                case Trigger::Refresh:
                    tool("btnRefresh");
                    break;
                case Trigger::NoClick:
                    break;
                }
                QCoreApplication::processEvents();
                countsRun(counts);
                QTest::qWait(100);
                QCoreApplication::processEvents();
                const QStringList boxes = told();
                EXPECT_EQ(boxes.size(), trigger == Trigger::NoClick ? 0 : 1) << everything().toStdString();
                for (const QString &box : boxes)
                    EXPECT_FALSE(box.contains("UpdateTaskTabCaption") || box.contains("number of tasks"))
                        << "the count told it:\n"
                        << box.toStdString();
                if (trigger == Trigger::MapAnswer) {
                    EXPECT_TRUE(boxes.value(0).contains(linkedOnMap({Lot5}))) << everything().toStdString();
                }
                hold.reset();
                serverBack();
            }
}

INSTANTIATE_TEST_SUITE_P(Registers, MapRegisterFlow,
                         ::testing::Values(Register::SQLite, Register::PostgreSQL, Register::OdbcPostgreSQL),
                         registerName);
