// Another program keeps the register busy while the clerk reads it through
// the window: on SQLite it holds the whole file (BEGIN EXCLUSIVE) or writes
// its pages (a transaction larger than its cache, which spills into the
// file), on PostgreSQL it locks every table. Each click that reads (a
// folder, a parcel, a page, the task viewer, a report's builder) gives up
// within the one lock wait whatever steps it runs, and tells it in one box
// that says what could not be shown, never that something was not saved. In
// WAL mode a reader does not wait for a writer: the click shows its rows and
// no box. PostgreSQL's two map commands whose own records and whose map
// reply's records meet a held parcel wait once and tell it once.

#include "HoldEndsWhenTold.h"
#include "LockWaitSetting.h"
#include "MainWindowFlow.h"
#include "OtherProgramHold.h"
#include "SamplePins.h"

#include "platform/db/ProjectConnection.h"

#include <QDialog>

namespace {

const QString kLot5 = "0104001005000";
// The wait the tests set.
constexpr int kWaitSeconds = 2;

const QString kBusyStart =
    "The register was busy with another clerk's work for longer than the set lock wait";
const QString kNotShownEnd = " could not be shown. Please try again when that work has ended.";

enum class Journal { Rollback, Wal };
enum class BusyBy { WholeFile, WritingPages, LockedTables };

struct BusyCase {
    SampleProject::Backend backend;
    Journal journal;
    BusyBy busy;
};

std::string busyCaseName(const BusyCase &c)
{
    if (c.backend == SampleProject::Backend::PostgreSQL)
        return "PostgreSQL_LockedTables";
    return std::string(c.journal == Journal::Wal ? "SQLiteWal_" : "SQLiteRollback_") +
           (c.busy == BusyBy::WholeFile ? "WholeFile" : "WritingPages");
}

// The clicks that read, and what each one's box says was not shown.
enum class Read { Folder, Parcel, MaintenanceGrid, Genealogy, CreateTask, TaskViewer, Report, StoredTasks };
const struct {
    Read read;
    const char *name;
    const char *notShown;
} kReads[] = {
    {Read::Folder, "folder", "the folder's parcels"},
    {Read::Parcel, "parcel", "the parcel's record"},
    // Turning the page to its grid binds the genealogy page first.
    {Read::MaintenanceGrid, "maintenance grid", "the genealogy"},
    {Read::Genealogy, "genealogy", "the genealogy"},
    {Read::CreateTask, "create-task page", "the create-task page's parcels"},
    {Read::TaskViewer, "task viewer", "the number of tasks"},
    {Read::Report, "report", "the report's choices"},
};

template <class Base> class BusyFlow : public MainWindowFixture<Base> {
protected:
    using Fixture = MainWindowFixture<Base>;
    void TearDown() override
    {
        Fixture::closeWindow();
        ProjectConnection::SetJournalModeForTests({});
    }

    // A fresh copy of the sample in the journal mode and the window on it,
    // with the lock wait set.
    void open(SampleProject::Backend backend, Journal journal)
    {
        Fixture::closeWindow();
        Fixture::harness->ClearLog();
        Fixture::prompter.clear();
        setting.reset();
        setting = std::make_unique<LockWaitSetting>(kWaitSeconds);
        m_state = std::make_unique<ProgramState>();
        Fixture::createSample(backend);
        if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure())
            return;
        if (backend != SampleProject::Backend::PostgreSQL)
            useJournal(journal);
        Fixture::openWindowWithLinkedParcel(*m_state, Lot1);
    }
    // The register file's journal as the program opens it: the program's
    // own (the rollback journal), or write-ahead mode that another program
    // holding the file keeps.
    void useJournal(Journal journal)
    {
        QSqlQuery q(Fixture::sample->Database());
        const QString mode = journal == Journal::Wal ? "wal" : "delete";
        if (journal == Journal::Wal)
            ProjectConnection::SetJournalModeForTests(mode);
        ASSERT_TRUE(q.exec(journal == Journal::Wal ? "PRAGMA journal_mode = wal" : "PRAGMA journal_mode") &&
                    q.next())
            << q.lastError().text().toStdString();
        ASSERT_EQ(q.value(0).toString(), mode);
    }
    // The other program, holding until the clerk is told the register was
    // busy (HoldEndsWhenTold) or the test ends it.
    std::unique_ptr<OtherProgramHold> take(bool oneWriter, const QStringList &statements)
    {
        return std::make_unique<OtherProgramHold>(m_state->adoConnection, oneWriter, statements);
    }
    QStringList busyBoxes() const { return Fixture::prompter.texts().filter(kBusyStart); }
    QString everything() const { return Fixture::prompter.texts().join("\n---\n"); }

    std::unique_ptr<LockWaitSetting> setting;
    std::unique_ptr<ProgramState> m_state;
};

class RegisterBusyRead : public BusyFlow<::testing::TestWithParam<BusyCase>> {
protected:
    // What the other program runs to keep the register busy.
    QStringList busyStatements()
    {
        switch (GetParam().busy) {
        case BusyBy::WholeFile:
            // It begins with the write lock; the whole file, readers too, is then its own.
            return {"COMMIT", "BEGIN EXCLUSIVE"};
        case BusyBy::WritingPages:
            return {"PRAGMA cache_size = 2", "CREATE TABLE other_program_pages (b BLOB)",
                    "INSERT INTO other_program_pages WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                    "FROM n WHERE i < 400) SELECT randomblob(4000) FROM n"};
        case BusyBy::LockedTables:
            break;
        }
        QStringList tables;
        QSqlQuery q(sample->Database());
        q.exec(
            "SELECT quote_ident(table_schema) || '.' || quote_ident(table_name) FROM "
            "information_schema.tables WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'");
        while (q.next())
            tables << q.value(0).toString();
        return {"LOCK TABLE " + tables.join(", ") + " IN ACCESS EXCLUSIVE MODE"};
    }

    void expandBlockFolders()
    {
        for (const QString &key : QStringList{"~root", "A01", "B0104"})
            if (QTreeWidgetItem *n = node(key))
                n->setExpanded(true);
    }
    void clickFolder(const QString &key)
    {
        QTreeWidgetItem *folder = node(key);
        ASSERT_NE(folder, nullptr) << key.toStdString();
        trvCard->scrollToItem(folder);
        QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(folder).center());
    }

    // The window as it stands before the click.
    void prepare(Read read)
    {
        switch (read) {
        case Read::Folder:
            expandBlockFolders();
            break;
        case Read::Parcel:
            selectInBlock({});
            break;
        case Read::MaintenanceGrid:
            selectInBlock({kLot5});
            showPage("MaintenanceControlsTab");
            break;
        case Read::Genealogy:
        case Read::CreateTask:
            selectInBlock({kLot5});
            break;
        case Read::StoredTasks:
            selectInBlock({kLot5});
            showTaskEditorTab();
            break;
        case Read::TaskViewer:
        case Read::Report:
            break;
        }
        QCoreApplication::processEvents();
        prompter.clear();
    }
    // Another program locks these tables alone.
    QStringList lockTables(const QStringList &tables)
    {
        QStringList quoted;
        for (const QString &table : tables)
            quoted << quotedTable(table);
        return {"LOCK TABLE " + quoted.join(", ") + " IN ACCESS EXCLUSIVE MODE"};
    }

    // The clerk's click.
    void act(Read read)
    {
        switch (read) {
        case Read::Folder:
            clickFolder("C0104001");
            break;
        case Read::Parcel:
            clickRow(int(pinsShown().indexOf(kLot5)));
            break;
        case Read::MaintenanceGrid:
            window->SetLastMouseButton(2);
            answerNextMenu("mnuToggleView");
            window->tabPlugIns_MouseUp(
                tabs()->tabBar()->mapTo(tabs(), tabs()->tabBar()->tabRect(tabs()->CurrTab()).center()));
            break;
        case Read::Genealogy:
            showPage("GenealogyTab");
            break;
        case Read::CreateTask: {
            showTaskEditorTab();
            auto *types = control<QComboBox>("cboCtTaskTypes");
            types->setCurrentIndex(types->findText("Split"));
            break;
        }
        case Read::TaskViewer: {
            auto *tabToC = control<TabControl>("tabToC");
            QTest::mouseClick(tabToC->tabBar(), Qt::LeftButton, {}, tabToC->tabBar()->tabRect(1).center());
            break;
        }
        case Read::Report:
            prompter.planDialog([](QDialog *) { return int(QDialog::Rejected); });
            window->abrMain().Tool("btnCrossRef")->trigger();
            break;
        case Read::StoredTasks:
            // The create-task page's mode that edits a stored task lists the parcel's tasks.
            control<QComboBox>("cboCtTaskMode")->setCurrentIndex(2);
            break;
        }
    }
};

} // namespace

TEST_P(RegisterBusyRead, AClickThatReadsGivesUpWithinOneWaitAndSaysOnceWhatItCouldNotShow)
{
    const bool readersWait = GetParam().journal != Journal::Wal;
    for (const auto &r : kReads) {
        SCOPED_TRACE(r.name);
        open(GetParam().backend, GetParam().journal);
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        prepare(r.read);
        ASSERT_FALSE(HasFatalFailure());
        const auto hold = take(GetParam().backend != SampleProject::Backend::PostgreSQL, busyStatements());
        ASSERT_TRUE(hold->Held()) << hold->error.toStdString();
        bool stood = false;
        {
            // Ended as the click tells the clerk: a click that read on after
            // that would show its rows beside the box.
            HoldEndsWhenTold ender(prompter, *hold, kBusyStart);
            act(r.read);
            stood = ender.Stood(*hold);
        }
        hold->End();
        QCoreApplication::processEvents();
        const QStringList told = busyBoxes();
        if (!readersWait) {
            EXPECT_EQ(told, QStringList{}) << "in WAL mode a reader does not wait for a writer";
            continue;
        }
        EXPECT_TRUE(stood) << "the click read on after the hold had ended";
        ASSERT_EQ(told.size(), 1) << everything().toStdString();
        EXPECT_TRUE(told[0].contains(kBusyStart + ", so " + r.notShown + kNotShownEnd))
            << told[0].toStdString();
        EXPECT_FALSE(told[0].contains("saved")) << told[0].toStdString();
        EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Dialog), QStringList{})
            << "a dialog whose choices could not be read is not shown";
    }
}

namespace {

// PostgreSQL's tables held one by one (SQLite holds the whole file).
class RegisterBusyTable : public RegisterBusyRead {};

} // namespace

// A click whose reads meet only some of the register's tables held: what the
// box names is what the click could not show, the rest shown.
TEST_P(RegisterBusyTable, ATableHeldAloneIsNamedByWhatItKeptFromTheClerk)
{
    const struct {
        const char *table;
        Read read;
        const char *notShown;
    } cases[] = {
        {"Transactions", Read::Folder, "the folder's history marks"},
        {"PARCELS", Read::Report, "the report's choices"},
        {"Transactions", Read::StoredTasks, "the stored tasks"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " held");
        open(GetParam().backend, GetParam().journal);
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        prepare(c.read);
        ASSERT_FALSE(HasFatalFailure());
        const auto hold = take(false, lockTables({c.table}));
        ASSERT_TRUE(hold->Held()) << hold->error.toStdString();
        act(c.read);
        hold->End();
        QCoreApplication::processEvents();
        const QStringList told = busyBoxes();
        ASSERT_EQ(told.size(), 1) << everything().toStdString();
        EXPECT_TRUE(told[0].contains(kBusyStart + ", so " + c.notShown + kNotShownEnd))
            << told[0].toStdString();
        if (c.read == Read::Folder) {
            EXPECT_TRUE(pinsShown().contains(kLot5)) << "the folder's parcels are shown";
        } else {
            EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Dialog), QStringList{})
                << "a dialog whose choices could not be read is not shown";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Registers, RegisterBusyRead,
    ::testing::Values(BusyCase{SampleProject::Backend::SQLite, Journal::Rollback, BusyBy::WholeFile},
                      BusyCase{SampleProject::Backend::SQLite, Journal::Rollback, BusyBy::WritingPages},
                      BusyCase{SampleProject::Backend::SQLite, Journal::Wal, BusyBy::WholeFile},
                      BusyCase{SampleProject::Backend::SQLite, Journal::Wal, BusyBy::WritingPages},
                      BusyCase{SampleProject::Backend::PostgreSQL, Journal::Rollback, BusyBy::LockedTables}),
    [](const auto &info) { return busyCaseName(info.param); });

INSTANTIATE_TEST_SUITE_P(Registers, RegisterBusyTable,
                         ::testing::Values(BusyCase{SampleProject::Backend::PostgreSQL, Journal::Rollback,
                                                    BusyBy::LockedTables}),
                         [](const auto &info) { return busyCaseName(info.param); });

namespace {

// Remove from the map by the tool and by the card menu, while another
// program holds the parcel's row on PostgreSQL: the map's reply is recorded
// (and gives up) while the command waits for it, then the command records
// its own unlink.
enum class Unlink { Tool, CardMenu };

class RegisterBusyUnlink : public BusyFlow<::testing::TestWithParam<Unlink>> {};

} // namespace

TEST_P(RegisterBusyUnlink, AHeldParcelIsWaitedForOnceAndToldOnce)
{
    open(SampleProject::Backend::PostgreSQL, Journal::Rollback);
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    selectInBlock({Lot1});
    prompter.clear();
    prompter.planYesNo(true);
    const auto hold = take(false, {"UPDATE " + quotedTable("PARCELS") +
                                   " SET \"LEGAL\"=\"LEGAL\" WHERE \"PIN\"='" + Lot1 + "'"});
    ASSERT_TRUE(hold->Held()) << hold->error.toStdString();
    bool stood = false;
    {
        HoldEndsWhenTold ender(prompter, *hold, kBusyStart);
        if (GetParam() == Unlink::Tool) {
            window->abrMain().Tool("btnRemoveLink")->trigger();
        } else {
            answerNextMenu("mnuUnlinkParcel");
            rightClick(dgCards,
                       dgCards->visualRect(dgCards->model()->index(int(pinsShown().indexOf(Lot1)), 0)));
        }
        stood = ender.Stood(*hold);
    }
    hold->End();
    QCoreApplication::processEvents();
    EXPECT_TRUE(harness.Heard().filter("UNLINK|").size() == 1) << harness.Heard().join("|").toStdString();
    EXPECT_TRUE(stood) << "the command was told after the hold had ended";
    const QStringList told = busyBoxes();
    ASSERT_EQ(told.size(), 1) << everything().toStdString();
    EXPECT_TRUE(told[0].contains(Lot1)) << told[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Commands, RegisterBusyUnlink, ::testing::Values(Unlink::Tool, Unlink::CardMenu),
                         [](const auto &info) {
                             return std::string(info.param == Unlink::Tool ? "Tool" : "CardMenu");
                         });
