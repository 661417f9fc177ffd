// A busy register met within the handling of one event: the statement that
// gave up says whether it read or wrote, the rest of the event's statements
// wait no longer, only the first report is shown, and the event's end (the
// event loop it began in running again) gives the wait and the reports back.
// A box's loop or a command's own wait inside the event does not end it.

#include "BareProgramState.h"
#include "LockWaitSetting.h"
#include "OtherProgramHold.h"

#include "base/errors/ErrorBoundary.h"
#include "base/sql/ProjectSql.h"
#include "platform/db/BusyEvent.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/LockWait.h"
#include "platform/db/TransactionGuard.h"
#include "platform/system/ErrorNumbers.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

class BusyEventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BusyEvent::End();
        // Under the program's rollback journal another program's
        // transaction stops reads too.
        connection = bare.OpenProject(databases, TestDatabases::Kind::Sqlite);
        ASSERT_FALSE(connection.isEmpty());
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec("CREATE TABLE p (id INTEGER PRIMARY KEY, v INTEGER)"));
        ASSERT_TRUE(q.exec("INSERT INTO p VALUES (1, 0)"));
    }
    void TearDown() override { BusyEvent::End(); }
    QSqlDatabase db() const { return QSqlDatabase::database(connection, false); }
    // What a statement that failed raises.
    long failure(const std::function<void()> &statement)
    {
        try {
            statement();
        } catch (const DatabaseError &e) {
            return e.Number();
        }
        return 0;
    }

    const LockWaitSetting oneSecond{1};
    TestDatabases databases;
    BareProgramState bare;
    QString connection;
};

} // namespace

TEST_F(BusyEventTest, TheBusyCodeIsAReadOutsideATransactionAndAWriteOtherwise)
{
    QSqlDatabase sqlite = db();
    const QSqlError busy("", "database is locked", QSqlError::StatementError, "5");
    const struct {
        const char *sql;
        bool inTransaction;
        long number;
    } cases[] = {
        {"SELECT v FROM p", false, ErrorNumber::RegisterBusyReading},
        {"  (SELECT v FROM p)", false, ErrorNumber::RegisterBusyReading},
        {"WITH x AS (SELECT 1) SELECT * FROM x", false, ErrorNumber::RegisterBusyReading},
        {"WITH x AS (SELECT 1) UPDATE p SET v = 1", false, ErrorNumber::RegisterBusy},
        {"UPDATE p SET v = 1", false, ErrorNumber::RegisterBusy},
        {"BEGIN IMMEDIATE", false, ErrorNumber::RegisterBusy},
        {"", false, ErrorNumber::RegisterBusy}, // a commit: no statement of its own
        {"SELECT v FROM p", true, ErrorNumber::RegisterBusy},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        std::optional<TransactionGuard> transaction;
        if (c.inTransaction)
            transaction.emplace(connection, bare.state.databaseType);
        EXPECT_EQ(DatabaseError::FromSqlError(busy, c.sql, sqlite.driver()).Number(), c.number);
    }
    EXPECT_EQ(
        ErrorNumber::TextNotShown("the parcel"),
        "The register was busy with another clerk's work for longer than the set lock wait, so the parcel "
        "could not be shown. Please try again when that work has ended.");
    EXPECT_FALSE(ErrorNumber::Text(ErrorNumber::RegisterBusyReading).contains("saved"));
}

TEST_F(BusyEventTest, AfterTheFirstBusyStatementTheEventWaitsNoLongerAndIsToldOnce)
{
    ProjectSql sql(bare.state);
    OtherProgramHold hold(connection, true, {"COMMIT", "BEGIN EXCLUSIVE"});
    ASSERT_TRUE(hold.Held()) << hold.error.toStdString();
    EXPECT_EQ(LockWait::Of(db()), 1000);

    const auto read = [&] { sql.Select("SELECT v FROM p"); };
    const auto write = [&] { sql.Change("UPDATE p SET v = 2"); };
    ASSERT_EQ(failure(read), ErrorNumber::RegisterBusyReading);
    EXPECT_TRUE(BusyEvent::Stands());
    // The next statements of the event fail at once.
    ASSERT_EQ(failure(write), ErrorNumber::RegisterBusy);
    EXPECT_EQ(LockWait::Of(db()), 1);
    ASSERT_EQ(failure(read), ErrorNumber::RegisterBusyReading);
    EXPECT_TRUE(hold.Held());

    // Told once, with what the reader could not show.
    for (long number : {ErrorNumber::RegisterBusyReading, ErrorNumber::RegisterBusy,
                        ErrorNumber::MapReplyNotRecorded, ErrorNumber::RegisterBusyReading})
        ErrorBoundary::Report(bare.state, DatabaseError::Of(number, "SELECT v FROM p"), "frmStart.Read",
                              {.notShown = "the folder's parcels"});
    // Another error of the event is no busy register: it is shown.
    ErrorBoundary::Report(bare.state, DatabaseError(ErrorNumber::DatabaseFailure, "gone"), "frmStart.Other",
                          {});
    QStringList told = bare.prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[0].contains("so the folder's parcels could not be shown.")) << told[0].toStdString();
    EXPECT_TRUE(told[1].contains("gone"));

    // The event ends as its event loop runs again: the wait comes back, and
    // the next event's busy register is told again.
    QCoreApplication::processEvents();
    EXPECT_FALSE(BusyEvent::Stands());
    EXPECT_EQ(LockWait::Of(db()), 1000);
    ErrorBoundary::Report(bare.state, DatabaseError::Of(ErrorNumber::RegisterBusy, "UPDATE p"),
                          "frmStart.Write", {});
    told = bare.prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(told.size(), 3);
    EXPECT_TRUE(told[2].contains("Nothing was saved.")) << told[2].toStdString();
    hold.End();
    BusyEvent::End();
    EXPECT_EQ(failure(write), 0) << "the register is free again";
}

TEST_F(BusyEventTest, ABoxOrTheCommandsOwnWaitInsideTheEventDoesNotEndIt)
{
    BusyEvent::Met();
    // A modal box turns a loop of its own.
    {
        QEventLoop box;
        QTimer::singleShot(120, &box, &QEventLoop::quit);
        box.exec();
    }
    EXPECT_TRUE(BusyEvent::Stands());
    // The command waits for the map's answer, the events handled meanwhile its own.
    {
        const BusyEvent::SameEvent waiting;
        QEventLoop wait;
        QTimer::singleShot(120, &wait, &QEventLoop::quit);
        wait.exec();
        QCoreApplication::processEvents();
        EXPECT_TRUE(BusyEvent::Stands());
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(BusyEvent::Stands());
    // Met during the command's wait, it holds until the command ends.
    {
        const BusyEvent::SameEvent waiting;
        BusyEvent::Met();
        QCoreApplication::processEvents();
        EXPECT_TRUE(BusyEvent::Stands());
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(BusyEvent::Stands());
}

// While a statement runs on the window's thread the clerk sees the wait
// cursor; it goes as the statement ends, by an error too.
TEST_F(BusyEventTest, AStatementShowsTheWaitCursorWhileItRunsAndTakesItAwayAfter)
{
    ASSERT_NE(qobject_cast<QGuiApplication *>(QCoreApplication::instance()), nullptr);
    ProjectSql sql(bare.state);
    QList<bool> waitCursor;
    ProjectSql::SetStatementHook([&](const QString &) {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        waitCursor << (cursor && cursor->shape() == Qt::WaitCursor);
    });
    EXPECT_EQ(failure([&] { sql.Select("SELECT v FROM p"); }), 0);
    EXPECT_NE(failure([&] { sql.Select("SELECT v FROM nowhere"); }), 0);
    {
        OtherProgramHold hold(connection, true, {"COMMIT", "BEGIN EXCLUSIVE"});
        ASSERT_TRUE(hold.Held()) << hold.error.toStdString();
        EXPECT_EQ(failure([&] { sql.Change("UPDATE p SET v = 3"); }), ErrorNumber::RegisterBusy);
    }
    ProjectSql::SetStatementHook(nullptr);
    EXPECT_EQ(waitCursor, (QList<bool>{true, true, true}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// SQLite behind ODBC takes its wait only as it opens: once the event met a
// busy register, its further steps are not run at all (each would wait the
// whole wait again), and tell the busy register at once.
TEST(BusyEventOdbcTest, AWaitThatCannotBeShortenedRunsNoFurtherStepOfTheEvent)
{
    const LockWaitSetting oneSecond{1};
    TestDatabases databases;
    BareProgramState bare;
    BusyEvent::End();
    const QString connection = bare.OpenProject(databases, TestDatabases::Kind::OdbcSqlite);
    ASSERT_FALSE(connection.isEmpty());
    {
        QSqlQuery q(QSqlDatabase::database(connection, false));
        ASSERT_TRUE(q.exec("CREATE TABLE p (id INTEGER PRIMARY KEY, v INTEGER)"));
        ASSERT_TRUE(q.exec("INSERT INTO p VALUES (1, 0)"));
    }
    ProjectSql sql(bare.state);
    int ran = 0;
    ProjectSql::SetStatementHook([&](const QString &) { ++ran; });
    const auto failure = [&](const std::function<void()> &statement) -> long {
        try {
            statement();
        } catch (const DatabaseError &e) {
            return e.Number();
        }
        return 0;
    };
    {
        OtherProgramHold hold(connection, true, {"COMMIT", "BEGIN EXCLUSIVE"});
        ASSERT_TRUE(hold.Held()) << hold.error.toStdString();
        EXPECT_TRUE(DatabaseError::IsBusyNumber(failure([&] { sql.Select("SELECT v FROM p"); })));
        EXPECT_EQ(ran, 1);
        EXPECT_EQ(failure([&] { sql.Change("UPDATE p SET v = 2"); }), ErrorNumber::RegisterBusy);
        EXPECT_EQ(failure([&] { sql.Select("SELECT v FROM p"); }), ErrorNumber::RegisterBusy);
        EXPECT_EQ(ran, 1) << "no further step of the event reached the driver";
    }
    // The next event runs its steps again.
    QCoreApplication::processEvents();
    EXPECT_FALSE(BusyEvent::Stands());
    EXPECT_EQ(failure([&] { sql.Change("UPDATE p SET v = 3"); }), 0);
    EXPECT_EQ(ran, 2);
    ProjectSql::SetStatementHook(nullptr);
    BusyEvent::End();
}
