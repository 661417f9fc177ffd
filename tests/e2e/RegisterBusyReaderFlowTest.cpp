// Another program holds the register while the clerk clicks and commands in
// the main window, on SQLite kept with the rollback journal and on
// PostgreSQL: the to-do page, the next click after a refusal, and the map
// commands whose map wait meets the hold. Each refusal is one box in the
// read's or the write's words, leaves no wait cursor and no command's text,
// and the same click goes through once the register is free, waiting the
// whole set wait again.

#include "HoldEvenReads.h"
#include "HoldEndsWhenTold.h"
#include "LockWaitSetting.h"
#include "MainWindowFlow.h"
#include "OtherProgramHold.h"
#include "SamplePins.h"

#include "base/sql/ProjectSql.h"
#include "platform/db/BackgroundCount.h"
#include "platform/db/LockWait.h"

#include <QGuiApplication>

#include <atomic>
#include <thread>

namespace {

const QString kReaderUnlinkedLot = "0104001005000";

class RegisterBusyReader : public MainWindowFixture<::testing::TestWithParam<SampleProject::Backend>> {
protected:
    void SetUp() override
    {
        createSample(GetParam());
        if (IsSkipped() || HasFatalFailure())
            return;
        openWindowWithLinkedParcel(state, Lot1);
        if (HasFatalFailure())
            return;
        selectInBlock({Lot1});
        prompter.clear();
    }
    void TearDown() override
    {
        ProjectSql::SetStatementHook(nullptr);
        closeWindow();
        setting.reset();
    }
    bool oneWriter() const { return GetParam() == SampleProject::Backend::SQLite; }

    std::unique_ptr<OtherProgramHold> holdEvenReads() const
    {
        return HoldEvenReads(*sample, state.adoConnection);
    }
    // A write of one parcel (SQLite: the write lock of the whole file).
    std::unique_ptr<OtherProgramHold> holdParcel(const QString &pin) const
    {
        return std::make_unique<OtherProgramHold>(state.adoConnection, oneWriter(),
                                                  QStringList{"UPDATE " + quotedTable("PARCELS") +
                                                              " SET \"LEGAL\"=\"LEGAL\" WHERE \"PIN\"='" +
                                                              pin + "'"});
    }

    QStringList busyBoxes() const { return prompter.texts().filter("register was busy"); }
    QString everything() const { return prompter.texts().join("\n---\n"); }
    // What a refusal leaves: no wait cursor, no command's text.
    void expectSettled()
    {
        QCoreApplication::processEvents();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the wait cursor stayed on";
        EXPECT_EQ(panel(3), "");
    }
    // The wait the program's connection has now, in milliseconds.
    int connectionWait() const
    {
        QSqlQuery q(QSqlDatabase::database(state.adoConnection));
        if (oneWriter())
            return q.exec("PRAGMA busy_timeout") && q.next() ? q.value(0).toInt() : -1;
        if (!(q.exec("SHOW lock_timeout") && q.next()))
            return -1;
        const QString text = q.value(0).toString();
        return text.endsWith("ms") ? text.chopped(2).toInt() : text.chopped(1).toInt() * 1000;
    }
    void clickTab(TabControl *on, int index)
    {
        ASSERT_GE(index, 0);
        QTest::mouseClick(on->tabBar(), Qt::LeftButton, {}, on->tabBar()->tabRect(index).center());
    }
    void clickFolder(const QString &key)
    {
        QTreeWidgetItem *n = node(key);
        ASSERT_NE(n, nullptr) << key.toStdString();
        trvCard->scrollToItem(n);
        QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(n).center());
    }
    QString pinValue(const QString &pin, const QString &column) const
    {
        return scalar("SELECT \"" + column + "\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + pin +
                      "'")
            .toString();
    }

    std::unique_ptr<LockWaitSetting> setting = std::make_unique<LockWaitSetting>(1);
};

} // namespace

// The to-do page refused while the register is held, and read on its next click.
TEST_P(RegisterBusyReader, TheToDoPageRefusedOnceOpensOnItsNextClick)
{
    {
        const auto hold = holdEvenReads();
        ASSERT_TRUE(hold->Held()) << hold->error.toStdString();
        clickTab(tabs(), tabs()->IndexOfKey("ToDoTab"));
        EXPECT_TRUE(hold->Held()) << "the click waited past the lock wait";
    }
    const QStringList told = busyBoxes();
    ASSERT_EQ(told.size(), 1) << everything().toStdString();
    EXPECT_EQ(prompter.texts().size(), 1) << everything().toStdString();
    EXPECT_FALSE(told[0].contains("saved")) << told[0].toStdString();
    expectSettled();
    prompter.clear();
    clickTab(tabs(), tabs()->IndexOfKey("ToDoTab"));
    EXPECT_EQ(prompter.texts(), QStringList{});
    EXPECT_GT(control<QTableView>("grdToDo")->model()->rowCount(), 0);
}

// The click after a refused one waits the whole set wait again: another
// program's write that ends while it waits does not refuse it.
TEST_P(RegisterBusyReader, TheClickAfterARefusalWaitsTheWholeWaitAgain)
{
    for (const QString &key : QStringList{"~root", "A01", "B0104"})
        node(key)->setExpanded(true);
    {
        const auto hold = holdEvenReads();
        ASSERT_TRUE(hold->Held()) << hold->error.toStdString();
        clickFolder("C0104002");
    }
    ASSERT_EQ(busyBoxes().size(), 1) << everything().toStdString();
    expectSettled();
    EXPECT_EQ(connectionWait(), 1000);

    prompter.clear();
    // The hold ends once the click waits for it (PostgreSQL: its server
    // process waits for a lock; SQLite: it runs its first statement on the
    // register), however long the click took to get there.
    std::atomic<bool> reading{false};
    const auto caller = std::this_thread::get_id();
    ProjectSql::SetStatementHook([&reading, caller](const QString &) {
        if (std::this_thread::get_id() == caller)
            reading = true;
    });
    const auto hold = holdEvenReads();
    ASSERT_TRUE(hold->Held()) << hold->error.toStdString();
    if (oneWriter()) {
        hold->EndOnceWaitedFor([&reading](QSqlDatabase &) { return bool(reading); });
    } else {
        const qlonglong backend = OtherProgramHold::BackendOf(QSqlDatabase::database(state.adoConnection));
        hold->EndOnceWaitedFor(
            [backend](QSqlDatabase &holder) { return OtherProgramHold::WaitsForTheHold(holder, backend); });
    }
    clickFolder("C0104002");
    ProjectSql::SetStatementHook(nullptr);
    EXPECT_TRUE(hold->EndedForAWaiter());
    EXPECT_EQ(busyBoxes(), QStringList{}) << everything().toStdString();
    EXPECT_TRUE(pinsShown().value(0).startsWith("0104002")) << pinsShown().join(",").toStdString();
}

// Another program holds the tasks alone (PostgreSQL): the folder's rows are
// read, the task viewer's count, made on a connection of its own, is not. Its
// answer comes after the click, with no click of the clerk's: it shows no
// box, the caption shows no count, and it is not made again on the window's
// thread, which would hold the window up for a second wait.
TEST_P(RegisterBusyReader, ACountMadeBesideTheWindowThatMeetsAHoldIsNotToldNorMadeAgain)
{
    if (oneWriter())
        GTEST_SKIP() << "a SQLite register is held whole";
    for (const QString &key : QStringList{"~root", "A01", "B0104"})
        node(key)->setExpanded(true);
    // Block 001's count has come: the hold meets Block 002's alone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return control<TabControl>("tabToC")->TabCaption(1).contains('('); }));
    const auto hold = std::make_unique<OtherProgramHold>(
        state.adoConnection, false,
        QStringList{"LOCK TABLE " + quotedTable("Tasks") + " IN ACCESS EXCLUSIVE MODE"});
    ASSERT_TRUE(hold->Held()) << hold->error.toStdString();
    std::atomic<int> countsOnTheWindow{0};
    const auto windowThread = std::this_thread::get_id();
    ProjectSql::SetStatementHook([&countsOnTheWindow, windowThread](const QString &sql) {
        if (std::this_thread::get_id() == windowThread && sql.contains("COUNT(", Qt::CaseInsensitive))
            ++countsOnTheWindow;
    });
    clickFolder("C0104002");
    EXPECT_TRUE(pinsShown().value(0).startsWith("0104002")) << pinsShown().join(",").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->ReadsPending(); }, HangGuardMs));
    QCoreApplication::processEvents();
    EXPECT_TRUE(hold->Held());
    hold->End();
    ProjectSql::SetStatementHook(nullptr);
    EXPECT_EQ(countsOnTheWindow, 0) << "the count was made again on the window's thread";
    EXPECT_EQ(busyBoxes(), QStringList{}) << everything().toStdString();
    EXPECT_EQ(control<TabControl>("tabToC")->TabCaption(1), "&Task Viewer");
    expectSettled();
}

// Another program holds the transactions alone (PostgreSQL): the folder's
// rows are read, the parcels with a history, read beside them on a
// connection of their own, are not. The click gives up within the one wait
// and does not read them again on the window's thread.
TEST_P(RegisterBusyReader, AFolderWhoseHistoryReadBesideMeetsAHoldWaitsOnce)
{
    if (oneWriter())
        GTEST_SKIP() << "a SQLite register is held whole";
    for (const QString &key : QStringList{"~root", "A01", "B0104"})
        node(key)->setExpanded(true);
    const auto hold = std::make_unique<OtherProgramHold>(
        state.adoConnection, false,
        QStringList{"LOCK TABLE " + quotedTable("Transactions") + " IN ACCESS EXCLUSIVE MODE"});
    ASSERT_TRUE(hold->Held()) << hold->error.toStdString();
    {
        // Ended as the clerk is told, else once the click has returned.
        HoldEndsWhenTold ender(prompter, *hold, "register was busy");
        clickFolder("C0104002");
        EXPECT_TRUE(ender.Stood(*hold)) << "the click was told after the hold had ended";
    }
    hold->End();
    EXPECT_TRUE(pinsShown().value(0).startsWith("0104002")) << pinsShown().join(",").toStdString();
    EXPECT_LE(busyBoxes().size(), 1) << everything().toStdString();
    expectSettled();
}

// Commands that wait for the map's answer while another program holds the
// parcel: Retire of a linked lot and Link of an unlinked one. One box, the
// command's text ended, no wait cursor, and the command goes through once
// the register is free.
TEST_P(RegisterBusyReader, AMapCommandMeetingAHeldParcelIsToldOnceAndGoesThroughOnceItIsFree)
{
    struct Case {
        const char *name;
        QString pin;
        const char *tool;
        const char *column;
        const char *done;
    };
    const Case cases[] = {
        {"Retire of a linked lot", Lot1, "btnRetire", "ACTIVE", "N"},
        {"Link", kReaderUnlinkedLot, "btnLink", "STATUS", "L"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        selectInBlock({c.pin});
        window->abrMain().Tool("btnIntegration")->setChecked(true);
        QCoreApplication::processEvents();
        prompter.clear();
        prompter.planYesNo(true);
        {
            const auto hold = holdParcel(c.pin);
            ASSERT_TRUE(hold->Held()) << hold->error.toStdString();
            window->abrMain().Tool(c.tool)->trigger();
            ListenerHarness::WaitFor([&] { return !busyBoxes().isEmpty(); });
            QTest::qWait(200);
            EXPECT_TRUE(hold->Held()) << "the command waited past the lock wait";
        }
        EXPECT_EQ(busyBoxes().size(), 1) << everything().toStdString();
        expectSettled();
        EXPECT_NE(pinValue(c.pin, c.column), c.done);
        prompter.clear();
        prompter.planYesNo(true);
        window->abrMain().Tool(c.tool)->trigger();
        ListenerHarness::WaitFor([&] { return pinValue(c.pin, c.column) == c.done; });
        EXPECT_EQ(pinValue(c.pin, c.column), c.done) << everything().toStdString();
        EXPECT_EQ(busyBoxes(), QStringList{});
        expectSettled();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RegisterBusyReader,
                         ::testing::Values(SampleProject::Backend::SQLite,
                                           SampleProject::Backend::PostgreSQL),
                         [](const auto &info) {
                             return std::string(info.param == SampleProject::Backend::SQLite ? "SQLite"
                                                                                             : "PostgreSQL");
                         });
