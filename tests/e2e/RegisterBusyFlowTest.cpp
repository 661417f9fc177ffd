// Another program holds a write on the register while the clerk works in the
// main window, on SQLite and PostgreSQL: a write of the command's own parcel,
// of another parcel, or (SQLite) the register's write lock alone; it ends
// while the command waits, or it outlasts the lock wait (shortened through
// its setting). Retire, a maintenance save, a task commit and the map's
// "linked" and "idunlinked" replies each either go through once the hold has ended, or end
// while it still stands with nothing written and the clerk told that the
// register was busy; the reply names the parcel by its number and what sets
// it right (by the number the grid shows, also where the register would not
// give it). No clock ends a hold: it ends once the command waits for it, or,
// outlasting the wait, once the command has given up and tells the clerk.

#include "CtGridView.h"
#include "HoldEndsWhenTold.h"
#include "LockWaitSetting.h"
#include "MainWindowFlow.h"
#include "OtherProgramHold.h"
#include "SamplePins.h"

#include "base/sql/ProjectSql.h"
#include "platform/db/BusyEvent.h"
#include "platform/db/TransactionGuard.h"

#include <QSqlRecord>

#include <atomic>
#include <thread>
#include <tuple>

namespace {

const QStringList kBusyTables{"Tasks", "Transactions", "PARCELS"};
// The parcel the commands work on (no link status), and another one.
const QString kBusyLot = "0104001005000";
const QString kBusyOtherLot = Lot4;

// The lock wait a hold that outlasts it is held against.
constexpr int kOutlastSeconds = 2;

const QString kBusyWordsText =
    "The register was busy with another clerk's work for longer than the set lock wait. "
    "Nothing was saved. Please try again when that work has ended.";

enum class BusyCommand { Retire, MaintenanceSave, TaskCommit, MapLinkedReply, MapUnlinkedReply };
enum class BusyHold { OwnParcel, OtherParcel, WholeRegister };

class RegisterBusyFlow
    : public MainWindowFixture<::testing::TestWithParam<std::tuple<SampleProject::Backend, BusyCommand>>> {
protected:
    void TearDown() override
    {
        ProjectSql::SetStatementHook(nullptr);
        TransactionGuard::SetBeginHook(nullptr);
        closeWindow();
    }
    bool oneWriter() const { return std::get<0>(GetParam()) != SampleProject::Backend::PostgreSQL; }
    BusyCommand command() const { return std::get<1>(GetParam()); }

    // A fresh copy of the sample and the window on it, with the lock wait set.
    void open(int lockWaitSeconds)
    {
        closeWindow();
        // Each round is a click of its own: the last one's busy register
        // does not carry over.
        BusyEvent::End();
        harness->ClearLog();
        prompter.clear();
        setting.reset();
        setting = std::make_unique<LockWaitSetting>(lockWaitSeconds);
        m_state = std::make_unique<ProgramState>();
        createSample(std::get<0>(GetParam()));
        if (IsSkipped() || HasFatalFailure())
            return;
        openWindowWithLinkedParcel(*m_state, Lot1);
    }
    // The parcel the command writes.
    QString ownParcel() const
    {
        return command() == BusyCommand::TaskCommit || command() == BusyCommand::MapUnlinkedReply ? Lot1
                                                                                                  : kBusyLot;
    }

    QStringList dump() const { return rowsOf(kBusyTables); }

    QVariant lot5(const QString &column) const { return lot(kBusyLot, column); }
    QVariant lot(const QString &pin, const QString &column) const
    {
        return scalar("SELECT \"" + column + "\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + pin +
                      "'");
    }

    // --- The command up to its last click, and the click.

    void prepare()
    {
        switch (command()) {
        case BusyCommand::Retire:
        case BusyCommand::MapLinkedReply:
            selectInBlock({kBusyLot});
            break;
        case BusyCommand::MapUnlinkedReply:
            selectInBlock({Lot1});
            break;
        case BusyCommand::MaintenanceSave:
            prepareSave();
            break;
        case BusyCommand::TaskCommit:
            prepareCommit();
            break;
        }
        prompter.clear();
    }
    void prepareSave()
    {
        selectInBlock({kBusyLot});
        ASSERT_EQ(tabs()->TabKey(tabs()->CurrTab()), "MaintenanceControlsTab");
        QLineEdit *legal = nullptr;
        for (QLineEdit *edit : window->findChildren<QLineEdit *>())
            if (edit->property("DataField").toString() == "LEGAL")
                legal = edit;
        ASSERT_NE(legal, nullptr);
        legal->setFocus();
        legal->selectAll();
        QTest::keyClick(legal, Qt::Key_Delete);
        QTest::keyClicks(legal, "typed by the clerk");
    }
    void prepareCommit()
    {
        startSplitOf(Lot1);
        ASSERT_FALSE(HasFatalFailure());
        addNewChildren(2);
        ASSERT_FALSE(HasFatalFailure());
        const CtGridView ct{control<QTableView>("grdCtParcels")};
        for (int r = 0; r < ct.grid->model()->rowCount(); ++r) {
            if (ct.cell(r, "ROLE") == "C") {
                ASSERT_TRUE(ct.type(r, "Legal Description", "PART OF LOT 1 BLOCK 1"));
            }
        }
    }
    // The clerk's click, or the map's reply; returns once it has been
    // handled. holdStood: whether the other program still held its write then.
    void act(const OtherProgramHold &hold, bool &holdStood)
    {
        switch (command()) {
        case BusyCommand::Retire:
            window->abrMain().Tool("btnRetire")->trigger();
            break;
        case BusyCommand::MaintenanceSave:
            click("cmdMaintSave1");
            break;
        case BusyCommand::TaskCommit:
            click("cmdCtCreateTask");
            break;
        case BusyCommand::MapLinkedReply:
            harness->SendRaw(("linked," + QString::number(sample->ParcelId(kBusyLot)) + "\r\n").toLatin1());
            ASSERT_TRUE(ListenerHarness::WaitFor([&] {
                return !prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty() ||
                       lot5("STATUS").toString() == "L";
            }));
            break;
        case BusyCommand::MapUnlinkedReply:
            harness->SendRaw(("idunlinked," + QString::number(sample->ParcelId(Lot1)) + "\r\n").toLatin1());
            ASSERT_TRUE(ListenerHarness::WaitFor([&] {
                return !prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty() ||
                       lot(Lot1, "STATUS").isNull();
            }));
            break;
        }
        holdStood = hold.Held();
    }
    // What the command wrote when it went through.
    bool written(const QStringList &before) const
    {
        switch (command()) {
        case BusyCommand::Retire:
            return lot5("ACTIVE").toString() == "N";
        case BusyCommand::MaintenanceSave:
            return lot5("LEGAL").toString() == "typed by the clerk";
        case BusyCommand::TaskCommit:
            return scalar("SELECT COUNT(*) FROM " + quotedTable("Tasks")).toInt() ==
                   before.filter(QRegularExpression("^Tasks\\|")).size() + 1;
        case BusyCommand::MapLinkedReply:
            return lot5("STATUS").toString() == "L";
        case BusyCommand::MapUnlinkedReply:
            return lot(Lot1, "STATUS").isNull();
        }
        return false;
    }
    // What the clerk reads when the command gave up.
    QString busyText() const
    {
        if (command() == BusyCommand::MapUnlinkedReply)
            return "The register was busy with another clerk's work for longer than the set lock wait, so "
                   "what "
                   "the map reported could not be recorded. The map shows the parcel(s) " +
                   Lot1 +
                   " unlinked; the register does not show it yet, and nothing was recorded for them. Once "
                   "that "
                   "work has ended, select them in the parcel grid and choose \"Force selected parcels to "
                   "un-linked\" from its menu.";
        if (command() != BusyCommand::MapLinkedReply)
            return kBusyWordsText;
        return "The register was busy with another clerk's work for longer than the set lock wait, so what "
               "the "
               "map reported could not be recorded. The map shows the parcel(s) " +
               kBusyLot +
               " linked; the register does not show it yet, and nothing was recorded for them. Once that "
               "work "
               "has ended, select them in the parcel grid and link them again with the \"Link\" tool: the "
               "map's answer records them.";
    }

    // Marks where the command on this thread is about to write (on SQLite it
    // waits from its first write or writing transaction on) and counts its
    // transactions.
    void watchTheCommand()
    {
        aboutToWrite = false;
        transactions = 0;
        const auto caller = std::this_thread::get_id();
        ProjectSql::SetStatementHook([this, caller](const QString &sql) {
            if (std::this_thread::get_id() == caller && ProjectSql::Writes(sql))
                aboutToWrite = true;
        });
        TransactionGuard::SetBeginHook([this, caller](bool takesWriteLock) {
            if (std::this_thread::get_id() != caller)
                return;
            ++transactions;
            if (takesWriteLock)
                aboutToWrite = true;
        });
    }
    // The other program's write, ended once the command waits for it when
    // endsFirst (on SQLite a moment after it is about to write, on
    // PostgreSQL once its server process waits for the hold's lock).
    std::unique_ptr<OtherProgramHold> take(BusyHold kind, bool endsFirst)
    {
        QStringList statements;
        if (kind != BusyHold::WholeRegister)
            statements << "UPDATE " + quotedTable("PARCELS") + " SET \"LEGAL\"=\"LEGAL\" WHERE \"PIN\"='" +
                              (kind == BusyHold::OwnParcel ? ownParcel() : kBusyOtherLot) + "'";
        auto hold = std::make_unique<OtherProgramHold>(m_state->adoConnection, oneWriter(), statements);
        if (!endsFirst)
            return hold; // it stands until the clerk is told (HoldEndsWhenTold)
        if (oneWriter()) {
            hold->EndOnceWaitedFor([this](QSqlDatabase &) {
                if (!aboutToWrite)
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                return true;
            });
        } else {
            const qlonglong backend =
                OtherProgramHold::BackendOf(QSqlDatabase::database(m_state->adoConnection));
            hold->EndOnceWaitedFor([backend](QSqlDatabase &holder) {
                return OtherProgramHold::WaitsForTheHold(holder, backend);
            });
        }
        return hold;
    }

    std::unique_ptr<LockWaitSetting> setting;
    std::unique_ptr<ProgramState> m_state;
    std::atomic<bool> aboutToWrite{false};
    std::atomic<int> transactions{0};
};

std::string busyCaseName(SampleProject::Backend backend, BusyCommand command)
{
    const char *commands[] = {"Retire", "MaintenanceSave", "TaskCommit", "MapLinkedReply",
                              "MapUnlinkedReply"};
    const char *backends[] = {"SQLite", "PostgreSQL", "OdbcSqlite"};
    return std::string(backends[int(backend)]) + "_" + commands[int(command)];
}

} // namespace

TEST_P(RegisterBusyFlow, TheCommandGoesThroughOnceTheHoldEndsOrGivesUpWithinTheLockWait)
{
    QList<BusyHold> holds{BusyHold::OwnParcel, BusyHold::OtherParcel};
    if (oneWriter())
        holds << BusyHold::WholeRegister;
    for (BusyHold kind : holds) {
        for (bool endsFirst : {true, false}) {
            SCOPED_TRACE(QString("hold %1, %2")
                             .arg(int(kind))
                             .arg(endsFirst ? "ends while the command waits" : "outlasts the lock wait")
                             .toStdString());
            // Ending first, the hold ends long before the wait would; outlasting
            // it, the hold stands until the command has given up.
            open(endsFirst ? 120 : kOutlastSeconds);
            if (IsSkipped())
                return;
            ASSERT_FALSE(HasFatalFailure());
            prepare();
            ASSERT_FALSE(HasFatalFailure());
            const QStringList before = dump();
            watchTheCommand();
            const std::unique_ptr<OtherProgramHold> hold = take(kind, endsFirst);
            ASSERT_TRUE(hold->Held()) << hold->error.toStdString();
            // Outlasting the wait, the hold ends once the command has given
            // up and tells the clerk: a command that went on after that
            // would find the register free and write.
            std::unique_ptr<HoldEndsWhenTold> ender;
            if (!endsFirst)
                ender = std::make_unique<HoldEndsWhenTold>(prompter, *hold, "The register was busy");
            bool holdStood = false;
            act(*hold, holdStood);
            if (ender)
                holdStood = ender->Stood(*hold);
            ProjectSql::SetStatementHook(nullptr);
            TransactionGuard::SetBeginHook(nullptr);
            ASSERT_FALSE(HasFatalFailure());
            hold->End();
            // On PostgreSQL another parcel's write is none of the command's business.
            const bool meets = oneWriter() || kind == BusyHold::OwnParcel;
            const QStringList told = prompter.texts().filter("The register was busy");
            if (!meets || endsFirst) {
                EXPECT_TRUE(told.isEmpty()) << told.join("\n").toStdString();
                EXPECT_TRUE(written(before)) << prompter.texts().join("\n---\n").toStdString();
                if (meets)
                    EXPECT_TRUE(hold->EndedForAWaiter()) << "the command waited for the hold";
                else
                    EXPECT_TRUE(holdStood) << "the command did not wait for another parcel";
                continue;
            }
            EXPECT_TRUE(holdStood) << "the command gave up while the hold stood";
            EXPECT_EQ(ChangedRows(before, dump()), QStringList{}) << "nothing was written";
            ASSERT_EQ(told.size(), 1) << prompter.texts().join("\n---\n").toStdString();
            EXPECT_TRUE(told[0].contains(busyText())) << told[0].toStdString();
            // The busy words wait for the clerk under the ordinary pointer.
            for (const ScriptedPrompter::Shown &box : prompter.shown()) {
                if (!box.modeless) {
                    EXPECT_EQ(box.pointer, std::nullopt) << box.text.toStdString();
                }
            }
            // The reply's recording gave up at its first try: its tries
            // share the one lock wait.
            if (command() == BusyCommand::MapLinkedReply || command() == BusyCommand::MapUnlinkedReply) {
                EXPECT_EQ(transactions, 1);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    BackendsAndCommands, RegisterBusyFlow,
    ::testing::Combine(::testing::Values(SampleProject::Backend::SQLite, SampleProject::Backend::PostgreSQL),
                       ::testing::Values(BusyCommand::Retire, BusyCommand::MaintenanceSave,
                                         BusyCommand::TaskCommit, BusyCommand::MapLinkedReply,
                                         BusyCommand::MapUnlinkedReply)),
    [](const auto &info) { return busyCaseName(std::get<0>(info.param), std::get<1>(info.param)); });

// The driver behind ODBC waits as it is told: each command gives up within the one wait.
INSTANTIATE_TEST_SUITE_P(
    OdbcSqlite, RegisterBusyFlow,
    ::testing::Combine(::testing::Values(SampleProject::Backend::OdbcSqlite),
                       ::testing::Values(BusyCommand::Retire, BusyCommand::MaintenanceSave,
                                         BusyCommand::TaskCommit, BusyCommand::MapUnlinkedReply)),
    [](const auto &info) { return busyCaseName(std::get<0>(info.param), std::get<1>(info.param)); });
