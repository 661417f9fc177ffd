// Changing the type of the selected parcels on the sample project: units get
// the common area of the task that made them, the other types clear the
// parent columns, all rows of one call share one modification date (never
// empty), and a failing statement leaves nothing written.

#include "SampleStateFixture.h"
#include "parcels/ParcelTypeChange.h"
#include "parcels/CardGrid.h"
#include "parcels/MapSelection.h"
#include "NullWindowPorts.h"
#include "parcels/CardServices.h"
#include "parcels/CardTree.h"
#include "parcels/ParcelGridModel.h"
#include "base/state/RegisterWrites.h"
#include "base/ui/frmMenus.h"

#include "platform/fields/FieldDefinition.h"
#include "platform/fields/FieldDefinitions.h"

#include <QAction>
#include <QDateTime>
#include <QTableView>
#include <QTreeWidgetItem>

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Changes parcel types in the sample database and checks the stored rows, the remaining selection,
// the refreshes and the announced writes. Tests build rows with row(), pass them through change()
// to ChangeParcelType and read the parcels back with read(). A row keeps the type it had when it
// was built, so the moment of building it matters wherever the database changes afterwards. The
// refreshes counter and the heard list add up over a whole test, including its preparing changes.
// One test makes the change through a real CardGrid, and the last one checks the menu items that
// ask for a type.
class ParcelTypeChangeTest : public SampleStateFixture {
protected:
    void SetUp() override
    {
        SampleStateFixture::SetUp();
        // A skip or fatal failure in the base SetUp leaves only that function, so it has to be
        // checked here before state is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The connection names no receiver object, so it lasts as long as registerWrites does and
        // keeps writing into this fixture.
        QObject::connect(state.registerWrites.get(), &RegisterWrites::Written,
                         [this](const RegisterWrite &write) { heard << write; });
    }
    // A set makes the comparison with the announced parcels independent of their order.
    QSet<long> ids(const QStringList &pins) const
    {
        QSet<long> set;
        for (const QString &pin : pins)
            set.insert(idOf(pin).toLong());
        return set;
    }
    struct Parcel {
        QString type, parentId, parentPin, modDate;
    };
    // NULL and empty text both come back as "", so a test expecting "" accepts either. A missing
    // parcel fails the expectation but the test goes on, with four empty strings.
    Parcel read(const QString &pin)
    {
        QSqlQuery q(sample->Database());
        q.prepare("SELECT \"PARCELTYPE\", \"PARENTID\", \"PARENTPIN\", \"MODDATE\" FROM \"PARCELS\" WHERE "
                  "\"PIN\" = ?");
        q.addBindValue(pin);
        EXPECT_TRUE(q.exec() && q.next()) << pin.toStdString();
        return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    }
    // Takes the parcel's type from the database at the time of the call; that is the type a later
    // change compares with the stored one.
    ParcelTypeChange::SelectedRow row(const QString &pin) { return {idOf(pin), read(pin).type, pin}; }
    // ASSERT_TRUE leaves only this helper when the statement fails; the calling test carries on.
    void exec(const QString &sql)
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << " " << q.lastError().text().toStdString();
    }
    // The list is passed on by reference, because the call takes out the rows that already have
    // the new type.
    void change(long newType, QList<ParcelTypeChange::SelectedRow> &rows)
    {
        ParcelTypeChange::ChangeParcelType(state, newType, rows, [this] { ++refreshes; });
    }
    int refreshes = 0;
    // What the changes announced to the register's holders.
    QList<RegisterWrite> heard;
};

TEST_F(ParcelTypeChangeTest, StandardAndCommonTypesClearTheParentColumns)
{
    // The rows are built anew in each pass, so the second pass starts from type 3, which the first
    // one wrote.
    for (const long newType : {3L, 1L}) {
        QList<ParcelTypeChange::SelectedRow> rows{row("0104003010001"), row("0104003010002")};
        change(newType, rows);
        EXPECT_EQ(rows.size(), 2);
        for (const char *pin : {"0104003010001", "0104003010002"}) {
            const Parcel p = read(pin);
            EXPECT_EQ(p.type, QString::number(newType)) << pin;
            EXPECT_EQ(p.parentId, "") << pin;
            EXPECT_EQ(p.parentPin, "") << pin;
        }
        EXPECT_EQ(read("0104003010001").modDate, read("0104003010002").modDate) << "one date for the call";
        EXPECT_NE(read("0104003010001").modDate, "2023-08-15 13:00:00");
    }
    // There is one refresh per call, not per parcel: two calls with two parcels each give 2.
    EXPECT_EQ(refreshes, 2);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    // Each change is announced once it is committed: the parcels it wrote.
    ASSERT_EQ(heard.size(), 2);
    for (const RegisterWrite &write : heard) {
        EXPECT_EQ(write.parcels, ids({"0104003010001", "0104003010002"}));
        EXPECT_TRUE(write.tasks.isEmpty());
        EXPECT_EQ(write.command, "Change Parcel Type");
    }
}

TEST_F(ParcelTypeChangeTest, ATextModificationDateWithoutAFormatTakesTheFullDateAndTime)
{
    auto modDate = std::make_shared<FieldDefinition>();
    modDate->setColumnName("MODDATE");
    modDate->setDataKind(FieldDefinition::Text);
    // The field list is replaced by one that holds just MODDATE, as text and with no format set.
    state.parcelFields = std::make_shared<FieldDefinitions>();
    state.parcelFields->Add(modDate);
    QList<ParcelTypeChange::SelectedRow> rows{row("0104003010001")};
    // The day is read before the change and again after it, so a run that passes midnight still
    // succeeds. A stamp in another layout parses to an invalid date and matches neither day.
    const QDate day = QDate::currentDate();
    change(1, rows);
    const QString stamped = read("0104003010001").modDate;
    const QDate stampedDay = QDateTime::fromString(stamped, "yyyy-MM-dd HH:mm:ss").date();
    EXPECT_TRUE(stampedDay == day || stampedDay == QDate::currentDate()) << stamped.toStdString();
}

// Another clerk made one selected parcel a unit and deleted another after
// the grid read them: only the parcel still of the type read is changed, and
// the clerk is told which were passed over.
TEST_F(ParcelTypeChangeTest, ParcelsWhoseTypeChangedOrThatAreGoneMeanwhileArePassedOver)
{
    QList<ParcelTypeChange::SelectedRow> standard{row("0104003010008"), row("0104003010009")};
    change(3, standard);
    // These rows must be read before the two statements below, so that they hold types the
    // database no longer has.
    QList<ParcelTypeChange::SelectedRow> rows{row("0104003010008"), row("0104003010009"),
                                              row("0104001005000")};
    exec("UPDATE \"PARCELS\" SET \"PARCELTYPE\"=2, \"PARENTPIN\"='0104003010000' WHERE "
         "\"PIN\"='0104003010008'");
    exec("DELETE FROM \"PARCELS\" WHERE \"PIN\"='0104001005000'");
    // The preparing change was announced too and must not count below.
    heard.clear();
    prompter.clear();
    // Parcel 0104003010008 was read as type 3 but is now 2, and 0104001005000 has no row any more,
    // so both are passed over. 0104003010009 still has type 3 and becomes 1. The message lists the
    // passed-over parcels in the order of the selection.
    change(1, rows);
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message),
              QStringList{"These parcels changed since they were read and were left as they are:\r\n"
                          "0104003010008 (type changed meanwhile)\r\n0104001005000 (gone)"})
        << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(read("0104003010008").type, "2");
    EXPECT_EQ(read("0104003010008").parentPin, "0104003010000") << "the other clerk's unit stays";
    EXPECT_EQ(read("0104003010009").type, "1");
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard[0].parcels, ids({"0104003010009"})) << "only the parcel written is announced";
}

TEST_F(ParcelTypeChangeTest, UnitsTakeTheCommonAreaOfTheTaskThatMadeThem)
{
    QList<ParcelTypeChange::SelectedRow> standard{row("0104003010008")};
    // Changing to type 3 empties the parent columns, so the parent found later cannot be a
    // leftover in the parcel's own row.
    change(3, standard);
    ASSERT_EQ(read("0104003010008").type, "3");

    QList<ParcelTypeChange::SelectedRow> rows{row("0104003010008"), row("0104001001000")};
    change(2, rows);
    const Parcel unit = read("0104003010008");
    EXPECT_EQ(unit.type, "2");
    // The parent is stored twice, as ID and as PIN, and both must name the same common area.
    EXPECT_EQ(unit.parentId, idOf("0104003010000"));
    EXPECT_EQ(unit.parentPin, "0104003010000");
    const Parcel never = read("0104001001000");
    EXPECT_EQ(never.type, "3") << "a parcel never made by a task with a common area stays as it is";
    EXPECT_EQ(never.parentId, "");
    EXPECT_EQ(rows.size(), 2) << "and stays selected";
    EXPECT_EQ(refreshes, 2);
    ASSERT_EQ(heard.size(), 2);
    EXPECT_EQ(heard[1].parcels, ids({"0104003010008"})) << "the parcel left alone was not written";
}

TEST_F(ParcelTypeChangeTest, RowsAlreadyOfTheTypeLeaveTheSelection)
{
    QList<ParcelTypeChange::SelectedRow> rows{row("0104003010001"), row("0104001001000"),
                                              row("0104003010002")};
    // The two units already have type 2 and leave the list. The third parcel stays in it although
    // it has no common area to take.
    change(2, rows);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].parcelId, idOf("0104001001000"));

    QList<ParcelTypeChange::SelectedRow> units{row("0104003010001"), row("0104003010002")};
    const QString before = read("0104003010001").modDate;
    change(2, units);
    EXPECT_TRUE(units.isEmpty());
    EXPECT_EQ(read("0104003010001").modDate, before) << "nothing written";
    // The single refresh comes from the first call, where one row was left.
    EXPECT_EQ(refreshes, 1) << "and no refresh when no row was left";
}

TEST_F(ParcelTypeChangeTest, AFailingStatementWritesNothingAndNamesTheStatement)
{
    // The column name from state goes into the UPDATE, so an unknown one makes the database refuse
    // the statement.
    state.colParentPin = "NOSUCHCOLUMN";
    QList<ParcelTypeChange::SelectedRow> rows{row("0104003010001")};
    change(3, rows);
    EXPECT_EQ(read("0104003010001").type, "2");
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(heard.isEmpty()) << "a rolled-back change is not announced";
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("frmStart.ChangeParcelType")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("Last Query: UPDATE")) << errors[0].toStdString();
}

TEST_F(ParcelTypeChangeTest, AUnitStatementThatFailsTakesTheEarlierOnesBackWithIt)
{
    QList<ParcelTypeChange::SelectedRow> standard{row("0104003010008"), row("0104003010009")};
    change(3, standard);
    ASSERT_EQ(read("0104003010008").type, "3");
    ASSERT_EQ(read("0104003010009").type, "3");
    // The second unit's statement fails after the first has run.
    QSqlQuery q(sample->Database());
    // The trigger refuses a type change on the second parcel alone, so the first unit's UPDATE
    // gets through. It is created after the preparing change, which it could otherwise refuse as
    // well.
    ASSERT_TRUE(q.exec(
        "CREATE TRIGGER refuse BEFORE UPDATE ON \"PARCELS\" WHEN NEW.\"ID\" = " + idOf("0104003010009") +
        " AND NEW.\"PARCELTYPE\" <> OLD.\"PARCELTYPE\" BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    QList<ParcelTypeChange::SelectedRow> units{row("0104003010008"), row("0104003010009")};
    change(2, units);
    // The first unit was already updated when the second failed; finding type 3 and no parent
    // shows that both share one transaction.
    EXPECT_EQ(read("0104003010008").type, "3");
    EXPECT_EQ(read("0104003010008").parentId, "");
    EXPECT_EQ(refreshes, 1) << "only the first change refreshed";
    EXPECT_EQ(heard.size(), 1) << "and only it was announced";
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("refused")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("WHERE \"ID\"=" + idOf("0104003010009"))) << errors[0].toStdString();
}

TEST_F(ParcelTypeChangeTest, AnIdThatIsNoNumberNeverReachesTheStatement)
{
    // The type is given as 2 so that the row is not dropped as already changed and its ID really
    // gets looked at.
    QList<ParcelTypeChange::SelectedRow> rows{{idOf("0104003010001") + ") OR (1=1", "2"}};
    change(3, rows);
    // This parcel is not in the selection. It would have become type 3 if the ID text had widened
    // the condition to every row.
    EXPECT_EQ(read("0104003010002").type, "2");
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).size(), 1);
}

TEST_F(ParcelTypeChangeTest, OnTheGridRowsOfTheChosenTypeLeaveItsSelection)
{
    QTableView dgCards;
    NullCardServices services;
    CardGrid grid(state, dgCards, services, MapSelection::None());
    QTreeWidgetItem block;
    block.setData(0, CardTree::KeyRole, "C0104003");
    // The grid loads its rows from the key of this folder item, which belongs to no tree widget.
    grid.OpenTreeViewFolder(&block, QString(), -1);
    ASSERT_GT(grid.Model().rowCount(), 0) << prompter.texts().join("\n").toStdString();
    auto id = [this](const char *pin) { return idOf(pin).toLong(); };

    // Two units and one standard parcel: after the change to type 2 only the standard one stays
    // selected.
    grid.SelectParcels({id("0104003010001"), id("0104003001000"), id("0104003010002")});
    ParcelTypeChange::ChangeParcelType(state, 2, grid, [this] { ++refreshes; });
    EXPECT_EQ(grid.SelectedParcelIds(), QList<long>({id("0104003001000")}));
    EXPECT_EQ(read("0104003001000").type, "3") << "no task made it a unit";
    EXPECT_EQ(refreshes, 1);

    grid.SelectParcels({id("0104003010001"), id("0104003010002")});
    ParcelTypeChange::ChangeParcelType(state, 2, grid, [this] { ++refreshes; });
    EXPECT_TRUE(grid.SelectedParcelIds().isEmpty());
    EXPECT_EQ(refreshes, 1) << "nothing left to change";

    // The call before emptied the selection, so the units are selected again. This time their type
    // differs from the new one, and they stay selected after being changed.
    grid.SelectParcels({id("0104003010001"), id("0104003010002")});
    ParcelTypeChange::ChangeParcelType(state, 3, grid, [this] { ++refreshes; });
    EXPECT_EQ(grid.SelectedParcelIds().size(), 2);
    EXPECT_EQ(read("0104003010001").type, "3");
    EXPECT_EQ(read("0104003010002").type, "3");
    EXPECT_EQ(refreshes, 2);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST(ParcelTypeMenu, EachItemAsksForItsTypeAndNothingElse)
{
    frmMenus menus;
    QList<long> asked;
    QObject::connect(&menus, &frmMenus::ChangeParcelType, [&asked](long newType) { asked << newType; });
    const struct {
        const char *item;
        long newType;
    } cases[] = {{"mnuCondoCommon", 1}, {"mnuCondoUnit", 2}, {"mnuStandardParcel", 3}};
    for (const auto &c : cases) {
        // Emptied for each item, so the comparison also fails if one click asks twice.
        asked.clear();
        menus.Item(c.item)->trigger();
        EXPECT_EQ(asked, QList<long>({c.newType})) << c.item;
    }
    asked.clear();
    // These items share the menus object but must not send a type change.
    for (const char *other : {"mnuCreateFolder", "mnuUnlinkParcel", "mnuGenealogyReport"})
        menus.Item(other)->trigger();
    EXPECT_TRUE(asked.isEmpty());
}

} // namespace
