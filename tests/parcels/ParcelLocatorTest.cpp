// Locating parcels on the sample project: the folders of the parcel's PIN are
// opened level by level and its row selected; map selections open their
// common folder or "Map Selection"; outside values never change the SQL.

#include "SampleStateTest.h"

#include "platform/db/SqlDialect.h"
#include "parcels/MapSelection.h"
#include "parcels/ParcelLocator.h"
#include "base/sql/ProjectSql.h"

#include <QSet>
#include <QSqlQuery>

namespace {

// A folder tree and grid over the sample's parcels: a folder key is a level
// letter and a PIN prefix (A 2, B 4, C 7 characters); opening a folder shows
// its parcels, "~mapselect" the remembered map selection.
class ParcelLocatorSample : public SampleStateTest {
protected:
    // Checks which folders the parcel locator opens, in what order, and which rows end up
    // selected, using a folder tree and grid simulated over the sample's parcels. Set-up reads the
    // parcels once in PIN order and stops early if the base set-up skipped or failed. The locator
    // acts through lambdas on the fixture's members: opening a folder refills `grid`, selecting
    // rows copies their IDs to `selection`, and `calls` keeps the order of events. That state
    // outlives a single locator, so tests that locate repeatedly clear what they compare.
    void SetUp() override
    {
        SampleStateTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QSqlQuery q(sample->Database());
        q.exec("SELECT \"ID\", \"PIN\" FROM " + table("PARCELS") + " ORDER BY \"PIN\"");
        while (q.next())
            parcels << qMakePair(q.value(0).toLongLong(), q.value(1).toString().trimmed());
    }

    // Letters other than A and B count as 7, so keys starting with "~" have to be dealt with
    // before this is asked.
    static int prefixLength(QChar letter) { return letter == 'A' ? 2 : letter == 'B' ? 4 : 7; }

    // Locators made here share the fixture's tree, grid and map selection, so the list a locator
    // remembers is what nodeClickSelected reads when "~mapselect" is opened.
    ParcelLocator locator()
    {
        ParcelLocator::View v;
        // Leaves `expanded` and `selection` as they are; a test that wants the folders opened
        // afresh clears `expanded` itself.
        v.resetTreeToRoot = [this] {
            selected = "~root";
            calls << "root";
            grid.clear();
        };
        v.nodeExists = [this](const QString &key) {
            if (key == "~root" || key == "~mapselect")
                return true;
            // A folder exists if a complete 13-digit PIN starts with its prefix. C0104001 has 1 +
            // 7 characters and exists through 0104001001000; the incomplete PIN 0104001 alone
            // would not create it.
            for (const auto &p : parcels)
                if (p.second.size() == 13 && key.size() == prefixLength(key[0]) + 1 &&
                    p.second.startsWith(key.mid(1)))
                    return true;
            return false;
        };
        // Children appear once a folder has been expanded, as in a tree filled on demand. A C
        // folder is the lowest level and has none.
        v.hasChildren = [this](const QString &key) { return expanded.contains(key) && !key.startsWith('C'); };
        v.isSelected = [this](const QString &key) { return selected == key; };
        v.isExpanded = [this](const QString &key) { return expanded.contains(key); };
        v.expand = [this](const QString &key) { expanded.insert(key); };
        v.select = [this](const QString &key) { selected = key; };
        v.nodeClickSelected = [this] {
            calls << "open " + selected;
            grid.clear();
            // A PIN list comes with quotes between its values but none at its ends, as in
            // 0104001001000','0216002003000, so it is split at the quotes and comma together. IDs
            // are split at the comma alone, and byPin decides which of the two counts.
            const QStringList mapPins = mapSelection.list.split("','");
            const QStringList mapIds = mapSelection.list.split(",");
            for (const auto &p : parcels) {
                const bool shown = selected == "~mapselect"
                                       ? (mapSelection.byPin ? mapPins.contains(p.second)
                                                             : mapIds.contains(QString::number(p.first)))
                                       : p.second.startsWith(selected.mid(1));
                // Parcels are visited in PIN order, so the grid's rows are in that order too,
                // whatever the order of the map's list.
                if (shown && !hidden.contains(p.first))
                    grid << p.first;
            }
        };
        v.ensureVisible = [](const QString &) {};
        v.gridRowCount = [this] { return int(grid.size()); };
        // Gives -1 for a parcel the grid does not show.
        v.rowOfParcel = [this](long id) { return int(grid.indexOf(id)); };
        v.clearGridSelection = [this] { selection.clear(); };
        // Adds to what is already selected, so earlier rows stay unless clearGridSelection ran
        // first.
        v.selectGridRows = [this](const QList<int> &rows) {
            for (int r : rows)
                selection << grid[r];
        };
        // Noted among the calls so that tests can see whether, and after what, the selection was
        // passed on.
        v.updateGridSelection = [this] { calls << "hub"; };
        return ParcelLocator(state, v, mapSelection);
    }

    QList<QPair<long, QString>> parcels;
    QList<long> grid, selection;
    QSet<long> hidden; // parcels a folder does not show
    MapSelection mapSelection;
    QSet<QString> expanded;
    QString selected;
    QStringList calls;
};

} // namespace

TEST_P(ParcelLocatorSample, OpensThePinsFoldersAndSelectsTheParcelByPinOrId)
{
    const long id = sample->ParcelId("0104001002000");
    for (const auto &[value, byPin] :
         {std::pair{QString("0104001002000"), true}, {QString::number(id), false}}) {
        calls.clear();
        // A folder still marked as expanded could be left unopened in the second round, and the
        // list of calls would differ.
        expanded.clear();
        locator().ParcelSelectSingleRow(value, byPin);
        // The PIN 0104001002000 is cut to 2, 4 and 7 characters, which gives A01, B0104 and
        // C0104001 in turn.
        EXPECT_EQ(calls, (QStringList{"root", "open A01", "open B0104", "open C0104001", "hub"}));
        EXPECT_EQ(selection, QList<long>{id});
    }
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_P(ParcelLocatorSample, BlankOrListedValuesDoNothingAndUnknownOnesAreTold)
{
    locator().ParcelSelectSingleRow("  ", true);
    // A list is not a single parcel, so it ends before the tree is even reset, just as a blank
    // does.
    locator().ParcelSelectSingleRow("0104001002000,0104001001000", true);
    EXPECT_TRUE(calls.isEmpty());

    locator().ParcelSelectSingleRow("0199999999000", true);
    EXPECT_EQ(calls, QStringList{"root"});
    EXPECT_EQ(prompter.texts(),
              QStringList{"The selected parcel cannot be found in Marrowby Administrator."});

    prompter.clear();
    calls.clear();
    // Put into the SQL as it stands, this text would match every parcel; it has to end in an error
    // report with nothing selected.
    locator().ParcelSelectSingleRow("1 OR 1=1", false);
    EXPECT_EQ(calls, QStringList{"root"});
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].kind, ScriptedPrompter::Kind::ErrorReport);
    EXPECT_TRUE(selection.isEmpty());
}

TEST_P(ParcelLocatorSample, AParcelTheFolderDoesNotShowIsNotReplacedByAnother)
{
    const long id = sample->ParcelId("0104001002000");
    hidden.insert(id);
    locator().ParcelSelectSingleRow("0104001002000", true);
    EXPECT_TRUE(selection.isEmpty());
    // The selection is still passed on although it is empty, unlike in the cases that end with an
    // error report.
    EXPECT_EQ(calls.last(), "hub");
    EXPECT_EQ(prompter.texts(),
              QStringList{"The parcel 0104001002000 is not among the parcels of its folder."});
}

TEST_P(ParcelLocatorSample, MapSelectionsOpenTheirCommonFolderOrMapSelection)
{
    const long a = sample->ParcelId("0104001001000"), b = sample->ParcelId("0104001002000"),
               c = sample->ParcelId("0216002003000");
    // The IDs are given as b, a. Both PINs begin with 0104001, so their common folder is the
    // block, and the selection follows the grid's order a, b while the remembered list stays as
    // given.
    locator().ParcelsSelectedFromMap(QString("%1,%2").arg(b).arg(a), false);
    EXPECT_EQ(calls, (QStringList{"root", "open A01", "open B0104", "open C0104001", "hub"}));
    EXPECT_EQ(selection, (QList<long>{a, b})); // in PIN order; the last is current
    EXPECT_EQ(mapSelection.list, QString("%1,%2").arg(b).arg(a));

    calls.clear();
    expanded.clear();
    // One PIN begins with 01 and the other with 02, so no folder holds both and the map selection
    // is opened instead.
    locator().ParcelsSelectedFromMap("0104001001000','0216002003000", true);
    EXPECT_EQ(calls, (QStringList{"root", "open ~mapselect", "hub"}));
    EXPECT_EQ(selection, (QList<long>{a, c}));
    EXPECT_TRUE(mapSelection.byPin);

    calls.clear();
    // When nothing in the list is known, the remembered list and the old selection are both
    // emptied, without a message.
    locator().ParcelsSelectedFromMap("0199999999000", true);
    EXPECT_EQ(mapSelection.list, "");
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_P(ParcelLocatorSample, AMapSelectionLargerThanOneStatementIsReadInBatches)
{
    // 40,000 values: more than one statement may bind on either database.
    // The register's parcels sit in different batches, and one is named twice.
    const long a = sample->ParcelId("0104001001000"), b = sample->ParcelId("0104001002000"),
               c = sample->ParcelId("0216002003000");
    QStringList ids, pins;
    // Filler values meant to match no parcel: IDs from 900000000 upwards and 13-character PINs
    // beginning with 9.
    for (int i = 0; i < 40000; ++i) {
        ids << QString::number(900000000 + i);
        pins << QString("9%1").arg(i, 12, 10, QChar('0'));
    }
    // With 1000 values to a statement, positions 10, 1500, 25000 and 39999 fall into the 1st, 2nd,
    // 26th and 40th. The parcel named twice sits in the first and the last, so duplicates have to
    // be dropped across batches.
    ids[10] = ids[39999] = QString::number(c);
    ids[1500] = QString::number(b);
    ids[25000] = QString::number(a);
    pins[10] = pins[39999] = "0216002003000";
    pins[1500] = "0104001002000";
    pins[25000] = "0104001001000";
    int statements = 0;
    ProjectSql::SetStatementHook([&](const QString &) { ++statements; });
    for (const auto &[list, byPin] : {std::pair{ids.join(","), false}, std::pair{pins.join("','"), true}}) {
        statements = 0;
        calls.clear();
        expanded.clear();
        locator().ParcelsSelectedFromMap(list, byPin);
        // 40,000 values in 40 statements, and none besides them, for IDs and PINs alike.
        EXPECT_EQ(statements, 40);
        EXPECT_EQ(calls, (QStringList{"root", "open ~mapselect", "hub"}));
        EXPECT_EQ(selection, (QList<long>{a, b, c})); // in PIN order, each once
    }
    // The hook refers to the local counter, so it must be gone before the test returns.
    ProjectSql::SetStatementHook(nullptr);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").left(2000).toStdString();
}

TEST_P(ParcelLocatorSample, AMapListThatIsNotIdsIsRefusedBeforeAnyStatement)
{
    locator().ParcelsSelectedFromMap("1) OR (1=1", false);
    // Reported and ended: the selection hub does not run.
    EXPECT_EQ(calls, (QStringList{"root"}));
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_EQ(mapSelection.list, "");
    ASSERT_EQ(prompter.shown().size(), 1);
    // No statement in the report shows that the list was refused before the database was asked.
    EXPECT_FALSE(prompter.shown()[0].text.contains("Last Query"));
}

TEST_P(ParcelLocatorSample, AMapSelectionThatFailsInTheDatabaseEndsAfterItsReport)
{
    // The list itself is valid here, so the failure comes from the statement, and the report
    // quotes it, unlike for a malformed list.
    state.tblParcels = "NoSuchTable";
    locator().ParcelsSelectedFromMap(QString::number(sample->ParcelId("0104001001000")), false);
    EXPECT_EQ(calls, (QStringList{"root"}));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.shown()[0].text.contains("frmStart.ParcelsSelectedFromMap"));
    EXPECT_TRUE(prompter.shown()[0].text.contains("Last Query"));
}

TEST_P(ParcelLocatorSample, OpeningAFolderLeavesAnOpenOneAsItIsAndReportsAMissingOne)
{
    // Set by hand, so the first two calls find their folders open already and must not click them
    // again.
    expanded = {"A01", "C0104001"};
    selected = "C0104001";
    auto l = locator();
    EXPECT_TRUE(l.SelectTreeViewNode("A01"));      // expanded with children
    EXPECT_TRUE(l.SelectTreeViewNode("C0104001")); // childless, selected and expanded
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(selected, "C0104001");

    // This folder exists but is neither selected nor expanded, so it is opened with a single
    // click.
    EXPECT_TRUE(l.SelectTreeViewNode("C0104002"));
    EXPECT_EQ(calls, QStringList{"open C0104002"});

    // No complete PIN begins with 0199999, so the folder does not exist and the call returns false
    // after its report.
    EXPECT_FALSE(l.SelectTreeViewNode("C0199999"));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.shown()[0].text.contains("Function, frmStart.SelectTreeViewNode"));
}

TEST_P(ParcelLocatorSample, AnUnnumberedParcelOpensItsFoldersButSelectsNothingElse)
{
    // "0104001" does not fit the format: its block folder opens, but the
    // grid (complete numbers only) does not show it.
    const long id = sample->ParcelId("0104001");
    // Makes sure the sample really has this parcel; otherwise the test would be about an unknown
    // ID.
    ASSERT_GT(id, 0);
    hidden.insert(id);
    locator().ParcelSelectSingleRow(QString::number(id), false);
    // The 7-character PIN is exactly the prefix of its block folder, which exists through the
    // complete PINs in that block.
    EXPECT_EQ(calls, (QStringList{"root", "open A01", "open B0104", "open C0104001", "hub"}));
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_EQ(prompter.texts(), QStringList{"The parcel 0104001 is not among the parcels of its folder."});
}

INSTANTIATE_TEST_SUITE_P(Backends, ParcelLocatorSample,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL));
