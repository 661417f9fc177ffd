// The map is asked only for what the register will keep, through the main
// window on SQLite, ODBC over a SQLite file, PostgreSQL and ODBC over
// PostgreSQL, the program speaking as a clerk who is not the server's
// superuser. What keeps the register from keeping: on a SQLite file, a
// register that may only be read; on a server, the clerk's role losing its
// right to write. It strikes before the click, while the command's question
// stands, or as the map takes the command in; each case is judged by what
// the map heard, what the register holds and the boxes the clerk saw.
// Beside it: a second Link click while the first answer is on its way, and
// the window closed while an answer is owed.

#include "MapRegisterFixture.h"
#include "OtherProgramHold.h"
#include "SamplePins.h"

#include "maplink/MapLink.h"
#include "maplink/MapLinkService.h"
#include "platform/linking/MapReplyStatus.h"
#include "platform/system/ErrorNumbers.h"

#include <QScopeGuard>
#include <QUuid>

#include <mutex>

// A namespace of its own: the test files of the folder build as one unit.
namespace map_rights {
namespace {

using map_register::Area;
using map_register::Lot5;
using map_register::Lot6;
using map_register::Lot9;
using map_register::Units;

enum class Register { SQLite, OdbcSQLite, PostgreSQL, OdbcPostgreSQL };

std::string registerName(const ::testing::TestParamInfo<Register> &info)
{
    switch (info.param) {
    case Register::SQLite:
        return "SQLite";
    case Register::OdbcSQLite:
        return "OdbcSQLite";
    case Register::PostgreSQL:
        return "PostgreSQL";
    case Register::OdbcPostgreSQL:
        return "OdbcPostgreSQL";
    }
    return "?";
}

using Command = map_register::Command;
// When the register stops keeping.
enum class Moment { BeforeTheClick, WhileAsked, AsTheMapTakesIt };
// What it stops keeping: every write (a SQLite file that may only be read,
// a role that may write nothing); or, on a server, the parcels' columns the
// commands write, the role keeping the right to update another of them.
enum class Refused { EveryWrite, AllButAnotherParcelColumn };

const struct {
    Command command;
    const char *name;
    // The map command's first word; empty for one that asks the map nothing.
    const char *mapWord;
    // The command asks the clerk a question before it acts.
    bool asks;
} kCommands[] = {
    {Command::Retire, "Retire", "RETIRE", false},
    {Command::RetireTwo, "Retire of two lots", "RETIRE", false},
    {Command::UnRetire, "Unretire", "", false},
    {Command::Delete, "Delete Unknown", "", true},
    {Command::Force, "Force", "", true},
    {Command::Link, "Link", "LINK", false},
    {Command::LinkAgain, "Link an already linked lot", "LINK", true},
    {Command::LinkRun, "Link run", "LINK", false},
    {Command::Condo, "Link condominium units", "LINKCONDOUNITS", false},
    {Command::Snake, "Link By Snake", "SNAKELINK", false},
    {Command::Remove, "Remove", "UNLINK", true},
};
const QStringList kMapChanges{"RETIRE|", "LINK|", "LINKCONDOUNITS|", "SNAKELINK|", "UNLINK|"};
// What a box must never show: the driver's own words.
const QStringList kDriverWords{"42501", "QPSQL", "QODBC", "permission denied", "readonly database"};

class MapRightsFlow : public map_register::Fixture<::testing::TestWithParam<Register>> {
protected:
    void SetUp() override { open(); }
    void TearDown() override
    {
        prompter.whileShown = nullptr;
        closeWindow();
        dropBeside();
        sample.reset();
    }
    bool server() const
    {
        return GetParam() == Register::PostgreSQL || GetParam() == Register::OdbcPostgreSQL;
    }

    // A fresh sample, lots 1 and 2 linked on the map and in the register,
    // the window open on it as a clerk's role on a server.
    void open(bool condo = false)
    {
        prompter.whileShown = nullptr;
        closeWindow();
        dropBeside();
        sample.reset();
        harness->ClearLog();
        harness->Answers().ClearScripts();
        harness->Map() = ListenerMap();
        createSample(server()                             ? SampleBackend::PostgreSQL
                     : GetParam() == Register::OdbcSQLite ? SampleBackend::OdbcSqlite
                                                          : SampleBackend::SQLite);
        if (IsSkipped() || HasFatalFailure())
            return;
        openBeside("rights-direct-");
        if (condo) {
            ASSERT_NO_FATAL_FAILURE(linkCondoUnits());
        }
        if (server()) {
            ASSERT_NO_FATAL_FAILURE(speakAsClerk());
        }
        ASSERT_NO_FATAL_FAILURE(openWithLotsLinked());
        harness->ClearLog();
        prompter.clear();
    }
    // Condominium units are linked in bulk; the common area and the units
    // are not linked yet.
    void linkCondoUnits()
    {
        run("UPDATE " + quotedTable("PARCELS") + " SET \"ESRIPARCELTYPE\"=9 WHERE \"PARCELTYPE\" IN (1,2)");
        run("UPDATE " + quotedTable("PARCELS") + " SET \"STATUS\"=NULL WHERE \"PIN\" IN ('" + Area + "','" +
            Units.join("','") + "')");
        run("DELETE FROM " + quotedTable("Setup") + " WHERE \"VBVariableName\"='CONDOLINKINGMODEL'");
        run("INSERT INTO " + quotedTable("Setup") +
            " (\"BVKProduct\", \"MachineTarget\", \"ComponentTarget\", \"VBVariableName\", "
            "\"VBVariableType\","
            " \"VBVariableValue\") VALUES ('MRA', '', '', 'CONDOLINKINGMODEL', 'String',"
            " '{\"linkCondoUnits\":true,\"linkUnitsInBulk\":true,\"stackCondoUnits\":false}')");
    }
    // The program logs in as a role of its own that may write the sample's
    // schema, until the test takes the right away.
    void speakAsClerk()
    {
        m_role = "marrowby_rights_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
        run("CREATE ROLE " + m_role + " LOGIN");
        run("GRANT USAGE ON SCHEMA \"" + sample->Schema() + "\" TO " + m_role);
        run("GRANT ALL ON ALL SEQUENCES IN SCHEMA \"" + sample->Schema() + "\" TO " + m_role);
        grantWrites(true);
        const auto project = sample->Project();
        project->CloseConnection();
        project->setUserName(m_role);
        if (GetParam() == Register::OdbcPostgreSQL) {
            const QString dsn = "MarrowbyRights" + QUuid::createUuid().toString(QUuid::Id128).left(12);
            TestDatabases::AddPostgresDataSource(dsn, sample->Schema());
            project->setDataSource(dsn);
        }
        ASSERT_FALSE(project->Connection().isEmpty()) << project->LastError().toStdString();
    }
    // The role keeps its right to write the parcels, not their tasks and
    // transactions.
    void revokeTaskWrites()
    {
        run("REVOKE INSERT, UPDATE ON " + quotedTable("Tasks") + ", " + quotedTable("Transactions") +
            " FROM " + m_role);
    }
    void grantWrites(bool grant)
    {
        const QString tables = "ALL TABLES IN SCHEMA \"" + sample->Schema() + "\"";
        if (grant)
            run("GRANT ALL ON " + tables + " TO " + m_role);
        else
            run("REVOKE INSERT, UPDATE, DELETE ON " + tables + " FROM " + m_role);
    }
    void run(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_direct, false));
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
    }

    // The role may update the parcels' column alone, and no other of theirs.
    void parcelsUpdatedOnlyIn(const QString &column)
    {
        run("REVOKE UPDATE ON " + quotedTable("PARCELS") + " FROM " + m_role);
        run("GRANT UPDATE (\"" + column + "\") ON " + quotedTable("PARCELS") + " TO " + m_role);
    }

    // --- The register's states: read-only on a SQLite file, the write right
    // taken away on a server.
    void cannotKeep(Refused refused = Refused::EveryWrite)
    {
        if (refused == Refused::AllButAnotherParcelColumn) {
            parcelsUpdatedOnlyIn("LEGAL");
            return;
        }
        if (server()) {
            grantWrites(false);
            return;
        }
        QSqlQuery q(QSqlDatabase::database(st->adoConnection, false));
        ASSERT_TRUE(q.exec("PRAGMA query_only = 1")) << q.lastError().text().toStdString();
    }
    void keepsAgain()
    {
        if (server()) {
            grantWrites(true);
            return;
        }
        QSqlQuery q(QSqlDatabase::database(st->adoConnection, false));
        ASSERT_TRUE(q.exec("PRAGMA query_only = 0")) << q.lastError().text().toStdString();
    }
    QString cannotKeepText() const
    {
        return ErrorNumber::Text(server() ? ErrorNumber::RegisterWriteRefused
                                          : ErrorNumber::RegisterReadOnly);
    }

    QStringList mapChangesHeard() const { return heardOf(kMapChanges); }
    void expectPlainWords(const QString &box) const
    {
        EXPECT_TRUE(box.contains(cannotKeepText())) << box.toStdString();
        for (const QString &word : kDriverWords)
            EXPECT_FALSE(box.contains(word, Qt::CaseInsensitive)) << word.toStdString() << "\n"
                                                                  << box.toStdString();
    }

    // The test's own connection beside the program.
    const QString &direct() const { return m_direct; }

private:
    QString m_role;
};

// What the map shows that the register does not, as the box says it.
QString linkedOnMap(const QStringList &pins)
{
    return "The map shows the parcel(s) " + pins.join(", ") +
           " linked; the register does not show it yet, and nothing was recorded for them.";
}

} // namespace

// The register stops keeping before the click or while the command's
// question stands: the map hears nothing that changes it, one box says in
// plain words what the clerk may not do and that nothing was sent, and the
// register holds nothing of it. A role that may still update another column
// of the parcels is no exception: the command's own column is what counts.
TEST_P(MapRightsFlow, TheMapIsAskedNothingTheRegisterWillNotKeep)
{
    for (Refused refused : {Refused::EveryWrite, Refused::AllButAnotherParcelColumn}) {
        if (refused == Refused::AllButAnotherParcelColumn && !server())
            continue;
        for (Moment moment : {Moment::BeforeTheClick, Moment::WhileAsked}) {
            for (const auto &k : kCommands) {
                if (moment == Moment::WhileAsked && !k.asks)
                    continue;
                // That role may still delete parcels; what it stands for is
                // the question before the map, which those commands never ask.
                if (refused == Refused::AllButAnotherParcelColumn && !*k.mapWord)
                    continue;
                SCOPED_TRACE(std::string(k.name) +
                             (moment == Moment::WhileAsked ? " while asked" : " before") +
                             (refused == Refused::AllButAnotherParcelColumn ? ", another column kept" : ""));
                open(k.command == Command::Condo);
                ASSERT_FALSE(HasFatalFailure());
                const QStringList before = dump();
                select(k.command);
                ASSERT_FALSE(HasFatalFailure());
                // Outlives the branch: the hook runs while the command acts.
                bool struck = false;
                if (moment == Moment::BeforeTheClick) {
                    ASSERT_NO_FATAL_FAILURE(cannotKeep(refused));
                } else {
                    prompter.whileShown = [&](const ScriptedPrompter::Shown &box) {
                        if (box.kind == ScriptedPrompter::Kind::YesNo && !std::exchange(struck, true))
                            cannotKeep(refused);
                    };
                }
                act(k.command);
                ASSERT_FALSE(HasFatalFailure());
                settle();
                prompter.whileShown = nullptr;
                EXPECT_EQ(mapChangesHeard(), QStringList{}) << "the map was asked";
                const QStringList boxes = told();
                ASSERT_EQ(boxes.size(), 1) << everything().toStdString();
                expectPlainWords(boxes[0]);
                if (*k.mapWord) {
                    EXPECT_TRUE(boxes[0].contains("Nothing was sent to the map.")) << boxes[0].toStdString();
                }
                EXPECT_TRUE(harness->Map().IsLinked(id(Lot1)));
                EXPECT_FALSE(harness->Map().IsLinked(id(Lot5)));
                ASSERT_NO_FATAL_FAILURE(keepsAgain());
                EXPECT_EQ(ChangedRows(before, dump()), QStringList{}) << "nothing was written";
            }
        }
    }
}

// A role that may write the parcels but not their tasks and transactions
// cannot keep what Retire and Link record: refused before the map hears of
// it. Remove, which records the parcels' status alone, goes ahead.
TEST_P(MapRightsFlow, ALoginThatMayWriteOnlyPartOfTheCommandIsRefusedFirst)
{
    if (!server())
        GTEST_SKIP() << "a SQLite file has no rights per table";
    for (const auto &k : kCommands) {
        if (!*k.mapWord || k.command == Command::Condo)
            continue;
        SCOPED_TRACE(k.name);
        open();
        ASSERT_FALSE(HasFatalFailure());
        const QStringList before = dump();
        select(k.command);
        ASSERT_NO_FATAL_FAILURE(revokeTaskWrites());
        act(k.command);
        settle();
        if (k.command == Command::Remove) {
            EXPECT_TRUE(ListenerHarness::WaitFor([&] { return parcel(Lot1) == "Y/NULL"; }))
                << everything().toStdString();
            EXPECT_EQ(told(), QStringList{}) << everything().toStdString();
            continue;
        }
        EXPECT_EQ(mapChangesHeard(), QStringList{}) << "the map was asked";
        const QStringList boxes = told();
        ASSERT_EQ(boxes.size(), 1) << everything().toStdString();
        expectPlainWords(boxes[0]);
        EXPECT_TRUE(boxes[0].contains("Nothing was sent to the map.")) << boxes[0].toStdString();
        ASSERT_NO_FATAL_FAILURE(grantWrites(true));
        EXPECT_EQ(ChangedRows(before, dump()), QStringList{}) << "nothing was written";
    }
}

// A role that may update the parcels' status column alone (granted column
// by column) may do what writes no other column of theirs: the check before
// the map lets it through, and the register records the map's answer. Both
// kinds of check: a Link records its tasks and transactions, Remove the
// parcels alone.
TEST_P(MapRightsFlow, ALoginGivenTheStatusColumnAloneIsNotRefusedOnAGuess)
{
    if (!server())
        GTEST_SKIP() << "a SQLite file has no rights per column";
    const struct {
        Command command;
        QString pin;
        const char *recorded;
    } cases[] = {{Command::Link, Lot5, "Y/L"}, {Command::Remove, Lot1, "Y/NULL"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pin.toStdString());
        open();
        ASSERT_FALSE(HasFatalFailure());
        select(c.command);
        ASSERT_NO_FATAL_FAILURE(parcelsUpdatedOnlyIn("STATUS"));
        act(c.command);
        ListenerHarness::WaitFor([&] { return parcel(c.pin) == c.recorded || !told().isEmpty(); });
        settle();
        EXPECT_EQ(told(), QStringList{}) << everything().toStdString();
        EXPECT_EQ(mapChangesHeard().size(), 1) << mapChangesHeard().join("\n").toStdString();
        EXPECT_EQ(parcel(c.pin), c.recorded);
    }
}

// Another program holds the command's tables against writes (it may still
// read them): asking whether the register will keep the answer waits for
// nothing, so the map is asked at once; the command's own recording is what
// waits for that program, and goes through once it has ended.
TEST_P(MapRightsFlow, AnotherProgramsLockOnTheTablesDoesNotHoldUpTheQuestionBeforeTheMap)
{
    if (!server())
        GTEST_SKIP() << "a SQLite file has one writer: its own check takes no write lock";
    select(Command::Retire);
    const QStringList before = dump();
    OtherProgramHold hold(
        direct(), false,
        {"LOCK TABLE " + quotedTable("Tasks") + ", " + quotedTable("Transactions") + " IN EXCLUSIVE MODE"});
    ASSERT_TRUE(hold.Held()) << hold.error.toStdString();
    const qlonglong backend = OtherProgramHold::BackendOf(QSqlDatabase::database(st->adoConnection));
    std::mutex mutex;
    QString waited;
    hold.EndOnceWaitedFor([&](QSqlDatabase &holder) {
        if (!OtherProgramHold::WaitsForTheHold(holder, backend))
            return false;
        QSqlQuery q(holder);
        q.prepare("SELECT query FROM pg_stat_activity WHERE pid = ?");
        q.addBindValue(backend);
        const std::lock_guard lock(mutex);
        waited = q.exec() && q.next() ? q.value(0).toString() : QString("?");
        return true;
    });
    act(Command::Retire);
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return parcel(Lot1) != "Y/L" || !told().isEmpty(); }))
        << everything().toStdString();
    settle();
    hold.End();
    EXPECT_TRUE(hold.EndedForAWaiter()) << "the command's recording waited for the other program";
    {
        const std::lock_guard lock(mutex);
        EXPECT_FALSE(waited.contains("1 = 0")) << "the check before the map waited: " << waited.toStdString();
    }
    EXPECT_EQ(mapChangesHeard().filter("RETIRE|").size(), 1) << mapChangesHeard().join("\n").toStdString();
    EXPECT_EQ(told().filter(cannotKeepText()), QStringList{}) << everything().toStdString();
    EXPECT_EQ(told().filter("busy"), QStringList{}) << everything().toStdString();
    EXPECT_TRUE(parcel(Lot1).startsWith("N/")) << parcel(Lot1).toStdString();
    EXPECT_NE(ChangedRows(before, dump()), QStringList{});
}

// The register stops keeping as the map takes the command in: the map acts
// and the register refuses. One box tells it in plain words, says what the
// map now shows and what sets it right for that command; a Link run sends no
// further lot and names those it never sent.
TEST_P(MapRightsFlow, WhereTheMapActedOneBoxTellsTrulyWhatSetsItRight)
{
    for (const auto &k : kCommands) {
        if (!*k.mapWord)
            continue;
        SCOPED_TRACE(k.name);
        open(k.command == Command::Condo);
        ASSERT_FALSE(HasFatalFailure());
        const QStringList before = dump();
        // A condominium's common area goes first, its units after its answer.
        const QString word = k.command == Command::Condo ? QString("LINK|") : QString(k.mapWord) + "|";
        bool struck = false;
        const auto received = QObject::connect(&harness.listener(), &MapListener::commandReceived,
                                               window.get(), [&](const QString &logged) {
                                                   if (!struck && logged.startsWith(word)) {
                                                       struck = true;
                                                       cannotKeep();
                                                   }
                                               });
        const auto done = qScopeGuard([&] { QObject::disconnect(received); });
        select(k.command);
        act(k.command);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(ListenerHarness::WaitFor([&] { return !told().isEmpty(); }))
            << everything().toStdString() << "\nheard: " << harness.Heard().join(" ").toStdString();
        settle();
        EXPECT_TRUE(struck);
        const QStringList boxes = told();
        ASSERT_EQ(boxes.size(), 1) << everything().toStdString();
        const QString box = boxes[0];
        expectPlainWords(box);
        switch (k.command) {
        case Command::Retire:
            EXPECT_TRUE(
                box.contains("These parcels were retired on the map but stay active here:\r\n" + Lot1))
                << box.toStdString();
            break;
        case Command::RetireTwo:
            // The last selected goes first; the register refuses before the next.
            EXPECT_TRUE(
                box.contains("These parcels were retired on the map but stay active here:\r\n" + Lot2))
                << box.toStdString();
            EXPECT_TRUE(
                box.contains("Retiring stopped, so these parcels were not sent to the map: " + Lot1 + "."))
                << box.toStdString();
            EXPECT_EQ(harness.Heard().filter("RETIRE|").size(), 1)
                << harness.Heard().join("\n").toStdString();
            break;
        case Command::Link:
            EXPECT_TRUE(box.contains(linkedOnMap({Lot5}))) << box.toStdString();
            break;
        case Command::LinkAgain:
            EXPECT_TRUE(box.contains("The map now shows another location for the parcel(s) " + Lot1))
                << box.toStdString();
            EXPECT_FALSE(box.contains("link them again")) << box.toStdString();
            break;
        case Command::LinkRun:
            EXPECT_TRUE(box.contains(linkedOnMap({Lot5}))) << box.toStdString();
            EXPECT_TRUE(box.contains("Linking stopped, so these parcels were not sent to the map: " + Lot6 +
                                     ", " + Lot9 + "."))
                << box.toStdString();
            EXPECT_EQ(harness.Heard().filter("LINK|").size(), 1) << harness.Heard().join("\n").toStdString();
            EXPECT_FALSE(harness->Map().IsLinked(id(Lot6)));
            break;
        case Command::Condo:
            EXPECT_TRUE(box.contains(linkedOnMap({Area}))) << box.toStdString();
            EXPECT_TRUE(box.contains(
                "Linking stopped, so these parcels were not sent to the map: " + Units.join(", ") + "."))
                << box.toStdString();
            EXPECT_EQ(harness.Heard().filter("LINKCONDOUNITS|").size(), 0)
                << harness.Heard().join("\n").toStdString();
            break;
        case Command::Snake:
            EXPECT_TRUE(box.contains(linkedOnMap({Lot5, Lot6}))) << box.toStdString();
            break;
        case Command::Remove:
            EXPECT_TRUE(box.contains("The map shows the parcel(s) " + Lot1 + " unlinked"))
                << box.toStdString();
            break;
        default:
            break;
        }
        ASSERT_NO_FATAL_FAILURE(keepsAgain());
        EXPECT_EQ(ChangedRows(before, dump()), QStringList{}) << "the register holds nothing of it";
    }
}

// Two Link clicks, the first lot's answer held: every lot goes to the map
// once, and each is recorded once its answer comes.
TEST_P(MapRightsFlow, ASecondLinkClickSendsOnlyWhatWasNotSent)
{
    ASSERT_NO_FATAL_FAILURE(runWithAnswerHeld(Command::Link));
    // The second click: lot 6, and lot 5 again (its answer still owed).
    for (const QStringList &lots : {QStringList{Lot6}, QStringList{Lot5}}) {
        selectInBlock(lots);
        QCoreApplication::processEvents();
        tool("btnLink");
        QCoreApplication::processEvents();
        settle();
    }
    harness->CatchUp();
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return parcel(Lot5) == "Y/L" && parcel(Lot6) == "Y/L"; }))
        << harness.Heard().join("\n").toStdString() << everything().toStdString();
    settle();
    const QStringList links = harness.Heard().filter(QRegularExpression("^LINK\\|"));
    EXPECT_EQ(links.filter("LINK|" + QString::number(id(Lot5)) + "|").size(), 1)
        << links.join("\n").toStdString();
    EXPECT_EQ(links.filter("LINK|" + QString::number(id(Lot6)) + "|").size(), 1)
        << links.join("\n").toStdString();
    EXPECT_EQ(told(), QStringList{}) << everything().toStdString();
}

// The window closed while the map owes Link's answer: one box before the
// window goes names the lot and what truly sets it right. A lot linked
// already may now have another location on the map: forcing it linked
// would set nothing right.
TEST_P(MapRightsFlow, TheWindowClosedWithAnAnswerOwedSaysWhichParcelsAndHow)
{
    const struct {
        Command command;
        QString pin;
        const char *setRight;
        const char *notSaid;
    } cases[] = {
        {Command::Link, Lot5, "Force selected parcels to linked", "another location"},
        {Command::LinkAgain, Lot1, "remove that location there", "Force selected parcels to linked"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pin.toStdString());
        open();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NO_FATAL_FAILURE(runWithAnswerHeld(c.command));
        prompter.clear();
        window->close();
        QCoreApplication::processEvents();
        const QStringList boxes = told();
        ASSERT_EQ(boxes.size(), 1) << everything().toStdString();
        EXPECT_TRUE(boxes[0].contains(c.pin)) << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].contains(c.setRight)) << boxes[0].toStdString();
        EXPECT_FALSE(boxes[0].contains(c.notSaid)) << boxes[0].toStdString();
    }
}

// A window closed with no answer owed says nothing.
TEST_P(MapRightsFlow, TheWindowClosedWithNothingOwedSaysNothing)
{
    select(Command::Link);
    act(Command::Link);
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return parcel(Lot5) == "Y/L"; }));
    settle();
    prompter.clear();
    window->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(told(), QStringList{}) << everything().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Registers, MapRightsFlow,
                         ::testing::Values(Register::SQLite, Register::OdbcSQLite, Register::PostgreSQL,
                                           Register::OdbcPostgreSQL),
                         registerName);

} // namespace map_rights
