// The register's server restarts, or stops and comes back a while later,
// while the clerk has the main window open on PostgreSQL, natively and
// through ODBC, with the driver manager's connection pooling (a pool may hand
// the program an idle connection the restart ended) and without. On the
// shared test server the program reaches the server through a relay: a
// restart ends the program's sessions on the server (as the server does at a
// restart), a stop cuts them and accepts no new one until the relay is back.
// On a server of the test's own the server itself is restarted (pg_ctl
// restart -m fast) or stopped and started again. Each click that reads, each
// command that writes, and the count beside the window:
// - after a restart the click shows what it shows, with no box, and a
//   command writes once;
// - while the server is down the click tells in one box that the register's
//   server cannot be reached, nothing is written, and once the server is
//   back the same click works.

#include "MainWindowFlow.h"
#include "OwnPostgresServer.h"
#include "SamplePins.h"
#include "ServerProxy.h"

#include "app/MainStatusBar.h"

#include <QDialog>
#include <QUuid>

#include <tuple>

namespace {

const QString kLostLot = "0104001005000";
const QString kUnreachable =
    "The register's server cannot be reached, so nothing was read or saved. Please try "
    "again when it is back.";

enum class Driver { Native, Odbc, OdbcPooled };
// Restart and StoppedThenBack through the relay; ServerRestarted and
// ServerStoppedThenBack on the test's own server.
enum class Outage { Restart, StoppedThenBack, ServerRestarted, ServerStoppedThenBack };
bool restarts(Outage o)
{
    return o == Outage::Restart || o == Outage::ServerRestarted;
}
bool ownServer(Outage o)
{
    return o == Outage::ServerRestarted || o == Outage::ServerStoppedThenBack;
}
// One server of the test's own for the whole run.
OwnPostgresServer &theOwnServer()
{
    static OwnPostgresServer server;
    return server;
}
enum class Click {
    Folder,
    Parcel,
    MaintenanceGrid,
    Genealogy,
    CreateTask,
    TaskViewer,
    Report,
    RootCount,
    Retire,
    MaintenanceSave,
    TaskCommit
};
const struct {
    Click click;
    const char *name;
} kClicks[] = {
    {Click::Folder, "folder"},
    {Click::Parcel, "parcel"},
    {Click::MaintenanceGrid, "maintenance grid"},
    {Click::Genealogy, "genealogy"},
    {Click::CreateTask, "create-task page"},
    {Click::TaskViewer, "task viewer"},
    {Click::Report, "report"},
    {Click::RootCount, "the count beside the window"},
    {Click::Retire, "Retire"},
    {Click::MaintenanceSave, "maintenance save"},
    {Click::TaskCommit, "task commit"},
};
// On the test's own server: a read of the window, the count beside it (a
// connection of its own) and a commit; the relay takes every click.
bool onOwnServer(Click c)
{
    return c == Click::Folder || c == Click::RootCount || c == Click::TaskCommit;
}
bool writes(Click c)
{
    return c == Click::Retire || c == Click::MaintenanceSave || c == Click::TaskCommit;
}

class LostConnectionFlow : public MainWindowFixture<::testing::TestWithParam<std::tuple<Driver, Outage>>> {
protected:
    void SetUp() override
    {
        if (ownServer(outage())) {
            if (!OwnPostgresServer::Installed())
                GTEST_SKIP() << "no PostgreSQL server programs";
            ASSERT_TRUE(theOwnServer().Start()) << theOwnServer().Error().toStdString();
            m_sharedServer = qgetenv("MARROWBY_TEST_PG");
            m_ownSet = true;
            qputenv("MARROWBY_TEST_PG", theOwnServer().Source().toLocal8Bit());
        } else if (!SampleProject::PostgresAvailable()) {
            GTEST_SKIP() << "no PostgreSQL server";
        }
        m_host = TestDatabases::PostgresSetting("host", m_host);
        m_port = TestDatabases::PostgresSetting("port", QString::number(m_port)).toInt();
        m_user = TestDatabases::PostgresSetting("user", m_user);
        m_dbname = TestDatabases::PostgresSetting("dbname", m_dbname);
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", m_direct);
        db.setHostName(m_host);
        db.setPort(m_port);
        db.setUserName(m_user);
        db.setDatabaseName(m_dbname);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    void TearDown() override
    {
        closeWindow();
        sample.reset();
        proxy.reset();
        QSqlDatabase::database(m_direct, false).close();
        QSqlDatabase::removeDatabase(m_direct);
        if (m_ownSet)
            qputenv("MARROWBY_TEST_PG", m_sharedServer);
    }
    Driver driver() const { return std::get<0>(GetParam()); }
    Outage outage() const { return std::get<1>(GetParam()); }

    // A fresh copy of the sample, the program's connection through the
    // relay, and the window on it.
    void open()
    {
        closeWindow();
        harness->ClearLog();
        prompter.clear();
        sample.reset();
        if (!ownServer(outage()))
            proxy = std::make_unique<ServerProxy>(m_host, m_port);
        createSample(SampleProject::Backend::PostgreSQL);
        if (IsSkipped() || HasFatalFailure())
            return;
        const auto project = sample->Project();
        project->CloseConnection();
        if (driver() != Driver::Native) {
            const QString dsn = "MarrowbyLostFlow" + QUuid::createUuid().toString(QUuid::Id128).left(12);
            TestDatabases::AddPostgresDataSource(dsn, sample->Schema(), proxy ? proxy->Port() : 0,
                                                 driver() == Driver::OdbcPooled);
            project->setDataSource(dsn);
        } else if (proxy) {
            QString source = project->DataSource();
            source.replace(QString("port=%1").arg(m_port), QString("port=%1").arg(proxy->Port()));
            project->setDataSource(source);
        }
        ASSERT_FALSE(project->Connection().isEmpty()) << project->LastError().toStdString();
        openWindowWithLinkedParcel(state, Lot1);
    }

    // --- The outage.

    // The server ends the program's sessions, as it does at a restart.
    void endSessions()
    {
        const QList<int> ports = proxy->UpstreamPorts();
        ASSERT_FALSE(ports.isEmpty());
        QStringList listed;
        for (int p : ports)
            listed << QString::number(p);
        const QString where = "client_addr = '127.0.0.1' AND client_port IN (" + listed.join(',') + ")";
        QSqlQuery q(QSqlDatabase::database(m_direct, false));
        ASSERT_TRUE(q.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE " + where))
            << q.lastError().text().toStdString();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return q.exec("SELECT COUNT(*) FROM pg_stat_activity WHERE " + where) && q.next() &&
                       q.value(0).toInt() == 0;
            },
            HangGuardMs));
    }
    void beginOutage()
    {
        switch (outage()) {
        case Outage::Restart:
            endSessions();
            break;
        case Outage::StoppedThenBack:
            proxy->Stop();
            break;
        case Outage::ServerRestarted:
            ASSERT_TRUE(theOwnServer().Restart()) << theOwnServer().Error().toStdString();
            reopenDirect();
            break;
        case Outage::ServerStoppedThenBack:
            ASSERT_TRUE(theOwnServer().Stop()) << theOwnServer().Error().toStdString();
            break;
        }
    }
    // The server is back after a stop.
    void endOutage()
    {
        if (proxy) {
            proxy->Start();
            return;
        }
        ASSERT_TRUE(theOwnServer().Start()) << theOwnServer().Error().toStdString();
        reopenDirect();
    }
    // The test's own connection beside the program, after the server ended it.
    void reopenDirect()
    {
        QSqlDatabase db = QSqlDatabase::database(m_direct, false);
        db.close();
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    }

    // --- What the register holds, read beside the program.

    void runDirect(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_direct, false));
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    QVariant held(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_direct, false));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    QStringList dump() const
    {
        return rowsOf({"Tasks", "Transactions", "PARCELS"}, QSqlDatabase::database(m_direct, false));
    }
    QVariant lot5(const QString &column) const
    {
        return held("SELECT \"" + column + "\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" +
                    kLostLot + "'");
    }
    int tasks() const { return held("SELECT COUNT(*) FROM " + quotedTable("Tasks")).toInt(); }

    // --- The clicks.

    void prepare(Click c)
    {
        switch (c) {
        case Click::Folder:
        case Click::RootCount:
            for (const QString &key : QStringList{"~root", "A01", "B0104"})
                if (QTreeWidgetItem *n = node(key))
                    n->setExpanded(true);
            break;
        case Click::Parcel:
            selectInBlock({});
            break;
        case Click::MaintenanceGrid:
            selectInBlock({kLostLot});
            showPage("MaintenanceControlsTab");
            break;
        case Click::Genealogy:
        case Click::CreateTask:
        case Click::Retire:
            selectInBlock({kLostLot});
            break;
        case Click::TaskViewer:
        case Click::Report:
            break;
        case Click::MaintenanceSave:
            typeLegalDescription(kLostLot, "typed by the clerk");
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
        case Click::Folder:
            clickFolder("C0104001");
            break;
        case Click::RootCount:
            clickFolder("~root");
            // The count comes from beside the window once the window is idle.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window->ReadsPending(); }, HangGuardMs));
            break;
        case Click::Parcel:
            clickRow(int(pinsShown().indexOf(kLostLot)));
            break;
        case Click::MaintenanceGrid:
            window->SetLastMouseButton(2);
            answerNextMenu("mnuToggleView");
            window->tabPlugIns_MouseUp(
                tabs()->tabBar()->mapTo(tabs(), tabs()->tabBar()->tabRect(tabs()->CurrTab()).center()));
            break;
        case Click::Genealogy:
            showPage("GenealogyTab");
            break;
        case Click::CreateTask: {
            showTaskEditorTab();
            auto *types = control<QComboBox>("cboCtTaskTypes");
            types->setCurrentIndex(types->findText("Split"));
            break;
        }
        case Click::TaskViewer: {
            auto *tabToC = control<TabControl>("tabToC");
            QTest::mouseClick(tabToC->tabBar(), Qt::LeftButton, {}, tabToC->tabBar()->tabRect(1).center());
            break;
        }
        case Click::Report:
            prompter.planDialog([this](QDialog *) {
                ++reportsOpened;
                return int(QDialog::Rejected);
            });
            window->abrMain().Tool("btnCrossRef")->trigger();
            break;
        case Click::Retire:
            window->abrMain().Tool("btnRetire")->trigger();
            break;
        case Click::MaintenanceSave:
            click("cmdMaintSave1");
            break;
        case Click::TaskCommit:
            click("cmdCtCreateTask");
            break;
        }
        QCoreApplication::processEvents();
    }
    // What the click showed or wrote, once it went through.
    void expectDone(Click c, int tasksBefore)
    {
        switch (c) {
        case Click::Folder:
            EXPECT_TRUE(pinsShown().contains(kLostLot));
            break;
        case Click::RootCount:
            EXPECT_TRUE(QRegularExpression(", \\d+$").match(panel(1)).hasMatch()) << panel(1).toStdString();
            break;
        case Click::TaskViewer:
            EXPECT_GT(control<QTableView>("grdTasks")->model()->rowCount(), 0);
            break;
        case Click::Report:
            EXPECT_EQ(reportsOpened, 1);
            break;
        case Click::Retire:
            EXPECT_EQ(lot5("ACTIVE").toString(), "N");
            break;
        case Click::MaintenanceSave:
            EXPECT_EQ(lot5("LEGAL").toString(), "typed by the clerk");
            break;
        case Click::TaskCommit:
            EXPECT_EQ(tasks(), tasksBefore + 1) << "written once";
            break;
        default:
            break;
        }
    }
    // The boxes that tell of the connection or show a driver's words.
    QStringList connectionBoxes() const
    {
        static const QRegularExpression words("connection|server|not open|Description:|Error:",
                                              QRegularExpression::CaseInsensitiveOption);
        return prompter.texts().filter(words);
    }
    QString everything() const { return prompter.texts().join("\n---\n"); }

    std::unique_ptr<ServerProxy> proxy;
    int reportsOpened = 0;

private:
    QString m_direct = "lost-flow-" + QUuid::createUuid().toString(QUuid::Id128);
    QString m_host = "127.0.0.1", m_user, m_dbname;
    int m_port = 5432;
    QByteArray m_sharedServer;
    bool m_ownSet = false;
};

} // namespace

TEST_P(LostConnectionFlow, AClickAfterTheServerRestartedOrWhileItIsDownIsToldOnceAndWorksOnceItIsBack)
{
    for (const auto &k : kClicks) {
        if (ownServer(outage()) && !onOwnServer(k.click))
            continue;
        SCOPED_TRACE(k.name);
        open();
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        prepare(k.click);
        ASSERT_FALSE(HasFatalFailure());
        reportsOpened = 0;
        const QStringList before = dump();
        const int tasksBefore = tasks();
        beginOutage();
        ASSERT_FALSE(HasFatalFailure());
        act(k.click);
        if (restarts(outage())) {
            EXPECT_EQ(connectionBoxes(), QStringList{}) << everything().toStdString();
            expectDone(k.click, tasksBefore);
            continue;
        }
        const QStringList told = connectionBoxes();
        ASSERT_EQ(told.size(), 1) << everything().toStdString();
        EXPECT_TRUE(told[0].contains(kUnreachable)) << told[0].toStdString();
        // The next click while the server is still down is told once again,
        // in the same words (from the task viewer, back to the folders first).
        prompter.clear();
        if (k.click == Click::TaskViewer) {
            auto *tabToC = control<TabControl>("tabToC");
            QTest::mouseClick(tabToC->tabBar(), Qt::LeftButton, {}, tabToC->tabBar()->tabRect(0).center());
        }
        // Asked about the typed value first, the clerk saves it again: the
        // save is told, and the folder waits.
        if (k.click == Click::MaintenanceSave)
            prompter.planSaveDiscardCancel(DialogResult::Yes);
        clickFolder(k.click == Click::RootCount ? "B0104" : "~root");
        QCoreApplication::processEvents();
        const QStringList toldAgain = connectionBoxes();
        ASSERT_EQ(toldAgain.size(), 1) << everything().toStdString();
        EXPECT_TRUE(toldAgain[0].contains(kUnreachable)) << toldAgain[0].toStdString();
        // The server back (the test's own server read once it is), the same
        // click works (a read: the next click).
        if (!proxy)
            endOutage();
        EXPECT_EQ(ChangedRows(before, dump()), QStringList{}) << "nothing was written";
        if (proxy)
            endOutage();
        ASSERT_FALSE(HasFatalFailure());
        prompter.clear();
        reportsOpened = 0;
        if (writes(k.click)) {
            act(k.click);
            expectDone(k.click, tasksBefore);
        } else {
            selectInBlock({});
            expectDone(Click::Folder, tasksBefore);
        }
        EXPECT_EQ(connectionBoxes(), QStringList{}) << everything().toStdString();
    }
}

// The server answers the connection opened again after it ended the clerk's
// session, but the project's login may no longer log in: the click tells in
// one box that the server refused the login (not that it cannot be reached),
// writes nothing, and once the administrator lets the login in again the
// same click works.
TEST_P(LostConnectionFlow, ALoginTheServerRefusesIsToldAsARefusalAndTheClickWorksOnceItIsLetInAgain)
{
    if (outage() != Outage::Restart)
        GTEST_SKIP() << "the relay's restart only";
    const QString refused =
        "The register's server refused the project's login, so nothing was read or saved.";
    const QString role = "marrowby_clerk_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
    for (const auto &k : kClicks) {
        if (k.click != Click::Folder && k.click != Click::Retire && k.click != Click::TaskCommit)
            continue;
        SCOPED_TRACE(k.name);
        closeWindow();
        sample.reset();
        proxy = std::make_unique<ServerProxy>(TestDatabases::PostgresSetting("host", "127.0.0.1"),
                                              TestDatabases::PostgresSetting("port").toInt());
        createSample(SampleProject::Backend::PostgreSQL);
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        runDirect("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '" + role +
                  "') THEN CREATE ROLE " + role + " LOGIN; END IF; END $$");
        runDirect("ALTER ROLE " + role + " LOGIN");
        runDirect("GRANT USAGE ON SCHEMA \"" + sample->Schema() + "\" TO " + role);
        runDirect("GRANT ALL ON ALL TABLES IN SCHEMA \"" + sample->Schema() + "\" TO " + role);
        runDirect("GRANT ALL ON ALL SEQUENCES IN SCHEMA \"" + sample->Schema() + "\" TO " + role);
        const auto project = sample->Project();
        project->CloseConnection();
        project->setUserName(role);
        if (driver() != Driver::Native) {
            const QString dsn = "MarrowbyRefusedFlow" + QUuid::createUuid().toString(QUuid::Id128).left(12);
            TestDatabases::AddPostgresDataSource(dsn, sample->Schema(), proxy->Port(),
                                                 driver() == Driver::OdbcPooled);
            project->setDataSource(dsn);
        } else {
            QString source = project->DataSource();
            source.replace(QRegularExpression("port=\\d+"), QString("port=%1").arg(proxy->Port()));
            project->setDataSource(source);
        }
        ASSERT_FALSE(project->Connection().isEmpty()) << project->LastError().toStdString();
        harness->ClearLog();
        prompter.clear();
        openWindowWithLinkedParcel(state, Lot1);
        ASSERT_FALSE(HasFatalFailure());
        prepare(k.click);
        ASSERT_FALSE(HasFatalFailure());
        const QStringList before = dump();
        const int tasksBefore = tasks();

        runDirect("ALTER ROLE " + role + " NOLOGIN");
        endSessions();
        ASSERT_FALSE(HasFatalFailure());
        act(k.click);
        const QStringList told = connectionBoxes();
        ASSERT_EQ(told.size(), 1) << everything().toStdString();
        EXPECT_TRUE(told[0].contains(refused)) << told[0].toStdString();
        EXPECT_FALSE(told[0].contains("cannot be reached")) << told[0].toStdString();
        EXPECT_FALSE(told[0].contains("permitted")) << "the server's own words";
        EXPECT_EQ(ChangedRows(before, dump()), QStringList{}) << "nothing was written";

        // Let in again: the same click works.
        runDirect("ALTER ROLE " + role + " LOGIN");
        prompter.clear();
        if (writes(k.click)) {
            act(k.click);
            expectDone(k.click, tasksBefore);
        } else {
            selectInBlock({});
            expectDone(Click::Folder, tasksBefore);
        }
        EXPECT_EQ(connectionBoxes(), QStringList{}) << everything().toStdString();
    }
    closeWindow();
    sample.reset();
    proxy.reset();
    runDirect("DROP OWNED BY " + role);
    runDirect("DROP ROLE IF EXISTS " + role);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Driver, Outage>> &info)
{
    const Driver driver = std::get<0>(info.param);
    return std::string(driver == Driver::Native ? "PostgreSQL"
                       : driver == Driver::Odbc ? "OdbcPostgreSQL"
                                                : "PooledOdbcPostgreSQL") +
           (restarts(std::get<1>(info.param)) ? "_Restarted" : "_StoppedThenBack");
}

INSTANTIATE_TEST_SUITE_P(Servers, LostConnectionFlow,
                         ::testing::Combine(::testing::Values(Driver::Native, Driver::Odbc,
                                                              Driver::OdbcPooled),
                                            ::testing::Values(Outage::Restart, Outage::StoppedThenBack)),
                         caseName);
// The same on a server of the test's own, restarted and stopped itself.
INSTANTIATE_TEST_SUITE_P(OwnServer, LostConnectionFlow,
                         ::testing::Combine(::testing::Values(Driver::Native, Driver::Odbc),
                                            ::testing::Values(Outage::ServerRestarted,
                                                              Outage::ServerStoppedThenBack)),
                         caseName);
