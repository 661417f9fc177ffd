// A register on a PostgreSQL primary with a streaming standby of the test's
// own (pg_basebackup -R, each on a port of its own), natively and through
// ODBC, the project's source naming both hosts:
// - with target_session_attrs=read-write the window opens on the primary,
//   whichever host is listed first;
// - without it, a window that reaches the standby opens for reading and
//   tells so, refuses every write in the same words before the map is asked,
//   and a clerk the register does not know yet is told the true cause;
// - after a fail-over (the primary stopped fast or at once, the standby
//   promoted) the next click carries on on the new primary with no box;
// - a commit around the fail-over: the clerk is told "saved" only when the
//   new primary holds the work;
// - a commit that waits for a synchronous standby that is away ends within
//   the lock wait, and the clerk is told what became of the work.

#include "LockWaitSetting.h"
#include "MainWindowFlow.h"
#include "OwnPostgresServer.h"
#include "SamplePins.h"

#include "base/state/modGlobals.h"

#include <QUuid>

#include <atomic>
#include <thread>

namespace {

const QString kLot = "0104001005000";
const QString kSaved = "retired successfully";
const QString kServerReadOnly =
    "The register can only be read here: its server may only be read (it is a standby server, or it is set "
    "to be read only). Nothing was saved.";
const QString kReadOnlyStart =
    "This register may only be read here (its server may only be read: it is a standby server, or it is "
    "set to be read only), so nothing will be saved.";
const QString kSavedWithoutStandby =
    "The work is saved on the register's server, but its standby may not hold it yet";
const QString kNotAsked =
    "and the register could not be asked whether it kept it. Please look at the register before giving "
    "the command again.";

enum class Driver { Native, Odbc };
enum class Click { Retire, MaintenanceSave, TaskCommit, Refresh, Folder };
const struct {
    Click click;
    const char *name;
} kClicks[] = {
    {Click::Retire, "Retire"},           {Click::MaintenanceSave, "maintenance save"},
    {Click::TaskCommit, "split commit"}, {Click::Refresh, "Refresh"},
    {Click::Folder, "folder"},
};

// A statement on one of the servers, on a connection of its own opened for
// it (on the calling thread): the first value, or an invalid one when it
// failed (error set).
QVariant ask(const OwnPostgresServer &server, const QString &sql, QString *error = nullptr)
{
    const QString name = "standby-flow-" + QUuid::createUuid().toString(QUuid::Id128);
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
        db.setHostName("127.0.0.1");
        db.setPort(server.Port());
        db.setUserName("postgres");
        db.setDatabaseName("postgres");
        if (db.open()) {
            QSqlQuery q(db);
            if (!q.exec(sql)) {
                if (error)
                    *error = q.lastError().text();
            } else {
                value = q.next() ? q.value(0) : QVariant(QString());
            }
        } else if (error) {
            *error = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

class StandbyServerFlow : public MainWindowFixture<::testing::TestWithParam<Driver>> {
protected:
    void SetUp() override
    {
        if (!OwnPostgresServer::Installed())
            GTEST_SKIP() << "no PostgreSQL server programs";
        m_sharedServer = qgetenv("MARROWBY_TEST_PG");
        newPair();
    }
    void TearDown() override
    {
        closeWindow();
        // The sample's schema is dropped without waiting for a standby that
        // is away.
        if (primary) {
            ask(*primary, "ALTER SYSTEM RESET synchronous_standby_names");
            ask(*primary, "SELECT pg_reload_conf()");
        }
        sample.reset();
        qputenv("MARROWBY_TEST_PG", m_sharedServer);
    }
    Driver driver() const { return GetParam(); }

    void run(const OwnPostgresServer &server, const QString &sql)
    {
        QString error;
        ASSERT_TRUE(ask(server, sql, &error).isValid()) << sql.toStdString() << ": " << error.toStdString();
    }
    // The standby has replayed all the primary has written so far.
    void waitForReplay()
    {
        const QString lsn = ask(*primary, "SELECT pg_current_wal_lsn()").toString();
        ASSERT_FALSE(lsn.isEmpty());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return ask(*standby, "SELECT pg_last_wal_replay_lsn() >= '" + lsn + "'").toBool(); },
            HangGuardMs));
    }
    // Each commit on the primary waits until the standby holds it (in the
    // sessions opened from now on).
    void makeSynchronous()
    {
        run(*primary, "ALTER SYSTEM SET synchronous_standby_names = '*'");
        run(*primary, "SELECT pg_reload_conf()");
        run(*primary, "ALTER DATABASE postgres SET synchronous_commit = on");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return ask(*primary, "SELECT COUNT(*) FROM pg_stat_replication WHERE sync_state = 'sync'")
                           .toInt() == 1;
            },
            HangGuardMs));
    }
    // The standby stays up but no longer follows the primary.
    void cutStream()
    {
        run(*standby, "ALTER SYSTEM SET primary_conninfo = ''");
        run(*standby, "SELECT pg_reload_conf()");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return ask(*primary, "SELECT COUNT(*) FROM pg_stat_replication").toInt() == 0; },
            HangGuardMs));
    }

    // A fresh copy of the sample on the primary, the project's source naming
    // both hosts (the standby first unless told), and the window on it.
    void open(bool readWriteOnly, bool standbyFirst = true, bool clerkKnown = true)
    {
        prompter.clear();
        createSample(SampleProject::Backend::PostgreSQL);
        if (IsSkipped() || HasFatalFailure())
            return;
        if (clerkKnown)
            run(*primary, "INSERT INTO " + quotedTable("Users") + " (\"UserName\",\"Machine\") VALUES ('" +
                              modGlobals::GetWindowsUserName() + "','here')");
        waitForReplay();
        ASSERT_FALSE(HasFatalFailure());
        const OwnPostgresServer &first = standbyFirst ? *standby : *primary;
        const OwnPostgresServer &second = standbyFirst ? *primary : *standby;
        const QString ports = QString("%1,%2").arg(first.Port()).arg(second.Port());
        const auto project = sample->Project();
        project->CloseConnection();
        if (driver() == Driver::Native) {
            QString source = project->DataSource();
            source.replace(QRegularExpression("host=[^;]*"), "host=127.0.0.1,127.0.0.1");
            source.replace(QRegularExpression("port=[^;]*"), "port=" + ports);
            if (readWriteOnly)
                source += ";target_session_attrs=read-write";
            project->setDataSource(source);
        } else {
            const QString dsn = "MarrowbyStandby" + QUuid::createUuid().toString(QUuid::Id128).left(12);
            // The driver keeps a short port setting: a port each goes to
            // libpq through pqopt.
            qputenv("MARROWBY_TEST_PG", "host=127.0.0.1,127.0.0.1;user=postgres;dbname=postgres");
            TestDatabases::AddPostgresDataSource(
                dsn, sample->Schema(), first.Port(), false,
                "pqopt=port=" + ports + (readWriteOnly ? " target_session_attrs=read-write\n" : "\n"));
            qputenv("MARROWBY_TEST_PG", primary->Source().toLocal8Bit());
            project->setDataSource(dsn);
        }
        ASSERT_FALSE(project->Connection().isEmpty()) << project->LastError().toStdString();
        harness->Map().Link(sample->ParcelId(Lot1));
        openWindow(state);
        ASSERT_FALSE(HasFatalFailure());
        toldAtStart = prompter.texts();
        ASSERT_TRUE(harness.WaitForLog(1));
        window->abrMain().Tool("btnIntegration")->setChecked(false);
        prompter.clear();
    }

    // What a server holds of the sample.
    QVariant lot(const OwnPostgresServer &server, const QString &column) const
    {
        return ask(server, "SELECT \"" + column + "\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" +
                               kLot + "'");
    }
    int tasks(const OwnPostgresServer &server) const
    {
        return ask(server, "SELECT COUNT(*) FROM " + quotedTable("Tasks")).toInt();
    }

    void prepare(Click c)
    {
        switch (c) {
        case Click::Retire:
        case Click::Refresh:
            selectInBlock({kLot});
            break;
        case Click::Folder:
            for (const QString &key : QStringList{"~root", "A01", "B0104"})
                if (QTreeWidgetItem *n = node(key))
                    n->setExpanded(true);
            break;
        case Click::MaintenanceSave:
            typeLegalDescription(kLot, "typed by the clerk");
            break;
        case Click::TaskCommit:
            prepareSplitOfLot1();
            break;
        }
        QCoreApplication::processEvents();
        prompter.clear();
    }
    void act(Click c)
    {
        switch (c) {
        case Click::Retire:
            window->abrMain().Tool("btnRetire")->trigger();
            break;
        case Click::MaintenanceSave:
            click("cmdMaintSave1");
            break;
        case Click::TaskCommit:
            click("cmdCtCreateTask");
            break;
        case Click::Refresh:
            window->abrMain().Tool("btnRefresh")->trigger();
            break;
        case Click::Folder:
            clickFolder("C0104001");
            break;
        }
        QCoreApplication::processEvents();
    }
    // What the click wrote on that server, or showed.
    void expectDone(Click c, const OwnPostgresServer &on, int tasksBefore)
    {
        switch (c) {
        case Click::Retire:
            EXPECT_EQ(lot(on, "ACTIVE").toString(), "N");
            break;
        case Click::MaintenanceSave:
            EXPECT_EQ(lot(on, "LEGAL").toString(), "typed by the clerk");
            break;
        case Click::TaskCommit:
            EXPECT_EQ(tasks(on), tasksBefore + 1) << "written once";
            break;
        case Click::Refresh:
        case Click::Folder:
            EXPECT_TRUE(pinsShown().contains(kLot));
            break;
        }
    }
    // The boxes that tell of the register or show a server's words.
    QStringList registerBoxes() const
    {
        static const QRegularExpression words("register|connection|server|standby|Description:|Error:|"
                                              "read-only|25006",
                                              QRegularExpression::CaseInsensitiveOption);
        return prompter.texts().filter(words);
    }
    QString everything() const { return prompter.texts().join("\n---\n"); }
    // What the map was asked to change.
    QStringList changesAsked() const
    {
        static const QRegularExpression changes(
            "^(RETIRE|LINK|UNLINK|GEOLINK|CTGEOLINK|SNAKELINK|CREATEPLAN|UPDATE|"
            "BUILDGEOPARCELS|LINKCONDOUNITS|STACKCONDOUNITS|TRANSFERFEATUREATTRIBUTES)\\b");
        return harness.Heard().filter(changes);
    }

    // A new pair: a fail-over uses the last one up.
    void newPair()
    {
        closeWindow();
        sample.reset();
        primary = std::make_unique<OwnPostgresServer>();
        standby = std::make_unique<OwnPostgresServer>();
        ASSERT_TRUE(primary->Start()) << primary->Error().toStdString();
        ASSERT_TRUE(standby->StartAsStandbyOf(*primary)) << standby->Error().toStdString();
        qputenv("MARROWBY_TEST_PG", primary->Source().toLocal8Bit());
    }

    std::unique_ptr<OwnPostgresServer> primary, standby;
    // The boxes the window showed as it opened.
    QStringList toldAtStart;

private:
    QByteArray m_sharedServer;
};

} // namespace

TEST_P(StandbyServerFlow, OpensOnThePrimaryWhicheverHostIsListedFirst)
{
    for (const bool standbyFirst : {true, false}) {
        SCOPED_TRACE(standbyFirst ? "standby first" : "primary first");
        closeWindow();
        open(true, standbyFirst);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(toldAtStart, QStringList{}) << "no box as the window opens";
        prepare(Click::Retire);
        act(Click::Retire);
        EXPECT_TRUE(everything().contains(kSaved)) << everything().toStdString();
        EXPECT_EQ(registerBoxes(), QStringList{}) << everything().toStdString();
        EXPECT_EQ(lot(*primary, "ACTIVE").toString(), "N");
        run(*primary,
            "UPDATE " + quotedTable("PARCELS") + " SET \"ACTIVE\"='Y' WHERE \"PIN\"='" + kLot + "'");
    }
}

// Without target_session_attrs=read-write the source reaches the standby
// listed first: the window opens for reading and says so; each write is
// refused in the same words, the map not asked.
TEST_P(StandbyServerFlow, ASourceThatReachesTheStandbyOpensForReadingAndRefusesEveryWrite)
{
    for (const bool clerkKnown : {true, false}) {
        SCOPED_TRACE(clerkKnown ? "a clerk the register knows" : "a new clerk");
        closeWindow();
        harness->ClearLog();
        prompter.clear();
        open(false, true, clerkKnown);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(toldAtStart, QStringList{kReadOnlyStart}) << toldAtStart.join("\n---\n").toStdString();
        for (const Click c : {Click::Retire, Click::MaintenanceSave, Click::TaskCommit}) {
            SCOPED_TRACE(int(c));
            prepare(c);
            ASSERT_FALSE(HasFatalFailure());
            const QStringList heard = changesAsked();
            act(c);
            const QStringList told = registerBoxes();
            ASSERT_EQ(told.size(), 1) << everything().toStdString();
            EXPECT_TRUE(told[0].contains(kServerReadOnly)) << told[0].toStdString();
            for (const char *serverWords : {"25006", "read-only transaction", "Users"})
                EXPECT_FALSE(told[0].contains(serverWords)) << told[0].toStdString();
            EXPECT_EQ(changesAsked(), heard) << "the map is not asked";
        }
        // A parcel the map shows: refused before the map is asked.
        selectInBlock({Lot1});
        prompter.clear();
        const QStringList heard = changesAsked();
        act(Click::Retire);
        const QStringList told = registerBoxes();
        ASSERT_EQ(told.size(), 1) << everything().toStdString();
        EXPECT_TRUE(told[0].contains(kServerReadOnly + " Nothing was sent to the map."))
            << told[0].toStdString();
        EXPECT_EQ(changesAsked(), heard) << "the map is not asked";
        EXPECT_NE(lot(*primary, "ACTIVE").toString(), "N");
        EXPECT_NE(lot(*primary, "LEGAL").toString(), "typed by the clerk");
    }
}

// The primary stops (fast, or at once as in a crash) and the standby is
// promoted: the next click carries on on the new primary with no box, its
// work written once.
TEST_P(StandbyServerFlow, TheNextClickAfterAFailOverCarriesOnOnTheNewPrimary)
{
    for (const bool immediately : {false, true}) {
        for (const auto &k : kClicks) {
            SCOPED_TRACE(std::string(immediately ? "immediate stop, " : "fast stop, ") + k.name);
            newPair();
            ASSERT_FALSE(HasFatalFailure());
            open(true, false);
            ASSERT_FALSE(HasFatalFailure());
            prepare(k.click);
            ASSERT_FALSE(HasFatalFailure());
            waitForReplay();
            const int tasksBefore = tasks(*standby);
            ASSERT_TRUE(immediately ? primary->StopImmediately() : primary->Stop());
            ASSERT_TRUE(standby->Promote()) << standby->Error().toStdString();
            act(k.click);
            EXPECT_EQ(registerBoxes(), QStringList{}) << everything().toStdString();
            expectDone(k.click, *standby, tasksBefore);
        }
    }
}

// A synchronous commit of a healthy pair: told saved, and the standby,
// promoted after the primary stopped at once, holds it.
TEST_P(StandbyServerFlow, ASynchronousCommitToldSavedIsHeldByThePromotedStandby)
{
    makeSynchronous();
    ASSERT_FALSE(HasFatalFailure());
    open(true);
    ASSERT_FALSE(HasFatalFailure());
    prepare(Click::Retire);
    act(Click::Retire);
    EXPECT_TRUE(everything().contains(kSaved)) << everything().toStdString();
    ASSERT_TRUE(primary->StopImmediately());
    ASSERT_TRUE(standby->Promote()) << standby->Error().toStdString();
    EXPECT_EQ(lot(*standby, "ACTIVE").toString(), "N");
}

// The standby's stream is cut while the pair is synchronous: the Retire's
// commit waits for it. The standby is promoted and the primary stopped, in
// either order, other clerks writing on the new primary or not. The new
// primary holds none of the Retire, and the clerk is never told it was saved.
TEST_P(StandbyServerFlow, ACommitLostInAFailOverIsNeverToldAsSaved)
{
    const struct {
        bool promoteFirst;
        bool otherWrites;
        const char *name;
    } cases[] = {
        {true, true, "promoted, other clerks wrote, then the primary stopped"},
        {true, false, "promoted, then the primary stopped"},
        {false, true, "the primary stopped, then promoted, other clerks wrote"},
        {false, false, "the primary stopped, then promoted"},
    };
    const LockWaitSetting longWait(600);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        newPair();
        ASSERT_FALSE(HasFatalFailure());
        makeSynchronous();
        ASSERT_FALSE(HasFatalFailure());
        open(true, false);
        ASSERT_FALSE(HasFatalFailure());
        prepare(Click::Retire);
        ASSERT_FALSE(HasFatalFailure());
        const int tasksBefore = tasks(*primary);
        cutStream();
        ASSERT_FALSE(HasFatalFailure());

        // The window's thread waits in the commit: the fail-over comes from
        // beside it, once the commit waits for the standby.
        std::atomic<bool> failedOver = false;
        std::thread failOver([&] {
            bool waiting = false;
            for (int i = 0; i < HangGuardMs / 100 && !waiting; ++i) {
                waiting = ask(*primary, "SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event = 'SyncRep'")
                              .toInt() > 0;
                if (!waiting)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            const auto otherClerks = [&] {
                run(*standby, "CREATE TABLE other_clerks (n int)");
                for (int i = 0; i < 30; ++i)
                    run(*standby, QString("INSERT INTO other_clerks VALUES (%1)").arg(i));
            };
            if (c.promoteFirst) {
                standby->Promote();
                if (c.otherWrites)
                    otherClerks();
                primary->StopImmediately();
            } else {
                primary->StopImmediately();
                standby->Promote();
                if (c.otherWrites)
                    otherClerks();
            }
            failedOver = waiting;
        });
        act(Click::Retire);
        failOver.join();
        ASSERT_TRUE(failedOver) << "the commit waited for the standby";
        EXPECT_FALSE(everything().contains(kSaved)) << everything().toStdString();
        const QStringList told = registerBoxes();
        ASSERT_EQ(told.size(), 1) << everything().toStdString();
        EXPECT_TRUE(told[0].contains(kNotAsked)) << told[0].toStdString();
        EXPECT_NE(lot(*standby, "ACTIVE").toString(), "N") << "the new primary holds none of it";
        EXPECT_EQ(tasks(*standby), tasksBefore);
    }
}

// The synchronous standby is away: a commit waits for it no longer than the
// lock wait. The command goes on as saved and the clerk is told that the
// work is saved on the server but perhaps not on its standby; the server
// holds it, and the window answers the next click.
TEST_P(StandbyServerFlow, ACommitWaitsForAnAbsentStandbyNoLongerThanTheLockWait)
{
    const LockWaitSetting shortWait(2);
    makeSynchronous();
    ASSERT_FALSE(HasFatalFailure());
    open(true, false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(standby->Stop());
    // Should the wait have no end, the standby comes back after a while and
    // the test fails on what the clerk was told.
    std::atomic<bool> ended = false;
    std::thread rescue([&] {
        for (int i = 0; i < 300 && !ended; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!ended)
            standby->Start();
    });
    for (const Click c : {Click::Retire, Click::MaintenanceSave, Click::TaskCommit}) {
        SCOPED_TRACE(int(c));
        prepare(c);
        ASSERT_FALSE(HasFatalFailure());
        const int tasksBefore = tasks(*primary);
        act(c);
        // Told once, beside the command's own words, which go on as saved.
        EXPECT_EQ(prompter.texts().filter(kSavedWithoutStandby).size(), 1) << everything().toStdString();
        EXPECT_EQ(registerBoxes().size(), 1) << everything().toStdString();
        if (c == Click::Retire) {
            EXPECT_TRUE(everything().contains(kSaved)) << everything().toStdString();
        }
        expectDone(c, *primary, tasksBefore);
        prompter.clear();
        act(Click::Folder);
        EXPECT_EQ(registerBoxes(), QStringList{}) << everything().toStdString();
    }
    ended = true;
    rescue.join();
}

INSTANTIATE_TEST_SUITE_P(Pair, StandbyServerFlow, ::testing::Values(Driver::Native, Driver::Odbc),
                         [](const ::testing::TestParamInfo<Driver> &info) {
                             return std::string(info.param == Driver::Native ? "PostgreSQL"
                                                                             : "OdbcPostgreSQL");
                         });
