// The parcel folder tree over the sample project: folders by PIN segment,
// their pictures, lazy loading, the open folder and the tree's pop-up menu.
#include "HangGuard.h"
#include "CardFixture.h"
#include "parcels/CardFolderKey.h"
#include "parcels/CardGrid.h"
#include "platform/db/TransactionGuard.h"

#include <QScrollBar>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Each test runs once per database backend named at the end, so SQL written here must be valid in
// both SQLite and PostgreSQL; column names are quoted for that reason. Expected counts are mostly
// read from the sample with a query rather than written as numbers, so they follow the data.
class CardTreeTest : public CardBackendTest {
protected:
    void SetUp() override
    {
        CardBackendTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so this one
        // would run on; it has to look for itself before it touches the fixture.
        if (IsSkipped() || HasFatalFailure())
            return;
        f->tree->InitCardTree();
    }
    // Looks the root up by key at every call, so that no test holds its pointer across a rebuild
    // of the tree.
    QTreeWidgetItem *root() const { return f->tree->Node(CardFolderKey::Root); }
};

TEST_P(CardTreeTest, RootOpensWithTheFirstLevelThenUnknownAndMapSelection)
{
    QTreeWidgetItem *r = root();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->text(0), "Sample County");
    EXPECT_EQ(CardTree::ImageOf(r), "world");
    EXPECT_TRUE(r->isExpanded());
    // The lists are compared whole, so the order counts too: PIN folders first, then the two fixed
    // ones.
    EXPECT_EQ(CardFixture::Children(r),
              QStringList({"Township 01", "Township 02", "Unknown", "Map Selection"}));
    // A key is a level letter followed by the PIN prefix: "A01" is township 01, "B0104" section 04
    // in it and "C0104001" block 001 in that section.
    EXPECT_EQ(CardTree::KeyOf(r->child(0)), "A01");
    EXPECT_EQ(f->tree->OpenFolderNode(), r);
    // The root lists no parcels; it counts every parcel with a PIN, the count
    // following the folders.
    EXPECT_EQ(f->Rows(), 0);
    QSqlQuery q(f->sample->Database());
    ASSERT_TRUE(q.exec("SELECT COUNT(\"PIN\") FROM " + f->Table()) && q.next());
    // The number reaches the panel through the event loop, which this wait keeps running; reading
    // the panel before it would find the name alone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f->grid->CountPending(); }, HangGuardMs));
    EXPECT_EQ(f->sbrMain->PanelText(1), "Sample County, " + q.value(0).toString());
    EXPECT_EQ(f->sbrMain->PanelPicture(1), "world");
    // The one InitCardTree in SetUp must open the root once; a 2 here would mean that building the
    // tree opens it twice.
    EXPECT_EQ(f->services.hubRuns, 1);
    EXPECT_EQ(f->services.taskViewerRuns, 1);
}

// The root's late count: shown when it comes, never over a folder opened
// meanwhile; made at once where this connection holds work the count's own
// connection cannot see.
TEST_P(CardTreeTest, TheRootsCountComesLateButNeverOverAnotherFolder)
{
    QSqlQuery q(f->sample->Database());
    ASSERT_TRUE(q.exec("SELECT COUNT(\"PIN\") FROM " + f->Table()) && q.next());
    const int pins = q.value(0).toInt();
    const QString all = "Sample County, " + QString::number(pins);
    // Brings the pending count to its end at once, so the panel can be read without a turn of the
    // event loop.
    f->grid->FinishCount();
    EXPECT_EQ(f->sbrMain->PanelText(1), all);

    f->tree->InitCardTree();
    EXPECT_EQ(f->sbrMain->PanelText(1), "Sample County");
    // Opens another folder while the root's count is still pending; from here on the panel belongs
    // to the township.
    f->tree->trvCard_NodeClick(f->tree->Node("A01"));
    const QString township = f->sbrMain->PanelText(1);
    EXPECT_TRUE(township.startsWith("Township 01, ")) << qPrintable(township);
    f->grid->FinishCount();
    // Gives a result that is still queued time to arrive and overwrite the panel, which the next
    // line would then notice.
    QTest::qWait(50);
    EXPECT_EQ(f->sbrMain->PanelText(1), township);

    {
        // While the guard lives, the insert is uncommitted. A count on a second connection would
        // give the old total, so pins + 1 together with no pending count, before any event has
        // run, shows that this connection did the counting.
        TransactionGuard guard(f->state.adoConnection, f->state.databaseType);
        ASSERT_TRUE(
            q.exec("INSERT INTO " + f->Table() + " (\"PIN\", \"ACTIVE\") VALUES ('0101001999000', 'Y')"));
        f->tree->InitCardTree();
        EXPECT_FALSE(f->grid->CountPending());
        EXPECT_EQ(f->sbrMain->PanelText(1), "Sample County, " + QString::number(pins + 1));
    }
    // The fixture's grid goes while this count runs: it waits for it.
    f->tree->InitCardTree();
}

// The root's count begins when the window is back in its event loop: what
// the rest of a start (or command) does before then is in it, and a folder
// opened before then leaves it unstarted.
TEST_P(CardTreeTest, TheRootsCountBeginsWhenTheWindowIsBackInItsLoop)
{
    f->grid->FinishCount();
    QSqlQuery q(f->sample->Database());
    ASSERT_TRUE(q.exec("SELECT COUNT(\"PIN\") FROM " + f->Table()) && q.next());
    const int pins = q.value(0).toInt();

    f->tree->InitCardTree();
    EXPECT_TRUE(f->grid->CountPending());
    // The rest of the start, which takes its time and adds a parcel.
    QThread::msleep(100);
    // The sleep above runs no events. A count begun inside InitCardTree would have had 100 ms to
    // read the old total, so getting pins + 1 shows that it starts only in the wait below.
    ASSERT_TRUE(q.exec("INSERT INTO " + f->Table() + " (\"PIN\", \"ACTIVE\") VALUES ('0101001999000', 'Y')"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f->grid->CountPending(); }, HangGuardMs));
    EXPECT_EQ(f->sbrMain->PanelText(1), "Sample County, " + QString::number(pins + 1));

    f->tree->InitCardTree();
    f->tree->trvCard_NodeClick(f->tree->Node("A01"));
    EXPECT_FALSE(f->grid->CountPending()) << "the root's count was never begun";
    const QString township = f->sbrMain->PanelText(1);
    QTest::qWait(50);
    EXPECT_EQ(f->sbrMain->PanelText(1), township);
}

TEST_P(CardTreeTest, FoldersOpenLevelByLevelAndTheDeepestListsItsParcels)
{
    QTreeWidgetItem *section = f->Open({"A01", "B0104"});
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->text(0), "Section 04");
    // An upper folder lists nothing and counts the complete PINs under it.
    EXPECT_EQ(f->Rows(), 0);
    EXPECT_TRUE(f->sbrMain->PanelText(1).startsWith("Section 04, "));
    // Must stop the test when there are no children, because child(0) is then null and the next
    // check would dereference it.
    ASSERT_GT(section->childCount(), 0);
    EXPECT_EQ(section->child(0)->text(0), "Block 001");

    QTreeWidgetItem *block = f->Open({"A01", "B0104", "C0104001"});
    ASSERT_NE(block, nullptr);
    // Blocks are the deepest folder level: opening one fills the grid with parcels and adds
    // nothing to the tree.
    EXPECT_EQ(block->childCount(), 0);
    EXPECT_EQ(f->tree->OpenFolderNode(), block);
    EXPECT_TRUE(CardTree::ImageOf(block).startsWith("opened"));
    EXPECT_FALSE(CardTree::ImageOf(section).startsWith("opened"));
    const QStringList lots = f->Column("Parcel");
    // With no rows, the comparisons below would set empty lists against empty lists and pass
    // without testing anything.
    ASSERT_FALSE(lots.isEmpty());
    // Builds a list of "01" repeated once per row, so a single parcel from another township makes
    // the comparison fail.
    EXPECT_EQ(f->Column("Township"), QStringList(lots.size(), "01"));
    EXPECT_EQ(f->Column("Block"), QStringList(lots.size(), "001"));
    QStringList sorted = f->Column("PIN");
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(f->Column("PIN"), sorted) << "a block lists its parcels by PIN";
    EXPECT_EQ(f->sbrMain->PanelText(1), QStringLiteral("Block 001, %1").arg(lots.size()));
    EXPECT_EQ(f->sbrMain->PanelPicture(1), CardTree::ImageOf(block));
    // Opening a block also selects its first row, and that row alone.
    EXPECT_EQ(f->grid->SelectedParcelIds(), QList<long>({f->grid->Model().ParcelId(0)}));
}

TEST_P(CardTreeTest, AFolderPictureTellsWhatItsParcelsAre)
{
    const QString t = f->Table();
    const QString insert = "INSERT INTO " + t + " (\"PIN\", \"ACTIVE\", \"STATUS\") VALUES ";
    // Block 901: one active unlinked among retired; 902: linked and retired;
    // 903: only retired and parcels whose status is "H" or empty text.
    ASSERT_TRUE(f->Exec(insert + "('0104901001000', 'N', NULL), ('0104901002000', 'Y', NULL), "
                                 "('0104901003000', 'Y', 'L')"));
    ASSERT_TRUE(f->Exec(insert + "('0104902001000', 'Y', 'B'), ('0104902002000', 'N', 'L')"));
    ASSERT_TRUE(f->Exec(insert + "('0104903001000', 'N', NULL), ('0104903002000', 'Y', 'H'), "
                                 "('0104903003000', 'Y', ''), ('0104903004000', 'y', NULL)"));
    f->Open({"A01", "B0104"});
    // One active parcel with a NULL status is enough for "closed", whatever else the block holds.
    // Failing that, an active "L" or "B" gives "closedlinked", as in 902, where the retired "L"
    // plays no part. Block 903 has neither: "H" and empty text are not NULL, and the lower-case
    // "y" does not count as active, so it is "closedretired".
    EXPECT_EQ(CardTree::ImageOf(f->tree->Node("C0104901")), "closed");
    EXPECT_EQ(CardTree::ImageOf(f->tree->Node("C0104902")), "closedlinked");
    EXPECT_EQ(CardTree::ImageOf(f->tree->Node("C0104903")), "closedretired");
}

TEST_P(CardTreeTest, ExpandingAgainRereadsTheChildrenAndKeepsTheOpenFolder)
{
    f->Open({"A01", "B0104", "C0104001"});
    const int before = f->tree->Node("B0104")->childCount();
    ASSERT_TRUE(
        f->Exec("INSERT INTO " + f->Table() + " (\"PIN\", \"ACTIVE\") VALUES ('0104950001000', 'Y')"));
    ASSERT_TRUE(f->Exec("DELETE FROM " + f->Table() + " WHERE \"PIN\" LIKE '0104002%'"));
    // Read again while the open folder is inside (as locating a parcel does).
    QTreeWidgetItem *section = f->tree->Node("B0104");
    // Replaces the section's child items, so a pointer to a block taken earlier must not be used
    // afterwards. The section's own item stays.
    f->tree->CreateChildNodes(section);
    // One block came (950) and one went (002), so the number is unchanged; the next two checks
    // tell which.
    EXPECT_EQ(section->childCount(), before);
    EXPECT_NE(f->tree->Node("C0104950"), nullptr);
    EXPECT_EQ(f->tree->Node("C0104002"), nullptr);
    // The open folder was read afresh: it is the new node of its key.
    QTreeWidgetItem *open = f->tree->OpenFolderNode();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(CardTree::KeyOf(open), "C0104001");
    EXPECT_EQ(open, f->tree->Node("C0104001"));
    EXPECT_TRUE(CardTree::ImageOf(open).startsWith("opened"));
    // The selected folder too, so that a heading click sorts its parcels.
    EXPECT_EQ(f->tree->SelectedNode(), open);
    const int rows = f->Rows();
    f->grid->dgCards_HeadClick(0);
    EXPECT_EQ(f->Rows(), rows);
}

TEST_P(CardTreeTest, IncompleteOrNullPinsMakeNoFolderAndFillUnknown)
{
    // A complete PIN has 13 characters; these have none, 4 and 15. Two of them begin with 03, yet
    // no "Township 03" may appear.
    ASSERT_TRUE(f->Exec("INSERT INTO " + f->Table() +
                        " (\"PIN\", \"ACTIVE\") VALUES (NULL, 'Y'), "
                        "('0399', 'Y'), ('0399001001000XY', 'Y')"));
    f->tree->InitCardTree();
    EXPECT_EQ(CardFixture::Children(root()),
              QStringList({"Township 01", "Township 02", "Unknown", "Map Selection"}));
    f->Open({CardFolderKey::Unknown});
    QSqlQuery q(f->sample->Database());
    // NULL needs its own condition: LENGTH of NULL is NULL, and comparing that with 13 is not
    // true, so the row would drop out.
    ASSERT_TRUE(
        q.exec("SELECT COUNT(*) FROM " + f->Table() + " WHERE \"PIN\" IS NULL OR LENGTH(\"PIN\") <> 13") &&
        q.next());
    EXPECT_EQ(f->Rows(), q.value(0).toInt());
    EXPECT_TRUE(f->Column("PIN").contains("0399"));
    // COUNT of the PIN column leaves the NULL PIN out.
    EXPECT_EQ(f->sbrMain->PanelText(1), QStringLiteral("Unknown, %1").arg(q.value(0).toInt() - 1));
}

TEST_P(CardTreeTest, APrefixMatchesItsCharactersLiterally)
{
    const QString insert = "INSERT INTO " + f->Table() + " (\"PIN\", \"ACTIVE\") VALUES ";
    // The five PINs differ only in their third character. Were "_" or "%" taken as a wildcard, the
    // folder 01_4 or 01%4 would list the others as well; 01Y is there only as one more such match.
    // The doubled quote is a single one in the stored PIN.
    ASSERT_TRUE(f->Exec(insert + "('01_4001001000', 'Y'), ('01X4001001000', 'Y'), ('01%4001001000', 'Y'), "
                                 "('01''4001001000', 'Y'), ('01Y4001001000', 'Y')"));
    f->tree->InitCardTree();
    QTreeWidgetItem *township = f->Open({"A01"});
    ASSERT_NE(township, nullptr);
    for (const QString key : {"B01_4", "B01X4", "B01%4", "B01'4"}) {
        QTreeWidgetItem *section = f->tree->Node(key);
        ASSERT_NE(section, nullptr) << qPrintable(key);
        // Expanding is what loads the children; the count and child(0) below depend on it.
        section->setExpanded(true);
        ASSERT_EQ(section->childCount(), 1) << qPrintable(key);
        f->Open({section->child(0)->data(0, CardTree::KeyRole).toString()});
        // mid(1) drops the level letter: "B01_4" becomes "01_4", and with the rest added
        // "01_4001001000", the one PIN that may be listed.
        EXPECT_EQ(f->Column("PIN"), QStringList({key.mid(1) + "001001000"})) << qPrintable(key);
    }
    EXPECT_TRUE(f->prompter.texts().isEmpty()) << qPrintable(f->prompter.texts().join("\n"));
}

TEST_P(CardTreeTest, ClickingTheOpenFolderAgainDoesNotReload)
{
    QTreeWidgetItem *block = f->Open({"A01", "B0104", "C0104001"});
    // The number of hub runs stands for reloads here: a click that reloads the folder raises it by
    // one.
    const int runs = f->services.hubRuns;
    f->tree->trvCard_NodeClick(block);
    EXPECT_EQ(f->services.hubRuns, runs);
    // The root always reloads.
    f->tree->trvCard_NodeClick(root());
    EXPECT_EQ(f->services.hubRuns, runs + 1);
    EXPECT_EQ(f->tree->OpenFolderNode(), root());
}

TEST_P(CardTreeTest, CollapsingAnAncestorOfTheOpenFolderOpensIt)
{
    f->Open({"A01", "B0104", "C0104001"});
    // Township 02 does not contain the open block, so collapsing it must leave the open folder
    // alone.
    QTreeWidgetItem *other = f->tree->Node("A02");
    other->setExpanded(true);
    other->setExpanded(false);
    EXPECT_EQ(CardTree::KeyOf(f->tree->OpenFolderNode()), "C0104001");
    QTreeWidgetItem *section = f->tree->Node("B0104");
    section->setExpanded(false);
    // The open folder and the tree's selected item are separate, and both have to move to the
    // section; otherwise the grid and the selected PIN would speak of different folders.
    EXPECT_EQ(f->tree->OpenFolderNode(), section);
    EXPECT_EQ(f->tree->SelectedNode(), section);
    EXPECT_EQ(f->tree->GetSelectedTreePin(), "0104");
    EXPECT_EQ(f->Rows(), 0);
    EXPECT_TRUE(f->sbrMain->PanelText(1).startsWith("Section 04, "));
}

TEST_P(CardTreeTest, RefreshTreeNodeDropsAFolderAndOpensItsParent)
{
    f->Open({"A01", "B0104", "C0104001"});
    // The block's parcels are still in the table. The folder is dropped all the same, without a
    // look at whether it is empty.
    f->tree->RefreshTreeNode("C0104001");
    EXPECT_EQ(f->tree->Node("C0104001"), nullptr);
    EXPECT_EQ(CardTree::KeyOf(f->tree->OpenFolderNode()), "B0104");
    EXPECT_EQ(f->tree->GetSelectedTreePin(), "0104");
    // The root has no parent to fall back on, so it stays and is opened itself.
    f->tree->RefreshTreeNode(CardFolderKey::Root);
    EXPECT_EQ(f->tree->OpenFolderNode(), root());
    EXPECT_EQ(f->tree->GetSelectedTreePin(), "");
}

TEST_P(CardTreeTest, CreateBlockFolderAddsTheNewBlockBesideTheSelectedOne)
{
    f->Open({"A01", "B0104", "C0104001"});
    QTreeWidgetItem *section = f->tree->Node("B0104");
    const int before = section->childCount();
    f->tree->CreateBlockFolder("0104001009000"); // the selected block: nothing
    f->tree->CreateBlockFolder("0104002001000"); // there already: nothing
    f->tree->CreateBlockFolder("0216777001000"); // another section: nothing
    EXPECT_EQ(section->childCount(), before);
    // The key comes from the PIN's first seven characters: 0104777001000 gives C0104777, which
    // belongs under the selected block's section 0104. The test inserts no parcel for it, so the
    // folder is made from the PIN alone.
    f->tree->CreateBlockFolder("0104777001000");
    ASSERT_NE(f->tree->Node("C0104777"), nullptr);
    EXPECT_EQ(f->tree->Node("C0104777")->text(0), "Block 777");
    EXPECT_EQ(CardTree::ImageOf(f->tree->Node("C0104777")), "closed");
    EXPECT_TRUE(f->prompter.texts().isEmpty());
}

// One right click and the menu expected from it.
struct MenuCase {
    const char *name;
    // The path to the clicked folder: the last key is clicked, those before it are expanded.
    QStringList keys;
    QString stateCode;
    QStringList items; // empty: no menu
    // Compared only when a menu is expected, since the recorded captions are not cleared between
    // cases.
    QStringList captions;
};

TEST_P(CardTreeTest, ARightClickOpensTheFolderThenShowsItsMenu)
{
    // The create item names the level below the clicked folder: Township on the root, Block on a
    // section. The two fixed folders have no menu, nor does a township when the state code is NM.
    const MenuCase cases[] = {
        {"root", {CardFolderKey::Root}, "OR", {"mnuCreateFolder"}, {"Create Township Folder"}},
        {"upper level", {"A01", "B0104"}, "OR", {"mnuCreateFolder"}, {"Create Block Folder"}},
        {"deepest level",
         {"A01", "B0104", "C0104001"},
         "OR",
         {"mnuIncrementSingle", "mnuIncrementMultiple"},
         {"Increment Single Parcel Entry", "Increment Several Parcel Entries..."}},
        {"unknown", {CardFolderKey::Unknown}, "OR", {}, {}},
        {"map selection", {CardFolderKey::MapSelection}, "OR", {}, {}},
        {"state NM", {"A01"}, "NM", {}, {}},
    };
    for (const MenuCase &c : cases) {
        f->state.stateCode = c.stateCode;
        QTreeWidgetItem *node = nullptr;
        // Each parent must be expanded before the next key is looked up, because its children are
        // not loaded until then. It also makes the clicked item visible; a hidden one has an empty
        // rectangle.
        for (const QString &key : c.keys) {
            node = f->tree->Node(key);
            ASSERT_NE(node, nullptr) << c.name;
            if (key != c.keys.last())
                node->setExpanded(true);
        }
        // Starts each case from the root, so that for the other folders the right click itself
        // must change the open folder.
        f->tree->trvCard_NodeClick(f->tree->Node(CardFolderKey::Root));
        f->services.menuItems.clear();
        const QRect rect = f->trvCard->visualItemRect(node);
        // The rectangle is in viewport coordinates, so the click goes to the viewport and not to
        // the tree widget.
        QTest::mouseClick(f->trvCard->viewport(), Qt::RightButton, {}, rect.center());
        EXPECT_EQ(f->tree->OpenFolderNode(), node) << c.name;
        EXPECT_EQ(f->services.menuItems, c.items) << c.name;
        if (!c.items.isEmpty()) {
            EXPECT_EQ(f->services.menuCaptions, c.captions) << c.name;
        }
        // A folder the program opens afterwards shows no menu.
        f->services.menuItems.clear();
        // Would show a menu if the right click before it were still remembered.
        f->tree->trvCard_NodeClick(f->tree->Node(CardFolderKey::Root));
        EXPECT_TRUE(f->services.menuItems.isEmpty()) << c.name;
    }
}

TEST_P(CardTreeTest, GetSelectedTreePinGivesTheSelectedLevelFoldersPrefix)
{
    f->Open({"A01", "B0104"});
    EXPECT_EQ(f->tree->GetSelectedTreePin(), "0104");
    f->Open({CardFolderKey::Unknown});
    // An empty prefix does not tell which folder is selected: the root, Unknown and Map Selection
    // all give it.
    EXPECT_EQ(f->tree->GetSelectedTreePin(), "");
    f->Open({CardFolderKey::MapSelection});
    EXPECT_EQ(f->tree->GetSelectedTreePin(), "");
}
TEST_P(CardTreeTest, AnExpandThatOutgrowsThePaneShowsTheScrollBarWithTheFolders)
{
    // A tree a few lines high: the root's folders fit, a township's more do not.
    f->trvCard->setFixedHeight(6 * f->trvCard->sizeHintForRow(0) + 2 * f->trvCard->frameWidth());
    // Lets the new height take effect, so that the bar's state below is that of the small pane.
    QCoreApplication::processEvents();
    QScrollBar *bar = f->trvCard->verticalScrollBar();
    ASSERT_FALSE(bar->isVisible());
    QTreeWidgetItem *township = f->tree->Node("A01");
    ASSERT_NE(township, nullptr);
    township->setExpanded(true);
    // Before the event loop runs again, so that the folders are painted
    // once, in the room the bar leaves them.
    EXPECT_TRUE(bar->isVisible());
    // The bar being visible is not enough: the viewport must already have been narrowed to end
    // left of it, or the folders would be painted underneath and then again.
    EXPECT_LE(f->trvCard->viewport()->geometry().right(), bar->parentWidget()->geometry().left());
    township->setExpanded(false);
    // Rereads the root's children after the collapse. The township pointer is not to be used after
    // this, and the bar must be gone without a turn of the event loop.
    f->tree->CreateChildNodes(root());
    EXPECT_FALSE(bar->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Backends, CardTreeTest,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         CardBackendName);

} // namespace
