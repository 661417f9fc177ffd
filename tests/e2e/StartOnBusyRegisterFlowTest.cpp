// The main window's start while another program is busy with the register:
// on SQLite holding its write lock (a second clerk's program inside its
// work) or writing its pages into a file kept with the rollback journal; on
// PostgreSQL holding a table the start reads (LOCK TABLE ... ACCESS
// EXCLUSIVE). A known clerk and a new one: the start either opens the
// window, or ends with one box in the start's own words while the other
// program still holds (within one lock wait), and starts once it is free.

#include "EnvValue.h"
#include "LockWaitSetting.h"
#include "MainWindowFlow.h"
#include "OtherProgramHold.h"
#include "SamplePins.h"

#include "platform/db/BusyEvent.h"
#include "platform/db/LockWait.h"
#include "platform/system/ErrorNumbers.h"

#include <tuple>

namespace {

// What the other program does.
enum class StartHold {
    SqliteWriteLock,    // BEGIN IMMEDIATE: readers go on, writers wait
    SqliteWritingPages, // the rollback journal and its write of the file: everyone waits
    PgSetup,
    PgUsers,
    PgParcels,
    PgTasks,
};
enum class Clerk { Known, New };

const QString kKnown = "rpatel";
const QString kNew = "newclerk";

class StartOnBusyRegister : public MainWindowFixture<::testing::TestWithParam<std::tuple<StartHold, Clerk>>> {
protected:
    void TearDown() override { closeWindow(); }
    StartHold busy() const { return std::get<0>(GetParam()); }
    bool sqlite() const
    {
        return busy() == StartHold::SqliteWriteLock || busy() == StartHold::SqliteWritingPages;
    }
    QString clerk() const { return std::get<1>(GetParam()) == Clerk::Known ? kKnown : kNew; }

    // The other program's statements after its BEGIN (BEGIN IMMEDIATE on SQLite).
    QStringList holdStatements() const
    {
        const auto lock = [this](const QString &table) {
            return QStringList{"LOCK TABLE " + quotedTable(table) + " IN ACCESS EXCLUSIVE MODE"};
        };
        switch (busy()) {
        case StartHold::SqliteWriteLock:
            return {};
        case StartHold::SqliteWritingPages:
            // The lock a writer takes to write its pages into the file.
            return {"ROLLBACK", "BEGIN EXCLUSIVE",
                    "UPDATE " + quotedTable("PARCELS") + " SET \"LEGAL\" = \"LEGAL\""};
        case StartHold::PgSetup:
            return lock("Setup");
        case StartHold::PgUsers:
            return lock("Users");
        case StartHold::PgParcels:
            return lock("PARCELS");
        case StartHold::PgTasks:
            return lock("Tasks");
        }
        return {};
    }

    // Starts the main window as the clerk; whether it may be shown.
    bool start()
    {
        // A window that did not start closes, and its shut-down closes the
        // project: the clerk starts the program again.
        closeWindow();
        prompter.clear();
        sample->OpenAsCurrentProject(state, prompter, home.path());
        if (state.adoConnection.isEmpty()) {
            state.currentProject->Connection();
            sample->OpenAsCurrentProject(state, prompter, home.path());
        }
        EnvValue userName("USERNAME", clerk().toUtf8()), domain("USERDOMAIN", QByteArray());
        window = std::make_unique<frmStart>(state);
        return window->Initialize();
    }

    qlonglong usersNamed(const QString &name) const
    {
        return scalar("SELECT COUNT(*) FROM " + quotedTable("Users") + " WHERE \"UserName\" = '" + name + "'")
            .toLongLong();
    }
};

std::string caseName(StartHold busy, Clerk clerk)
{
    const char *names[] = {"SqliteWriteLock", "SqliteWritingPages", "PgSetup",
                           "PgUsers",         "PgParcels",          "PgTasks"};
    return std::string(names[int(busy)]) + (clerk == Clerk::Known ? "_KnownClerk" : "_NewClerk");
}

} // namespace

TEST_P(StartOnBusyRegister, OneBoxInTheStartsWordsWithinOneWaitThenTheStartWorks)
{
    // The program's rollback journal is what makes a writer's pages hold the readers.
    createSample(sqlite() ? SampleBackend::SQLite : SampleBackend::PostgreSQL);
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(usersNamed(kKnown), 1);
    ASSERT_EQ(usersNamed(kNew), 0);
    const LockWaitSetting wait(1);
    {
        // The project's connection waits as a clerk's program opened now would.
        QSqlDatabase db = sample->Database();
        LockWait::Apply(db);
    }

    // Only a new clerk's row has to be written while a SQLite writer holds
    // its lock; everything else only reads.
    const bool startsAnyway = busy() == StartHold::SqliteWriteLock && clerk() == kKnown;
    {
        OtherProgramHold hold(sample->ConnectionName(), sqlite(), holdStatements());
        ASSERT_TRUE(hold.Held()) << hold.error.toStdString();
        const bool started = start();
        EXPECT_TRUE(hold.Held()) << "the start returned while the other program still held the register";
        const QStringList told = prompter.texts();
        if (startsAnyway) {
            EXPECT_TRUE(started);
            EXPECT_TRUE(told.isEmpty()) << told.join("\n---\n").toStdString();
        } else {
            EXPECT_FALSE(started);
            ASSERT_EQ(told.size(), 1) << told.join("\n---\n").toStdString();
            EXPECT_TRUE(told[0].contains(ErrorNumber::Text(ErrorNumber::StartRegisterBusy)))
                << told[0].toStdString();
            for (const char *wrong : {"Users table", "Last Query", "database is locked", "lock timeout",
                                      "Nothing was saved", "missing"})
                EXPECT_FALSE(told[0].contains(wrong, Qt::CaseInsensitive)) << wrong << "\n"
                                                                           << told[0].toStdString();
        }
    }
    // The other program has ended: the same start works. The clerk starts
    // again from an event of its own (the project list's OK, after the box):
    // the first start's busy register, whose waits were cut short and whose
    // further boxes were not shown, ends once the event loop runs.
    ASSERT_TRUE(QTest::qWaitFor([] { return !BusyEvent::Stands(); }, HangGuardMs));
    ASSERT_TRUE(start()) << prompter.texts().join("\n---\n").toStdString();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n---\n").toStdString();
    EXPECT_EQ(usersNamed(clerk()), 1);
    EXPECT_NE(state.currentUserID, 0);
}

INSTANTIATE_TEST_SUITE_P(
    HoldsAndClerks, StartOnBusyRegister,
    ::testing::Combine(::testing::Values(StartHold::SqliteWriteLock, StartHold::SqliteWritingPages,
                                         StartHold::PgSetup, StartHold::PgUsers, StartHold::PgParcels,
                                         StartHold::PgTasks),
                       ::testing::Values(Clerk::Known, Clerk::New)),
    [](const auto &info) { return caseName(std::get<0>(info.param), std::get<1>(info.param)); });
