// The next free parcel number and the increment command on the sample
// project: the new parcel and its ADD task are written together, a failure
// leaves nothing behind, and the multiple increment stops at its first
// failure.

#include "BareProgramState.h"
#include "ClockReadings.h"
#include "NullServices.h"
#include "SampleStateTest.h"

#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"
#include "parcels/ParcelIncrement.h"
#include "platform/db/DatabaseError.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/db/SqlDialect.h"
#include "parcels/ParcelNumbering.h"
#include "parcels/frmCustomIncrement.h"
#include "base/sql/ProjectSql.h"
#include "base/state/RegisterWrites.h"
#include "taskstore/LegacyTaskRecorder.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QDateTime>
#include <QLocale>
#include <QScopeGuard>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace {

// Runs the parcel increment against a sample register on SQLite and on PostgreSQL and compares
// tables, messages and announcements with values worked out beforehand. The fixture plays the grid
// and the folder tree through the lambdas of a ParcelIncrement::View, whose current PIN, folder
// and row state are fixed when makeIncrement is called. Re-reads land in `shown`, committed
// register writes in `heard`, and task viewer refreshes in a counter. Some tests break a table
// name, add a rival connection or make the re-read throw to see what remains. The count dialog is
// tested last, on a bare state without the sample project.
class ParcelIncrementSample : public SampleStateTest {
protected:
    // The signal is connected after the base set-up has run. No receiver object is given, so the
    // connection lasts as long as the RegisterWrites object, and the lambda writes into this
    // fixture.
    void SetUpSample() override
    {
        SampleStateTest::SetUpSample();
        QObject::connect(state.registerWrites.get(), &RegisterWrites::Written,
                         [this](const RegisterWrite &write) { heard << write; });
    }
    // The PIN after the highest parcel of the block, with the first unit.
    QString nextAfterHighestIn(const QString &block)
    {
        // Characters 8 to 10 hold the parcel segment; SUBSTR counts from 1 and mid from 0, so both
        // name the same three digits. The length test leaves out incomplete PINs such as 0104001,
        // whose segment would be empty.
        const QString top = scalar("SELECT \"PIN\" FROM " + table("PARCELS") + " WHERE \"PIN\" LIKE '" +
                                   block + "%' AND LENGTH(\"PIN\")=13 ORDER BY SUBSTR(\"PIN\",8,3) DESC")
                                .toString();
        // With 0104001012000 on top, "012" becomes 13, is padded to "013", and the result is
        // 0104001013000. An empty text reads as 0 and gives 001.
        return block + QString::number(top.mid(7, 3).toInt() + 1).rightJustified(3, '0') + "000";
    }

    // A grid whose current row has that PIN; `rows` false for an empty
    // grid (the default when the PIN is empty).
    ParcelIncrement makeIncrement(const QString &currentPin, const QString &folder = QString(),
                                  std::optional<bool> rows = std::nullopt)
    {
        // The lambdas that return the PIN, the row state and the folder copy their values, because
        // the parameters are gone once the increment has been returned.
        ParcelIncrement::View view;
        view.currentPin = [currentPin] { return currentPin; };
        // Without an explicit `rows`, a PIN means a filled grid and no PIN an empty one. Passing
        // true with an empty PIN gives the third case, a current row that has no PIN.
        const bool hasRows = rows.value_or(!currentPin.isEmpty());
        view.gridHasRows = [hasRows] { return hasRows; };
        view.selectedTreePin = [folder] { return folder; };
        view.showNewParcel = [this](const QString &pin, bool empty) {
            // The entry is made before the possible throw, so a failed re-read is still recorded.
            // The "/folder" ending tells a call with `empty` set from a re-read of a filled grid.
            shown << (pin + (empty ? "/folder" : ""));
            if (showFails)
                throw DatabaseError(1, "no such column: NOPE", "SELECT \"NOPE\" FROM \"PARCELS\"");
        };
        return ParcelIncrement(state, recorder, view);
    }

    // The date written for a date column with that default.
    QString dateDefaultLiteral(const QString &defaultValue)
    {
        // Adds a temporary date field, builds an insert that is never executed and cuts the
        // field's literal out of the SQL text.
        auto field = std::make_shared<FieldDefinition>();
        field->setColumnName("SURVEYED");
        field->setDataKind(2);
        field->setDefaultValue(defaultValue);
        if (!state.parcelFields)
            state.parcelFields = std::make_shared<FieldDefinitions>();
        state.parcelFields->Add(field);
        const QString sql = makeIncrement("").BuildInsertStatement("0104001999000").sql;
        // The field is taken out again so that a further call in the same test does not meet a
        // second SURVEYED column.
        state.parcelFields->Remove("SURVEYED");
        // The 8 is the length of "VALUES (", and chopped(1) drops the closing bracket. Taking the
        // last item relies on the added field being written last and on its literal holding no
        // comma.
        const QStringList values = sql.mid(sql.indexOf("VALUES (") + 8).chopped(1).split(",");
        return values.last();
    }

    // When set, showNewParcel throws a DatabaseError after noting its call.
    bool showFails = false;
    // PINs handed to showNewParcel, in call order, with "/folder" added when the grid was empty.
    QStringList shown;
    // What the increments announced to the register's holders.
    QList<RegisterWrite> heard;
    int taskViewerRefreshes = 0;
    // The task viewer counts its refreshes.
    struct Viewer : NullTaskCommitServices {
        explicit Viewer(int &refreshes) : refreshes(refreshes) {}
        void UpdateTaskTabGrid(int, bool) override { ++refreshes; }
        // A reference to the fixture's counter, so a test reads the number without asking the
        // viewer.
        int &refreshes;
    } viewer{taskViewerRefreshes};
    // Declared after `viewer`, whose address it is given, so it is destroyed before the viewer is.
    LegacyTaskRecorder recorder{state, ServicePeers{.taskCommit = &viewer}};
};

} // namespace

TEST_P(ParcelIncrementSample, WritesTheNextParcelWithItsOpenAddTask)
{
    // Worked out before the increment runs; afterwards the new parcel would itself be the highest
    // and the result one too far.
    const QString expected = nextAfterHighestIn("0104001");
    const long tasksBefore = count("Tasks");

    // The current row is parcel 002, yet the expected number follows the highest parcel of the
    // block: the current row supplies the block, not the number to count from.
    ASSERT_TRUE(makeIncrement("0104001002000").DoParcelIncrement())
        << prompter.texts().join("\n").toStdString();

    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(shown, QStringList{expected});
    EXPECT_EQ(taskViewerRefreshes, 1);
    const QString where = "\"PIN\"='" + expected + "'";
    ASSERT_EQ(count("PARCELS", where + " AND \"ACTIVE\"='Y' AND \"PARCELTYPE\"=3 AND \"RESEARCH\"='N'"), 1);
    const long parcelId = sample->ParcelId(expected);
    EXPECT_EQ(count("Tasks"), tasksBefore + 1);
    // The highest ID is the new task, since the count above has grown by exactly one.
    const long taskId = scalar("SELECT MAX(\"ID\") FROM " + table("Tasks")).toLongLong();
    EXPECT_EQ(count("Tasks", QString("\"ID\"=%1 AND \"Status\"='O' AND \"Genesis\"='Brenvik' AND \"Type\"=%2")
                                 .arg(taskId)
                                 .arg(state.addTaskTypeID)),
              1);
    // Ends in AND, so a further condition must follow it wherever it is used.
    const QString ofTask = QString("\"TaskID\"=%1 AND \"MasterID\"=%2 AND ").arg(taskId).arg(parcelId);
    // The ADD task carries two transactions for the parcel: this one already closed, and the next
    // one still open although its UserCloseID is filled in.
    EXPECT_EQ(count("Transactions", ofTask + "\"Role\"='C' AND \"TimeClose\" IS NOT NULL"), 1);
    EXPECT_EQ(count("Transactions", ofTask + "\"Role\"='L' AND \"TimeClose\" IS NULL AND \"UserCloseID\"=2"),
              1);
    // Announced once committed: the new parcel and its ADD task.
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard[0].parcels, QSet<long>{parcelId});
    EXPECT_EQ(heard[0].tasks, QSet<long>{long(taskId)});
    EXPECT_EQ(heard[0].command, "Increment");
    // Written in the form of the sample's other dates (no "T", no fraction).
    EXPECT_EQ(scalar("SELECT LENGTH(CAST(\"TimeOpen\" AS TEXT)) FROM " + table("Tasks") +
                     QString(" WHERE \"ID\"=%1").arg(taskId))
                  .toInt(),
              19);
    // Nineteen characters are yyyy-MM-dd HH:mm:ss: 10 for the date, 1 between and 8 for the time.
    // A fraction of a second would make the text longer.
    EXPECT_EQ(count("PARCELS", where + " AND LENGTH(CAST(\"ACTDATE\" AS TEXT))=19"), 1);
    // One date and time for the task and its closed transaction.
    EXPECT_EQ(
        scalar("SELECT \"TimeOpen\" FROM " + table("Tasks") + QString(" WHERE \"ID\"=%1").arg(taskId)),
        scalar("SELECT \"TimeClose\" FROM " + table("Transactions") + " WHERE " + ofTask + "\"Role\"='C'"));
}

// Another clerk's program writes the number the increment found at the
// moment the increment writes it, taking the number as the program does (in
// a transaction of its own; on PostgreSQL holding the number's lock): the
// other clerk waits for the increment, and the register never holds the
// number twice.
TEST_P(ParcelIncrementSample, AnotherClerkTakingTheSameNumberWaitsAndTheNumberIsWrittenOnce)
{
    const QString expected = nextAfterHighestIn("0104001");
    const bool postgres = GetParam() == SampleBackend::PostgreSQL;
    // Built before the hook is set, so the other clerk sends the program's own insert for this
    // number and the hook merely has to execute it.
    const ParcelIncrement::InsertStatement insert = makeIncrement("").BuildInsertStatement(expected);
    // Limits the other clerk to a single attempt, made at the first insert into PARCELS.
    bool tried = false;
    QString waited;
    {
        // Opened in an inner block so that `other` is gone before removeDatabase is called; Qt
        // wants no connection object left in use by then.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(sample->ConnectionName(), "increment-clerk-B");
        // The other clerk runs inside the increment's own call on the same thread, so waiting for
        // the lock could not succeed. A timeout of 0 makes SQLite answer at once.
        if (!postgres)
            other.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
        ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
        // The hook holds references to locals of this test, so it has to be cleared before they go
        // out of scope.
        ProjectSql::SetStatementHook([&](const QString &sql) {
            if (tried || !sql.startsWith("INSERT INTO") || !sql.contains("PARCELS"))
                return;
            tried = true;
            QSqlQuery b(other);
            // BEGIN IMMEDIATE asks SQLite for the write lock right away and fails while the
            // increment holds it. On PostgreSQL a plain BEGIN succeeds, and the advisory lock
            // below decides.
            bool free = b.exec(postgres ? "BEGIN" : "BEGIN IMMEDIATE");
            // The "try" form returns false instead of waiting, which would hang this single
            // thread. A lock that is granted lasts until the transaction ends.
            if (free && postgres)
                free = b.exec("SELECT pg_try_advisory_xact_lock(hashtext('" + expected + "'))") && b.next() &&
                       b.value(0).toBool();
            // Even with the lock, the number counts as free only if no parcel carries it yet.
            if (free)
                free = b.exec("SELECT COUNT(*) FROM " + table("PARCELS") + " WHERE \"PIN\"='" + expected +
                              "'") &&
                       b.next() && b.value(0).toInt() == 0;
            if (free) {
                b.prepare(insert.sql);
                for (const QVariant &value : insert.values)
                    b.addBindValue(value);
                EXPECT_TRUE(b.exec()) << b.lastError().text().toStdString();
                EXPECT_TRUE(b.exec("COMMIT")) << b.lastError().text().toStdString();
            } else {
                // A refused advisory lock is an ordinary false result without an error text, so a
                // fixed wording takes its place. Either way `waited` becomes non-empty exactly
                // when the clerk was turned away.
                waited = b.lastError().text().isEmpty() ? QStringLiteral("the number's lock")
                                                        : b.lastError().text();
                // Ends the transaction opened on PostgreSQL. Where BEGIN IMMEDIATE itself failed
                // there is nothing to roll back, and the result is not looked at.
                b.exec("ROLLBACK");
            }
        });
        const bool written = makeIncrement("0104001002000").DoParcelIncrement();
        // Cleared before the assertions, whose own statements should not reach the hook.
        ProjectSql::SetStatementHook({});
        EXPECT_TRUE(written) << prompter.texts().join("\n").toStdString();
    }
    QSqlDatabase::removeDatabase("increment-clerk-B");
    // Shows that the contest took place; without it a single parcel at the end would prove nothing
    // about locking.
    EXPECT_TRUE(tried);
    EXPECT_FALSE(waited.isEmpty());
    EXPECT_EQ(count("PARCELS", "\"PIN\"='" + expected + "'"), 1);
}

TEST_P(ParcelIncrementSample, NothingStaysWhenTheTaskCannotBeWritten)
{
    // The number search still works with this setting; the failure comes when the task's
    // transactions are written.
    state.tblTransactions = "NoSuchTable";
    const long parcels = count("PARCELS"), tasks = count("Tasks");

    EXPECT_FALSE(makeIncrement("0104001002000").DoParcelIncrement());

    EXPECT_EQ(count("PARCELS"), parcels);
    EXPECT_EQ(count("Tasks"), tasks);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(taskViewerRefreshes, 0);
    EXPECT_TRUE(heard.isEmpty()) << "a rolled-back increment is not announced";
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].kind, ScriptedPrompter::Kind::ErrorReport);
    EXPECT_TRUE(prompter.shown()[0].text.contains("modUtilities.DoParcelIncrement"));
    // The report carries the failing statement, which marks it as a database failure.
    EXPECT_TRUE(prompter.shown()[0].text.contains("Last Query: "));
}

TEST_P(ParcelIncrementSample, AFailedNumberSearchIsReportedOnceAndStopsTheRepetition)
{
    const long parcels = count("PARCELS");
    state.tblParcels = "NoSuchTable";

    // Three increments are asked for. The result 0 together with a single report shows that the
    // second and third were not tried.
    EXPECT_EQ(makeIncrement("0104001002000").DoParcelIncrements(3), 0);

    EXPECT_EQ(count("PARCELS"), parcels);
    ASSERT_EQ(prompter.shown().size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(prompter.shown()[0].kind, ScriptedPrompter::Kind::ErrorReport);
    // The report names the search and not DoParcelIncrement, so the failure is told where it
    // happened and not again by its caller.
    EXPECT_TRUE(prompter.shown()[0].text.contains("modUtilities.GetNextMaxParcel"));
}

TEST_P(ParcelIncrementSample, EmptyGridNumbersInTheSelectedFolderAndStopsAtTheEnd)
{
    // A block with no parcels and a parcel segment that ends at 002.
    state.pinGlyphs->Item("Database")
        .DeSerialize("Township=99;start=01;end=99~Section=99;start=01;end=36~Block=999;start=001;end=999~"
                     "Parcel=999;start=001;end=002~Unit=999;start=000;end=999",
                     "~");
    const long parcels = count("PARCELS");

    // Five are asked for and one is written: 002 is the first number given in the empty block, and
    // the next, 003, lies past the segment's end.
    EXPECT_EQ(makeIncrement(QString(), "0236999").DoParcelIncrements(5), 1);

    EXPECT_EQ(shown, QStringList{"0236999002000/folder"});
    EXPECT_EQ(count("PARCELS"), parcels + 1);
    EXPECT_EQ(prompter.texts(), QStringList{"Maximum parcel number exceeded."});
}

TEST_P(ParcelIncrementSample, AFailedReReadIsReportedAndTheTaskIsStillAnnounced)
{
    const QString expected = nextAfterHighestIn("0104001");
    showFails = true;

    // The re-read comes after the commit, so its failure is reported but the parcel stays and the
    // increment still counts as done.
    EXPECT_TRUE(makeIncrement("0104001002000").DoParcelIncrement());

    EXPECT_EQ(count("PARCELS", "\"PIN\"='" + expected + "'"), 1);
    EXPECT_EQ(taskViewerRefreshes, 1);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.shown()[0].text.contains("modUtilities.DoParcelIncrement"));
    EXPECT_TRUE(prompter.shown()[0].text.contains("no such column: NOPE"));
}

TEST_P(ParcelIncrementSample, ARowWithoutAPinReReadsTheGrid)
{
    // The Unknown folder's rows have no PIN: the grid is not empty, so it is
    // re-read (keeping its heading sort) instead of the folder reloaded.
    const QString expected = nextAfterHighestIn("0104001");
    // The PIN is empty but the grid has rows, so the block has to come from the selected folder.
    makeIncrement(QString(), "0104001", true).DoParcelIncrement();
    // The entry has no "/folder" ending, which shows that the grid was taken as filled.
    EXPECT_EQ(shown, QStringList{expected}) << prompter.texts().join("\n").toStdString();
}

TEST_P(ParcelIncrementSample, DateDefaultsStandAsGivenAndOtherTextsMeanNow)
{
    // Goes through the same dialect as the insert, so the comparison holds for either database's
    // way of writing a date.
    const auto literal = [this](const QDateTime &when) {
        return state.sqlDialect->DateLiteral(state.databaseType, when.toString("yyyy-MM-dd HH:mm:ss"), true);
    };
    const QDateTime morning(QDate(2020, 1, 5), QTime(8, 30));
    const QLocale locale;
    // The same minute in four spellings: with a blank, with a "T", without seconds, and in the
    // short form of the current locale.
    for (const QString &given : {QString("2020-01-05 08:30:00"), QString("2020-01-05T08:30:00"),
                                 QString("2020-01-05 08:30"), locale.toString(morning, QLocale::ShortFormat)})
        EXPECT_EQ(dateDefaultLiteral(given), literal(morning)) << given.toStdString();
    // A date without a time stands for the start of that day, so no current time may be mixed in.
    for (const QString &given :
         {QString("2020-01-05"), locale.toString(morning.date(), QLocale::ShortFormat)})
        EXPECT_EQ(dateDefaultLiteral(given), literal(morning.date().startOfDay())) << given.toStdString();

    // "Now" is a time the call takes between a reading before it and one after it.
    ClockReadings clock;
    const QString now = dateDefaultLiteral("soon");
    clock.Stop();
    // Takes the bare time out of whatever the dialect puts around it, so it can be parsed on
    // either database.
    const QRegularExpressionMatch stamp = QRegularExpression(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)").match(now);
    ASSERT_TRUE(stamp.hasMatch()) << now.toStdString();
    const QDateTime taken = QDateTime::fromString(stamp.captured(), "yyyy-MM-dd HH:mm:ss");
    // Writing the parsed time again must give the same text, which checks the form of the literal
    // as well as its time.
    EXPECT_EQ(now, literal(taken));
    EXPECT_TRUE(clock.Hold(taken)) << clock.Told(taken);
}

// A date default is read by the program's one date reader: a two-digit
// year is this century's up to 2049, as in every date a clerk types.
TEST_P(ParcelIncrementSample, ADateDefaultWithATwoDigitYearIsReadAsTheProgramReadsDates)
{
    // The default locale belongs to the whole process, so the guard sets it to C on leaving, also
    // when the test ends early, and later tests do not inherit de_DE or en_US.
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    const auto literal = [this](const QDate &day) {
        return state.sqlDialect->DateLiteral(state.databaseType,
                                             day.startOfDay().toString("yyyy-MM-dd HH:mm:ss"), true);
    };
    // In the German cases the day comes first and 45 is read as 2045 but 75 as 1975. The English
    // case has the month first, so 3/5/35 is 5 March 2035. The last case has a four-digit year,
    // which is kept as it stands.
    const struct {
        const char *locale, *given;
        QDate day;
    } cases[] = {{"de_DE", "05.03.45", {2045, 3, 5}},
                 {"de_DE", "05.03.24", {2024, 3, 5}},
                 {"de_DE", "05.03.75", {1975, 3, 5}},
                 {"en_US", "3/5/35", {2035, 3, 5}},
                 {"C", "03/05/2024", {2024, 3, 5}}};
    for (const auto &c : cases) {
        // Set before the call, because the default is read under the locale in force at that
        // moment.
        QLocale::setDefault(QLocale(c.locale));
        EXPECT_EQ(dateDefaultLiteral(c.given), literal(c.day)) << c.locale << " " << c.given;
    }
}

TEST_P(ParcelIncrementSample, MultipleIncrementRefusesCountsOutsideItsRange)
{
    const long parcels = count("PARCELS");
    auto increment = makeIncrement("0104001002000");
    // 0 and -3 are numbers that simply create nothing, without a message. The blank, the too large
    // and the malformed text are reported.
    for (const char *text : {"0", "-3", "", "70000", "2x"})
        increment.mnuIncrementMultiple_Click(text);
    EXPECT_EQ(count("PARCELS"), parcels);
    ASSERT_EQ(prompter.shown().size(), 3); // "", "70000" and "2x"
    // Inside this loop `shown` is a prompter entry and hides the fixture's list of the same name,
    // which is meant again further down.
    for (const auto &shown : prompter.shown())
        EXPECT_TRUE(shown.text.contains("frmMenus.mnuIncrementMultiple_Click"));
    prompter.clear();
    increment.mnuIncrementMultiple_Click("2");
    EXPECT_EQ(count("PARCELS"), parcels + 2);
    // One re-read for each parcel written, not one for the whole run.
    EXPECT_EQ(shown.size(), 2);
}

TEST_P(ParcelIncrementSample, NextNumberSkipsTakenNumbersAndKeepsAHigherStart)
{
    const int parcel = state.pinGlyphs->Item("Database").FieldIndex("D");
    // 0104001001000 and 0104001002000 exist: the first free one after 001 follows them.
    const QString available = modUtilities::GetNextAvailableParcel(state, "0104001001000", parcel, "");
    EXPECT_FALSE(available.isEmpty());
    EXPECT_EQ(count("PARCELS", "\"PIN\"='" + available + "'"), 0);
    // Both PINs have 13 digits, so comparing them as text gives the same order as comparing them
    // as numbers.
    EXPECT_GT(available, QString("0104001002000"));
    // A start above every stored value counts from itself.
    EXPECT_EQ(modUtilities::GetNextMaxParcel(state, "0104001900000", parcel, ""), "0104001901000");
    // A short segment with nothing stored under the prefix: kept as given by
    // the max form (which the format then refuses), completed from the
    // lowest value by the available form.
    EXPECT_EQ(modUtilities::GetNextMaxParcel(state, "02369995", parcel, ""), modUtilities::InvalidPinResult);
    // The eighth digit is a parcel segment of just "5"; the available form makes it the
    // three-digit 502 and adds unit 000.
    EXPECT_EQ(modUtilities::GetNextAvailableParcel(state, "02369995", parcel, ""), "0236999502000");
    // The refused short segment is told through the returned value alone, with no message to the
    // clerk.
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_P(ParcelIncrementSample, InsertNamesEveryColumnOnceAndNeverTheId)
{
    const auto insert = makeIncrement("").BuildInsertStatement("0104001999000");
    // Upper case makes the search independent of how column names are spelled. The quotes in the
    // searched texts keep "ID" from matching inside a longer name.
    const QString sql = insert.sql.toUpper();
    for (const char *column : {"\"PIN\"", "\"PARCELTYPE\"", "\"ACTIVE\""})
        EXPECT_EQ(sql.count(column), 1) << column << " in " << qPrintable(insert.sql);
    EXPECT_FALSE(sql.contains("\"ID\"")) << qPrintable(insert.sql);
    // The PIN is the first bound value, so its order must match the first placeholder in the SQL.
    EXPECT_EQ(insert.values.value(0).toString(), "0104001999000");
}

TEST(frmCustomIncrementTest, AsksForACountUntilOneIsEntered)
{
    BareProgramState bare;
    ScriptedPrompter &prompter = bare.prompter;
    frmCustomIncrement dialog(bare.state);
    EXPECT_EQ(dialog.windowTitle(), "Increment Amount");

    // The planned function acts on the dialog in the clerk's place, and its return value serves as
    // the dialog's result.
    prompter.planDialog([&](QDialog *) {
        dialog.cmdCreate()->click(); // blank: told, and the dialog stays
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // The blanks around 12 check that the returned text is trimmed.
        dialog.txtFolder()->setText(" 12 ");
        dialog.cmdCreate()->click();
        return int(dialog.result());
    });
    EXPECT_EQ(dialog.ShowDialog(), "12");
    ASSERT_EQ(prompter.shown().size(), 2); // the dialog, then the message over it
    EXPECT_EQ(prompter.shown()[1].text, "Please enter a number");
    EXPECT_EQ(prompter.shown()[1].caption, "Marrowby Administrator");

    // A count of 5 is typed before Cancel, so the "0" shows that cancelling discards the entry.
    prompter.planDialog([&](QDialog *) {
        dialog.txtFolder()->setText("5");
        dialog.cmdCancel()->click();
        return int(dialog.result());
    });
    EXPECT_EQ(dialog.ShowDialog(), "0");
    // close() returns true when the window did close. Closing it has the same outcome as Cancel.
    prompter.planDialog([](QDialog *d) { return int(d->close() ? QDialog::Rejected : QDialog::Accepted); });
    EXPECT_EQ(dialog.ShowDialog(), "0");

    int count = -1;
    // Accepted counts end at 32767, and 32768 is refused. A small negative such as -5 is accepted
    // but becomes 0, while -40000 is refused as out of range.
    for (const auto &[text, ok, expected] : {std::tuple{"7", true, 7},
                                             {"-5", true, 0},
                                             {"32767", true, 32767},
                                             {"32768", false, -1},
                                             {"-40000", false, -1},
                                             {"2x", false, -1}}) {
        // Reset for each case, so a value left by an earlier one cannot pass for this one's
        // result.
        count = -1;
        EXPECT_EQ(frmCustomIncrement::ParseCount(text, count), ok) << text;
        if (ok) {
            // Compared for accepted texts only; the -1 listed with the refused ones is not
            // checked.
            EXPECT_EQ(count, expected) << text;
        }
    }
}

// Runs each TEST_P above once per database. The dialog test is a plain TEST and runs once.
INSTANTIATE_TEST_SUITE_P(Backends, ParcelIncrementSample,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL));
