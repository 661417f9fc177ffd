// Numbers through both maintenance views on every kind of database and
// driver: a stored number outside the field's bounds and under a number
// format shows as stored, with every digit, and outlives a save of another
// field and keys that cancel out; a decimal column declared without its
// digits takes what the database holds, one declared with them refuses by
// name what it would round; a column of reals gets the nearest double (or
// float) of the digits typed, and shows them again.

#include "NullServices.h"
#include "QtPrinters.h"
#include "SampleProject.h"
#include "SaveSteps.h"
#include "ScriptedPrompter.h"
#include "base/sql/modSQL.h"
#include "base/state/ProgramState.h"
#include "maintenance/MaintenanceControlsView.h"
#include "maintenance/MaintenanceGridModel.h"
#include "maintenance/MaintenanceGridView.h"
#include "maintenance/MaintenanceSave.h"
#include "maintenance/NumberInput.h"
#include "maintenance/ParcelRowReader.h"
#include "platform/db/SqlDialect.h"
#include "platform/fields/DecimalText.h"
#include "platform/fields/FieldDefinitions.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QFocusEvent>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <random>

namespace {

// Drives one parcel row of a sample project, widened by a column for each numeric type, through
// four pairings of database and driver. A test adds its field definitions to the shared program
// state, puts a value in by plain SQL or through a save, and then compares what the views show
// with what a direct query finds in the row. Where the views take part, the order is fixed: add
// the fields, build, bind, edit, then save with the very ParcelRead that was bound. Messages
// raised on the way collect in the prompter, so a test clears it before a step whose messages it
// checks by themselves.
enum class NumbersBackend { SQLite, PostgreSQL, OdbcSqlite, OdbcPostgreSQL };

// The type is spelled once for each database engine; the ODBC variants use the spelling of the
// engine behind them.
struct NumberColumn {
    const char *name, *pgType, *sqliteType;
};

// The spelling differs for N_DOUBLE alone, but equal words do not mean equal storage: REAL is four
// bytes in PostgreSQL and eight in SQLite, and SQLite does not enforce the digits in
// NUMERIC(18,2).
const NumberColumn numberColumns[] = {
    {"N_BIG", "BIGINT", "BIGINT"},   {"N_MONEY", "NUMERIC(18,2)", "NUMERIC(18,2)"},
    {"N_ANY", "NUMERIC", "NUMERIC"}, {"N_WHOLE", "NUMERIC(18,0)", "NUMERIC(18,0)"},
    {"N_FLOAT", "FLOAT", "FLOAT"},   {"N_DOUBLE", "DOUBLE PRECISION", "DOUBLE"},
    {"N_REAL", "REAL", "REAL"},      {"N_DEC6", "DECIMAL(18,6)", "DECIMAL(18,6)"},
};

class MaintenanceStoredNumbersTest : public ::testing::TestWithParam<NumbersBackend> {
protected:
    void SetUp() override
    {
        const NumbersBackend backend = GetParam();
        // This tells the engine, not the driver, and the tests choose their expected values by it.
        pg = backend == NumbersBackend::PostgreSQL || backend == NumbersBackend::OdbcPostgreSQL;
        // OdbcPostgreSQL starts as an ordinary PostgreSQL sample and is moved to ODBC further
        // down, once the project is open.
        sample = SampleProject::Create(pg                                  ? SampleBackend::PostgreSQL
                                       : backend == NumbersBackend::SQLite ? SampleBackend::SQLite
                                                                           : SampleBackend::OdbcSqlite);
        // A skip leaves SetUp at once and the test body does not run, but TearDown still does,
        // with the views not yet made.
        if (sample->Skipped())
            GTEST_SKIP() << "no PostgreSQL server";
        ASSERT_TRUE(sample->IsValid()) << qPrintable(sample->Error());
        QSqlQuery q(sample->Database());
        // The columns are added without a default, so the existing parcels hold null in them until
        // a test writes there.
        for (const NumberColumn &c : numberColumns)
            ASSERT_TRUE(q.exec("ALTER TABLE " + parcels() + " ADD COLUMN \"" + c.name + "\" " +
                               (pg ? c.pgType : c.sqliteType)))
                << q.lastError().text().toStdString();
        sample->OpenAsCurrentProject(state, prompter, home.path());
        if (backend == NumbersBackend::OdbcPostgreSQL) {
            // An empty string means the switch succeeded; otherwise the comparison prints the text
            // that came back.
            ASSERT_EQ(sample->SpeakOdbc(state, odbcName), QString());
        }
        SaveSteps::UseSampleParcels(state, *sample);
        id = sample->ParcelId("0104001005000");
        remarks = add("REMARKS");
        // add() gives a field a number input, so the remarks are set back to plain text here,
        // before build() makes the editors.
        remarks->Format().setControlKind(FieldFormat::ControlText);
    }
    // Both resets and both removals do nothing when there is nothing to release, so one teardown
    // serves the backends that opened neither named connection and a set-up that stopped early.
    void TearDown() override
    {
        grid.reset();
        controls.reset();
        QSqlDatabase::removeDatabase(odbcName);
        QSqlDatabase::removeDatabase(directName);
    }

    // Each part of a qualified name needs its own quotes: a.PARCELS becomes "a"."PARCELS", while a
    // name without a dot is just quoted whole.
    QString parcels() const { return "\"" + sample->Table("PARCELS").replace(".", "\".\"") + "\""; }
    // A field of the column with its schema facts, shown in a number input.
    FieldDefinitionPtr add(const QString &column)
    {
        auto f = std::make_shared<FieldDefinition>();
        f->setColumnName(column);
        f->setCaption("Field " + column);
        // The schema facts are loaded first, so that the null rule and the control kind set below
        // have the last word.
        modSQL::LoadColumnDefinitions(state, state.tblParcels, *f);
        f->setAllowsNull(true);
        f->Format().setControlKind(FieldFormat::ControlNumber);
        state.parcelFields->Add(f);
        return f;
    }
    // Call this after the test has added and formatted its fields, since both views are built from
    // that list. Tests that save through saveTyped alone do without it.
    void build()
    {
        controls = std::make_unique<MaintenanceControlsView>(state, container, controlsSave);
        controls->BuildMaintenanceControls(state.parcelFields.get(), nullptr);
        grid = std::make_unique<MaintenanceGridView>(state, table, gridSave);
        grid->BuildMaintenanceGrid(state.parcelFields.get());
    }
    // Writes past the maintenance code, which is how a value outside a field's bounds gets into
    // the row. The literal goes into the statement as it stands, so text must bring its own
    // quotes. A failed ASSERT here ends this helper, not the calling test.
    void store(const QString &column, const QString &literal)
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec("UPDATE " + parcels() + " SET \"" + column + "\"=" + literal +
                           " WHERE \"ID\"=" + QString::number(id)))
            << q.lastError().text().toStdString();
    }
    // The column's value as the database holds it: PostgreSQL's own text,
    // SQLite's file read directly (its ODBC driver reads a double through a
    // text of fifteen digits).
    QVariant stored(const QString &column)
    {
        QSqlDatabase db = sample->Database();
        if (!pg && db.driverName() == "QODBC") {
            // The direct connection is registered on first use and found by name afterwards,
            // because adding a name twice would replace the connection.
            db = QSqlDatabase::contains(directName) ? QSqlDatabase::database(directName)
                                                    : QSqlDatabase::addDatabase("QSQLITE", directName);
            db.setDatabaseName(sample->FilePath());
            EXPECT_TRUE(db.open());
        }
        QSqlQuery q(db);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // With the cast the server writes the digits itself and no driver turns them into a double
        // on the way, where 1234567890123456.78 would become 1234567890123456.75.
        const QString value = pg ? "CAST(\"" + column + "\" AS TEXT)" : "\"" + column + "\"";
        EXPECT_TRUE(q.exec("SELECT " + value + " FROM " + parcels() + " WHERE \"ID\"=" + QString::number(id)))
            << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    QString storedPlain(const QString &column)
    {
        // Null gets a text of its own, so that it cannot pass for an empty value. A query that
        // finds no row also ends up as "<null>".
        const QVariant v = stored(column);
        return v.isNull() ? QString("<null>") : DecimalText::FromValue(v);
    }
    // Hand the returned read on to saveControls: the fields are collected against the values that
    // were bound, not against a later reading.
    ParcelRead bindControls()
    {
        ParcelRead read = ParcelRowReader::Read(state, id);
        controls->BindMaintenanceControls(read.values, false);
        return read;
    }
    QModelIndex bindGrid(const QString &column, ParcelRead &read)
    {
        read = ParcelRowReader::Read(state, id);
        grid->BindMaintenanceGrid(read.values, false);
        // The grid lays its fields out downwards, so a field's place in Columns() is its row in
        // the model. A column without a field gives an invalid index, which the caller must check.
        for (int i = 0; i < grid->Model().Columns().size(); ++i)
            if (grid->Model().Columns().at(i).dataField == column)
                return grid->Model().index(i, 0);
        return {};
    }
    MaintenanceSave::Outcome saveControls(const ParcelRead &read)
    {
        return MaintenanceSave(state, chrome, {}).Save(id, false, controls->CollectFields(read.values));
    }
    MaintenanceSave::Outcome saveGrid(const ParcelRead &read)
    {
        // The grid asks for stored values through a function, where the controls view takes the
        // whole set. The lambda refers to the read, which outlives this call.
        const auto storedValue = [&read](const QString &column) { return read.values.Value(0, column); };
        return MaintenanceSave(state, chrome, {}).Save(id, false, grid->CollectFields(storedValue));
    }
    MaintenanceSave::Outcome saveTyped(const FieldDefinitionPtr &f, const QString &typed)
    {
        // Goes round both views: the row is read afresh and a single field is handed to the save
        // as if the text had been typed.
        const ParcelRead read = ParcelRowReader::Read(state, id);
        return MaintenanceSave(state, chrome, {})
            .Save(id, false, {SaveSteps::Collected(state, f, read, typed)});
    }
    // The clerk enters the input, types a digit at its end and rubs it out,
    // and leaves it.
    static void keysThatCancelOut(NumberInput &input)
    {
        // The widgets are not shown on screen, so focus would not arrive by itself; the events are
        // sent by hand to make the input go through entering and leaving.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(&input, &in);
        // With the cursor at the end and nothing selected, Backspace removes just the 5 that was
        // typed. A selection would be replaced by the 5 and the number lost.
        input.end(false);
        QTest::keyClicks(&input, "5");
        QTest::keyClick(&input, Qt::Key_Backspace);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&input, &out);
    }
    void typeRemarks(const QString &text)
    {
        auto *line = qobject_cast<QLineEdit *>(controls->EditorOf("REMARKS"));
        ASSERT_TRUE(line);
        // The typed text replaces the old remark instead of being added to it.
        line->selectAll();
        QTest::keyClicks(line, text);
    }

    // Qt keeps connection names for the whole process, so TearDown removes both before the next
    // test registers them again.
    const QString odbcName = "MarrowbyStoredNumbers";
    const QString directName = "MarrowbyStoredNumbersDirect";
    bool pg = false;
    QTemporaryDir home;
    std::unique_ptr<SampleProject> sample;
    ScriptedPrompter prompter;
    ProgramState state;
    const NullMainChrome chrome;
    FieldDefinitionPtr remarks;
    qint64 id = 0;
    QWidget container;
    // Declared after its parent, the button is destroyed first and leaves the container's list of
    // children. The other way round, the container would delete a member that is not on the heap.
    QPushButton controlsSave{"Save", &container};
    std::unique_ptr<MaintenanceControlsView> controls;
    QTableView table;
    QPushButton gridSave;
    std::unique_ptr<MaintenanceGridView> grid;
};

TEST_P(MaintenanceStoredNumbersTest, AStoredNumberOutsideTheBoundsAndUnderAFormatShowsAsStoredAndStaysSo)
{
    // Bounds of 0 to 10 hold neither; the formats group and round the
    // stored digits, none lost to a double.
    const FieldDefinitionPtr big = add("N_BIG");
    big->Format().setNumberFormat("#,##0");
    big->Format().setMinValue(0);
    big->Format().setMaxValue(10);
    const FieldDefinitionPtr money = add("N_MONEY");
    money->Format().setNumberFormat("#,##0.00");
    money->Format().setMinValue(0);
    money->Format().setMaxValue(10);
    build();
    // SQLite keeps NUMERIC(18,2) as a double: fifteen digits there.
    const QString moneyStored = pg ? "1234567890123456.78" : "9876543210123.45";
    const QString moneyShown = pg ? "1,234,567,890,123,456.78" : "9,876,543,210,123.45";
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. Any step through
    // a double would turn it into 9007199254740992, and the last digit would give it away.
    const struct {
        const char *column;
        QString literal, plain, shown;
    } cases[] = {
        {"N_BIG", "9007199254740993", "9007199254740993", "9,007,199,254,740,993"},
        {"N_MONEY", moneyStored, moneyStored, moneyShown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        store(c.column, c.literal);

        // The controls view shows it formatted; keys that cancel out and a
        // save of the remarks leave it.
        ParcelRead read = bindControls();
        auto *input = qobject_cast<NumberInput *>(controls->EditorOf(c.column));
        ASSERT_TRUE(input);
        EXPECT_EQ(input->text(), c.shown);
        keysThatCancelOut(*input);
        EXPECT_EQ(input->text(), c.shown);
        // The remark alternates between "controls" and "grid", so each save has a real change to
        // write and must come out as Written.
        typeRemarks("controls");
        EXPECT_EQ(saveControls(read), MaintenanceSave::Outcome::Written)
            << prompter.texts().join("\n").toStdString();
        EXPECT_EQ(stored("REMARKS").toString(), "controls");
        EXPECT_EQ(storedPlain(c.column), c.plain);

        // The grid's cell shows it formatted, its editor holds it; keys that
        // cancel out there and a save of the remarks leave it.
        QModelIndex cell = bindGrid(c.column, read);
        ASSERT_TRUE(cell.isValid());
        EXPECT_EQ(cell.data().toString(), c.shown);
        QAbstractItemDelegate *delegate = table.itemDelegateForIndex(cell);
        // The editor is a child of the table but is owned here, and so is deleted before the table
        // is.
        std::unique_ptr<QWidget> editor(delegate->createEditor(&table, QStyleOptionViewItem(), cell));
        delegate->setEditorData(editor.get(), cell);
        auto *cellInput = qobject_cast<NumberInput *>(editor.get());
        ASSERT_TRUE(cellInput);
        keysThatCancelOut(*cellInput);
        // Commits the cell although its text is unchanged, so the model is handed the number back
        // and must not take it for a new one.
        delegate->setModelData(cellInput, &grid->Model(), cell);
        for (int i = 0; i < grid->Model().Columns().size(); ++i)
            if (grid->Model().Columns().at(i).dataField == "REMARKS")
                grid->Model().setData(grid->Model().index(i, 0), "grid", Qt::EditRole);
        EXPECT_EQ(saveGrid(read), MaintenanceSave::Outcome::Written)
            << prompter.texts().join("\n").toStdString();
        EXPECT_EQ(stored("REMARKS").toString(), "grid");
        EXPECT_EQ(storedPlain(c.column), c.plain);
        // Neither save may have complained about the stored number, although it lies far outside 0
        // to 10.
        EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();

        // A number typed outside the bounds is refused by name.
        prompter.clear();
        // The bounds still hold for input: 11 is the first whole number past the upper one.
        EXPECT_NE(saveTyped(c.column == QString("N_BIG") ? big : money, "11"),
                  MaintenanceSave::Outcome::Written);
        EXPECT_TRUE(prompter.texts().join("\n").contains("must be between 0 and 10."))
            << prompter.texts().join("\n").toStdString();
        EXPECT_EQ(storedPlain(c.column), c.plain);
        // The next round expects an empty prompter after its own saves, so the refusal must not
        // carry over.
        prompter.clear();
    }
}

TEST_P(MaintenanceStoredNumbersTest, ADecimalColumnTakesWhatItsDeclarationHolds)
{
    const FieldDefinitionPtr any = add("N_ANY");
    const FieldDefinitionPtr whole = add("N_WHOLE");
    // Nineteen digits, yet below the 64-bit limit of 9223372036854775807, so SQLite can hold it
    // exactly as a whole number though not as a double.
    const QString digits19 = "1234567890123456789";
    const QString digits40 = "1234567890123456789012345678901234567891";
    // Without declared digits: PostgreSQL holds any number; SQLite holds
    // what its 64-bit whole numbers and doubles hold, and refuses by name
    // what they do not.
    EXPECT_EQ(saveTyped(any, digits19), MaintenanceSave::Outcome::Written)
        << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(storedPlain("N_ANY"), digits19);
    prompter.clear();
    const MaintenanceSave::Outcome wide = saveTyped(any, digits40);
    if (pg) {
        EXPECT_EQ(wide, MaintenanceSave::Outcome::Written) << prompter.texts().join("\n").toStdString();
        EXPECT_EQ(storedPlain("N_ANY"), digits40);
    } else {
        EXPECT_NE(wide, MaintenanceSave::Outcome::Written);
        EXPECT_TRUE(prompter.texts().join("\n").startsWith("Field N_ANY keeps 15 significant digits"))
            << prompter.texts().join("\n").toStdString();
        // The refused save left the number from the save before it.
        EXPECT_EQ(storedPlain("N_ANY"), digits19);
    }
    prompter.clear();
    // 0.125 is 2^-3, which a double holds exactly, so the same digits are expected from both
    // engines.
    EXPECT_EQ(saveTyped(any, "0.125"), MaintenanceSave::Outcome::Written)
        << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(storedPlain("N_ANY"), "0.125");

    // Declared with no decimals: 1.5 is refused by name, never rounded.
    prompter.clear();
    // SQLite would accept 1.5 in this column, so there the refusal has to come from the
    // maintenance code.
    EXPECT_NE(saveTyped(whole, "1.5"), MaintenanceSave::Outcome::Written);
    EXPECT_EQ(prompter.texts().join("\n"), "Field N_WHOLE must be a whole number.");
    EXPECT_EQ(storedPlain("N_WHOLE"), "<null>");
    prompter.clear();
    // Eighteen digits, the full width that NUMERIC(18,0) declares.
    EXPECT_EQ(saveTyped(whole, "123456789012345678"), MaintenanceSave::Outcome::Written)
        << prompter.texts().join("\n").toStdString();
}

// Seeded numbers of 12 to 15 digits, the point anywhere among them; among
// them the ones SQLite's own reading of a text does not take to the nearest
// double, found with an in-memory SQLite database, since about one in
// several thousand is.
QStringList realsToType()
{
    // These three are tried on every run, whatever the search below finds.
    QStringList typed{"0.9690199699", "748658.455747", "388828034.998714"};
    QStringList ordinary;
    QSqlDatabase memory = QSqlDatabase::addDatabase("QSQLITE", "MarrowbyRealsScreen");
    memory.setDatabaseName(":memory:");
    EXPECT_TRUE(memory.open());
    {
        // The seed is fixed and the standard lays down this generator's sequence, so each run
        // tries the same numbers. The inner block ends the query before its connection is removed.
        std::mt19937_64 random(72);
        QSqlQuery q(memory);
        q.prepare("SELECT CAST(? AS REAL)");
        int awkward = 0;
        // Stops at twelve awkward numbers, or after 200000 tries if they are rarer than that.
        for (int i = 0; i < 200000 && awkward < 12; ++i) {
            const int digits = 12 + int(random() % 4);
            QString text;
            // The first digit is 1 to 9, so a leading zero cannot make the number shorter than its
            // count.
            for (int d = 0; d < digits; ++d)
                text += QChar(int('0' + (d == 0 ? 1 + random() % 9 : random() % 10)));
            // At most twelve digits before the point, for DECIMAL(18,6).
            const int point = qMax(digits - 6, int(random() % qMin(digits, 12)) + 1);
            // At most six digits follow the point. With 15 digits the point stands after the 9th
            // to the 12th; with 12 digits it stands after the 6th to the 12th.
            text.insert(point, QLatin1Char('.'));
            QString plain;
            DecimalText::Read(text, plain);
            q.addBindValue(plain);
            q.exec();
            q.next();
            // The comparison is exact: SQLite's cast of the text against Qt's conversion of the
            // same digits. A difference in the last bit makes the number awkward.
            if (q.value(0).toDouble() != plain.toDouble()) {
                typed << plain;
                ++awkward;
            } else if (ordinary.size() < 12) {
                ordinary << plain;
            }
        }
    }
    // Qt warns that a connection is still in use if a handle to it remains when its name is
    // removed, so this one is dropped first.
    memory = QSqlDatabase();
    QSqlDatabase::removeDatabase("MarrowbyRealsScreen");
    return typed + ordinary;
}

TEST_P(MaintenanceStoredNumbersTest, AColumnOfRealsGetsTheNearestDoubleOfTheDigitsTypedAndShowsThem)
{
    const QStringList typed = realsToType();
    // Three fixed numbers and twelve ordinary ones make 15, so more than 20 means that the search
    // found at least six awkward ones. Without them the test would prove little.
    ASSERT_GT(typed.size(), 20);
    QStringList reals{"N_FLOAT", "N_DOUBLE", "N_DEC6"};
    // SQLite keeps REAL as a double; PostgreSQL's real is a float (below).
    if (!pg)
        reals << "N_REAL";
    for (const QString &column : reals) {
        const FieldDefinitionPtr f = add(column);
        for (const QString &plain : typed) {
            // This passes over 0.9690199699, which has ten decimals; the other numbers have six at
            // most.
            if (column == "N_DEC6" && DecimalText::DecimalPlaces(plain) > 6)
                continue;
            SCOPED_TRACE((column + " " + plain).toStdString());
            prompter.clear();
            ASSERT_EQ(saveTyped(f, plain), MaintenanceSave::Outcome::Written)
                << prompter.texts().join("\n").toStdString();
            // PostgreSQL keeps a DECIMAL digit by digit, so the digits themselves are compared and
            // not the nearest double.
            if (pg && column == "N_DEC6") {
                EXPECT_EQ(storedPlain(column), plain);
                continue;
            }
            // No tolerance is allowed, since a neighbouring double is the very error looked for.
            EXPECT_EQ(stored(column).toString().toDouble(), plain.toDouble())
                << stored(column).toString().toStdString();
            // Shown again with the digits typed.
            NumberInput shown;
            // The value comes from the parcel reader and not from stored(), so this covers the
            // path the views use.
            shown.SetValue(ParcelRowReader::Read(state, id).values.Value(0, column));
            EXPECT_EQ(shown.text(), plain);
        }
    }
}

TEST_P(MaintenanceStoredNumbersTest, AFloatColumnShowsTheWholeNumberItHoldsAndASaveKeepsIt)
{
    if (!pg)
        GTEST_SKIP() << "SQLite keeps a REAL as a double";
    const FieldDefinitionPtr real = add("N_REAL");
    build();
    // A float's shortest digits are not enough for whole numbers: 123456792 is held exactly, but
    // its short form 1.2345679e+08 would read as 123456790. 0.1 is the opposite case, not held
    // exactly yet shown as typed, and 3.4028235e38 is the largest float.
    for (const QString plain : {"-2147483648", "123456792", "0.1", "16777216", "3.4028235e38"}) {
        SCOPED_TRACE(plain.toStdString());
        QString expected;
        // Brings the typed form, such as the one with an exponent, to the plain form the input is
        // expected to show.
        DecimalText::Read(plain, expected);
        prompter.clear();
        ASSERT_EQ(saveTyped(real, plain), MaintenanceSave::Outcome::Written)
            << prompter.texts().join("\n").toStdString();
        ParcelRead read = bindControls();
        EXPECT_EQ(state.sqlDialect->VariantToText(read.values.Value(0, "N_REAL")), expected);
        auto *input = qobject_cast<NumberInput *>(controls->EditorOf("N_REAL"));
        ASSERT_TRUE(input);
        EXPECT_EQ(input->text(), expected);
        // Taken from the database as its own text, which may be spelled differently from the
        // expected digits, and compared only with itself after the save.
        const QString before = stored("N_REAL").toString();
        // Keys that cancel out and a save of the remarks write nothing else.
        keysThatCancelOut(*input);
        typeRemarks("float " + plain);
        EXPECT_EQ(saveControls(read), MaintenanceSave::Outcome::Written)
            << prompter.texts().join("\n").toStdString();
        EXPECT_EQ(stored("N_REAL").toString(), before);
        EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    }
}

TEST_P(MaintenanceStoredNumbersTest, ARefusalQuotesALongNumberCutShort)
{
    const FieldDefinitionPtr f = add("N_DOUBLE");
    // The input has 10002 characters, so a message quoting all of it would be unreadable.
    const QString typed = "0." + QString(10000, '7');
    EXPECT_NE(saveTyped(f, typed), MaintenanceSave::Outcome::Written);
    ASSERT_EQ(prompter.texts().size(), 1);
    // The limit covers the whole message, while the check below asks that at least 18 of the
    // decimals are still quoted, enough to recognise the number.
    EXPECT_LT(prompter.texts().first().size(), 200) << prompter.texts().first().left(300).toStdString();
    EXPECT_TRUE(prompter.texts().first().contains("0.777777777777777777"))
        << prompter.texts().first().toStdString();
}

std::string storedNumbersBackendName(const ::testing::TestParamInfo<NumbersBackend> &info)
{
    // Indexed by the enumerator's value, so the order must match NumbersBackend. GoogleTest
    // accepts letters, digits and underscores in these names.
    const char *names[] = {"SQLite", "PostgreSQL", "OdbcSqlite", "OdbcPostgreSQL"};
    return names[int(info.param)];
}

// A new backend needs its value here, its name in the array above and its case in SetUp.
INSTANTIATE_TEST_SUITE_P(Databases, MaintenanceStoredNumbersTest,
                         ::testing::Values(NumbersBackend::SQLite, NumbersBackend::PostgreSQL,
                                           NumbersBackend::OdbcSqlite, NumbersBackend::OdbcPostgreSQL),
                         storedNumbersBackendName);

} // namespace
