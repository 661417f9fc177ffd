// The parcel pick list over the sample project: the tree it builds, the
// ticks, Shift ranges and the ids it hands back; the dialog driven through
// its objectNames.

#include "SampleStateFixture.h"
#include "parcels/ParcelPickList.h"
#include "parcels/PickListTransTypes.h"
#include "parcels/frmSelectParcels.h"
#include "base/sql/ProjectSql.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

namespace {

// Only the direct children are read, in row order, so comparing the list also checks the sort
// order and shows up a leftover placeholder.
QStringList childTexts(const QStandardItem *node)
{
    QStringList texts;
    for (int i = 0; i < node->rowCount(); ++i)
        texts << node->child(i)->text();
    return texts;
}

// Nodes are found by key: a level letter and PIN prefix for a folder, "P" and the database id for
// a parcel. A key finds nothing until the folder above it has been loaded, so tests open the block
// before they ask for its parcels.
class PickListTest : public SampleStateFixture {
protected:
    // Expands the folders down to block 0104001 and gives its parcel nodes.
    QStandardItem *openBlock(ParcelPickList &list, const QString &blockPrefix)
    {
        // For "0104001" the keys are A01, B0104 and C0104001. The order matters, because each
        // folder's node exists only once the one above it is loaded.
        list.SelectID("A" + blockPrefix.left(2));
        list.SelectID("B" + blockPrefix.left(4));
        list.SelectID("C" + blockPrefix);
        return list.Node("C" + blockPrefix);
    }
    QStandardItem *parcel(ParcelPickList &list, const QString &pin) { return list.Node("P" + idOf(pin)); }
};

TEST_F(PickListTest, StartsWithTheCountyAndItsFirstLevelFolders)
{
    ParcelPickList list(state);
    // Build takes this list by reference and may append to it, so it has to be a named variable
    // even when it starts empty.
    QStringList checked;
    list.Build(checked, {});
    ASSERT_EQ(list.model()->rowCount(), 1);
    QStandardItem *root = list.model()->item(0);
    EXPECT_EQ(root->text(), "Sample County");
    EXPECT_EQ(list.ImageOf(root), "World");
    EXPECT_EQ(root->data(ParcelPickList::KeyRole).toString(), "ROOT");
    EXPECT_EQ(childTexts(root), QStringList({"Township 01", "Township 02"}));
    QStandardItem *first = list.Node("A01");
    ASSERT_TRUE(first);
    EXPECT_EQ(list.ImageOf(first), "FolderClosed");
    // An unopened folder holds a single placeholder child, which lets the tree offer it for
    // expansion before its contents are read.
    EXPECT_EQ(childTexts(first), QStringList({"Loading..."}));
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_F(PickListTest, FoldersLoadOnceDownToTheParcelsOfTheDeepestLevel)
{
    ParcelPickList list(state);
    QStringList checked;
    list.Build(checked, {});
    list.NodeExpanded(list.Node("A01"));
    EXPECT_EQ(childTexts(list.Node("A01")), QStringList({"Section 04", "Section 11", "Section 23"}));
    QStandardItem *section = list.Node("B0104");
    ASSERT_TRUE(section);
    ASSERT_TRUE(list.Node("B0104loading")) << "a deeper folder's placeholder has a key";

    list.NodeExpanded(section);
    // Loading the folder has to take the placeholder out of the key lookup as well as out of the
    // tree.
    EXPECT_FALSE(list.Node("B0104loading"));
    QStandardItem *block = list.Node("C0104001");
    ASSERT_TRUE(block);
    EXPECT_EQ(block->text(), "Block 001");

    list.NodeExpanded(block);
    QStandardItem *lot = parcel(list, "0104001002000");
    ASSERT_TRUE(lot);
    EXPECT_EQ(lot->parent(), block);
    EXPECT_EQ(list.ImageOf(lot), "UnChecked");
    EXPECT_FALSE(list.TickOf(lot));
    EXPECT_EQ(lot->data(ParcelPickList::TagRole).toString(), idOf("0104001002000"));
    EXPECT_FALSE(childTexts(block).contains("Loading..."));
    // The text is copied because remove() changes it. With everything but digits stripped, what is
    // left must begin with the block's seven digits, so a parcel of another block would be caught.
    for (QString text : childTexts(block))
        EXPECT_TRUE(text.remove(QRegularExpression("\\D")).startsWith("0104001")) << text.toStdString();

    // A second read would add the parcels again, so the row count before and after collapsing is
    // enough to notice it.
    const int parcels = block->rowCount();
    list.NodeCollapsed(block);
    list.NodeExpanded(block);
    EXPECT_EQ(block->rowCount(), parcels) << "a loaded folder is not read again";
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_F(PickListTest, GivenParcelsOpenTheirFoldersAndStartTicked)
{
    ParcelPickList list(state);
    QStringList checked{idOf("0104001001000")};
    // This parcel lies in another township than the ticked one, so two separate branches have to
    // be opened from the root down.
    const QStringList disabled{idOf("0216001002000")};
    list.Build(checked, disabled);
    EXPECT_EQ(checked, QStringList({idOf("0104001001000"), idOf("0216001002000")}))
        << "the disabled ids are appended to the caller's list";
    EXPECT_EQ(list.ImageOf(parcel(list, "0104001001000")), "Checked");
    EXPECT_EQ(list.ImageOf(parcel(list, "0216001002000")), "CheckedDisabled");
    EXPECT_TRUE(list.TickOf(parcel(list, "0216001002000")));
    EXPECT_TRUE(list.IsExpanded(list.Node("C0216001")));
    // The selection ends on the folder of the last id in the combined list, here the appended
    // disabled one.
    EXPECT_EQ(list.SelectedNode(), list.Node("C0216001"));
    EXPECT_EQ(list.SelectedIds(), idOf("0104001001000")) << "a disabled parcel is never returned";
}

TEST_F(PickListTest, ClicksToggleAndShiftTicksARangeAsTheAnchorIs)
{
    ParcelPickList list(state);
    QStringList checked;
    const QStringList disabled{idOf("0104001007000")};
    // Nothing is ticked, but the disabled parcel makes Build open block 0104001, so its neighbours
    // have nodes without a call to openBlock.
    list.Build(checked, disabled);
    // No count can be -1, so any other value shows that the signal was emitted.
    long shownCount = -1;
    QObject::connect(&list, &ParcelPickList::tickCountChanged, [&](long c) { shownCount = c; });

    list.NodeClick(parcel(list, "0104001006000"), false);
    EXPECT_EQ(list.ImageOf(parcel(list, "0104001006000")), "Checked");
    EXPECT_EQ(shownCount, 1);

    // The plain click on 006 made it the anchor and ticked it. Shift on 009 carries that ticked
    // state over 006 to 009.
    list.NodeClick(parcel(list, "0104001009000"), true);
    for (const char *pin : {"0104001006000", "0104001008000", "0104001009000"})
        EXPECT_EQ(list.ImageOf(parcel(list, pin)), "Checked") << pin;
    EXPECT_EQ(list.ImageOf(parcel(list, "0104001007000")), "CheckedDisabled")
        << "a range skips disabled parcels";
    EXPECT_EQ(list.ImageOf(parcel(list, "0104001010000")), "UnChecked");
    // The count covers 006, 008 and 009. The disabled 007 is drawn ticked but does not count.
    EXPECT_EQ(list.TickCount(), 3);

    // Unticking a parcel and Shift-clicking back up gives the range its state.
    list.NodeClick(parcel(list, "0104001008000"), false);
    // The click before this one unticked 008 and made it the anchor, leaving two ticks. The range
    // now runs upwards and clears 006 too, so 009 alone remains and the count is 1.
    list.NodeClick(parcel(list, "0104001006000"), true);
    for (const char *pin : {"0104001006000", "0104001008000"})
        EXPECT_EQ(list.ImageOf(parcel(list, pin)), "UnChecked") << pin;
    EXPECT_FALSE(list.TickOf(parcel(list, "0104001006000")));
    EXPECT_EQ(list.ImageOf(parcel(list, "0104001009000")), "Checked");
    EXPECT_EQ(list.TickCount(), 1);

    // Shift on a parcel of another folder changes nothing but the anchor.
    openBlock(list, "0104002");
    QStandardItem *other = parcel(list, "0104002001000");
    ASSERT_TRUE(other);
    // The anchor is still in block 0104001, and a range needs both ends in the same folder, so
    // there is nothing to fill here.
    list.NodeClick(other, true);
    EXPECT_EQ(list.ImageOf(other), "UnChecked");
    EXPECT_EQ(list.TickCount(), 1);
    list.NodeClick(parcel(list, "0104002003000"), true);
    EXPECT_EQ(list.ImageOf(other), "UnChecked") << "the range takes the new anchor's state";
    EXPECT_EQ(list.ImageOf(parcel(list, "0104002003000")), "UnChecked");

    // A plain click on a disabled parcel must leave its tick alone, and the returned ids must
    // still hold only 009.
    list.NodeClick(parcel(list, "0104001007000"), false);
    EXPECT_EQ(list.ImageOf(parcel(list, "0104001007000")), "CheckedDisabled");
    EXPECT_EQ(list.SelectedIds(), idOf("0104001009000"));
}

TEST_F(PickListTest, TheRootTicksLikeAParcelButAddsNoId)
{
    ParcelPickList list(state);
    QStringList checked;
    list.Build(checked, {});
    list.NodeClick(list.model()->item(0), false);
    EXPECT_EQ(list.ImageOf(list.model()->item(0)), "Checked");
    // TickCount includes the root, while the count from SelectedIds covers parcels only. The two
    // differ by one whenever the root is ticked: 1 against 0 here, 2 against 1 below.
    EXPECT_EQ(list.TickCount(), 1);
    long count = -1;
    EXPECT_EQ(list.SelectedIds(&count), "");
    EXPECT_EQ(count, 0) << "the root is no parcel";

    openBlock(list, "0104001");
    list.NodeClick(parcel(list, "0104001003000"), false);
    EXPECT_EQ(list.TickCount(), 2);
    EXPECT_EQ(list.SelectedIds(&count), idOf("0104001003000"));
    EXPECT_EQ(count, 1);
}

TEST_F(PickListTest, AFirstLevelValueSharedAcrossEarlierSegmentsGivesOneFolder)
{
    QSqlQuery insert(sample->Database());
    // Township 02 gets a Section 04 of its own, so the prefixes 0104 and 0204 now share the same
    // section value.
    ASSERT_TRUE(insert.exec("INSERT INTO \"PARCELS\" (\"PIN\", \"ACTIVE\", \"STATUS\") VALUES "
                            "('0204001001000', 'Y', 'U'), ('0204001002000', 'N', 'H')"))
        << insert.lastError().text().toStdString();
    // The tree now starts at the second level, with sections directly under the county. It is set
    // before the list is made and built.
    state.initialGranularity = "B";
    ParcelPickList list(state);
    QStringList checked;
    list.Build(checked, {});
    const QStringList sections = childTexts(list.model()->item(0));
    EXPECT_EQ(sections.count("Section 04"), 1) << sections.join(", ").toStdString();
    // A separate folder for 0204 would make seven.
    EXPECT_EQ(sections.size(), 6);
    // Either prefix may supply the merged folder's key, so the test accepts both.
    EXPECT_TRUE(list.Node("B0104") || list.Node("B0204"));
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_F(PickListTest, TransactionTypesOfferedByRoleAndTaskType)
{
    // Names are kept in the order Load gives them, so the comparisons below also fix the order in
    // which the types are offered.
    auto names = [&](long taskTypeId, long mode) {
        QStringList out;
        for (const auto &c : PickListTransTypes::Load(state, taskTypeId, mode))
            out << c.name;
        return out;
    };
    // The lambda returns a value, and gtest's ASSERT macros only work in functions returning void,
    // so a failed lookup is reported with EXPECT and the test goes on.
    auto taskTypeId = [&](const QString &name) {
        QSqlQuery q(sample->Database());
        q.prepare("SELECT \"ID\" FROM \"TaskTypes\" WHERE \"Name\" = ?");
        q.addBindValue(name);
        EXPECT_TRUE(q.exec() && q.next());
        return q.value(0).toLongLong();
    };
    EXPECT_EQ(names(taskTypeId("SPLIT"), 2), QStringList({"ADD"}));
    EXPECT_EQ(names(taskTypeId("SPLIT"), 1), QStringList({"RETIRE"}));
    EXPECT_EQ(names(taskTypeId("CHANGE STATUS"), 1),
              QStringList({"DELETE", "RETIRE", "UNRETIRE", "BOUNDARY CHANGE", "REMAP"}));

    struct Case {
        long id;
        long role;
    };
    // This is the way back from a type to its role: deleting, retiring and unretiring give 1,
    // adding gives 2 and modifying gives 3. The id 999 stands for one that matches none of them
    // and also gives 3.
    for (const Case &c : {Case{state.deleteTransTypeID, 1}, Case{state.retireTransTypeID, 1},
                          Case{state.unretireTransTypeID, 1}, Case{state.addTransTypeID, 2},
                          Case{state.modifyTransTypeID, 3}, Case{999, 3}})
        EXPECT_EQ(PickListTransTypes::RoleOf(state, c.id), c.role) << c.id;
}

// The dialog, driven through its controls.
class PickListDialogTest : public PickListTest {
protected:
    static QTreeView *tree(QDialog *d) { return d->findChild<QTreeView *>("trvPinList"); }
    static QPushButton *button(QDialog *d, const char *name) { return d->findChild<QPushButton *>(name); }

    // Sends a real mouse click to the middle of the node's row, so the view's own handling is
    // tested along with the list. A failed ASSERT here leaves only this helper, not the calling
    // test.
    static void clickNode(QDialog *d, QStandardItem *node, Qt::KeyboardModifiers modifiers = {})
    {
        QTreeView *view = tree(d);
        view->scrollTo(node->index());
        // The rectangle is in viewport coordinates, which is why the click goes to the viewport
        // and not to the view. It is invalid for a node under a collapsed folder.
        const QRect r = view->visualRect(node->index());
        ASSERT_TRUE(r.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, r.center());
    }

    // Builds a task type whose count check turns down the first "refusals" calls and accepts those
    // after. If counts is given, it records the number passed at each call and must outlive the
    // returned object.
    PickListTaskType taskType(const QString &name, QList<long> *counts = nullptr, int refusals = 0)
    {
        QSqlQuery q(sample->Database());
        q.prepare("SELECT \"ID\" FROM \"TaskTypes\" WHERE \"Name\" = ?");
        q.addBindValue(name);
        EXPECT_TRUE(q.exec() && q.next());
        PickListTaskType t;
        t.ID = q.value(0).toLongLong();
        // The counter outlives this function, and copies of the callback share it, so a copied
        // task type does not start refusing afresh.
        auto refused = std::make_shared<int>(refusals);
        t.ValidRoleCount = [counts, refused](long, long count) {
            if (counts)
                *counts << count;
            // With refusals at 1, the first call tests 1 <= 0 and refuses, and the second tests 0
            // <= 0 and accepts. With 0 the first call already accepts.
            return (*refused)-- <= 0;
        };
        return t;
    }
};

TEST_F(PickListDialogTest, AddExistingParcelsReturnsTheTickedChangeableIds)
{
    const QString kept = idOf("0104001001000"), disabled = idOf("0104001002000");
    // The callback is queued first and plays the user once the form runs its dialog. It calls
    // show() itself because the controls of a hidden window never count as visible.
    prompter.planDialog([&](QDialog *d) {
        d->show();
        EXPECT_EQ(d->windowTitle(), "Select Parent Parcels");
        EXPECT_FALSE(d->findChild<QComboBox *>("cboTransType")->isVisible());
        EXPECT_FALSE(d->findChild<QLabel *>("lblTransType")->isVisible());
        EXPECT_FALSE(button(d, "cmdAdd")->isEnabled()) << "OK waits for a click on a parcel";
        auto *form = static_cast<frmSelectParcels *>(d);
        // This click falls on the disabled parcel and must change nothing; its id is missing from
        // the result below.
        clickNode(d, form->PickList().Node("P" + disabled));
        clickNode(d, form->PickList().Node("P" + idOf("0104001004000")));
        EXPECT_TRUE(button(d, "cmdAdd")->isEnabled());
        QTest::mouseClick(button(d, "cmdAdd"), Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    frmSelectParcels form(state);
    form.setWindowTitle("Select Parent Parcels");
    QStringList checked{kept};
    QString selected;
    // The result is 1 when the dialog is accepted and 2 when it is cancelled or cannot open.
    EXPECT_EQ(form.AddExistingParcels(nullptr, checked, {disabled}, selected), 1);
    EXPECT_EQ(selected, kept + "," + idOf("0104001004000"));
    EXPECT_EQ(checked, QStringList({kept, disabled}));
}

TEST_F(PickListDialogTest, ShiftClickInTheTreeTicksTheRange)
{
    prompter.planDialog([&](QDialog *d) {
        d->show();
        auto *form = static_cast<frmSelectParcels *>(d);
        clickNode(d, form->PickList().Node("P" + idOf("0104001006000")));
        clickNode(d, form->PickList().Node("P" + idOf("0104001008000")), Qt::ShiftModifier);
        QTest::mouseClick(button(d, "cmdAdd"), Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    frmSelectParcels form(state);
    QStringList checked{idOf("0104001001000")};
    QString selected;
    EXPECT_EQ(form.AddExistingParcels(nullptr, checked, {}, selected), 1);
    // No parcel is disabled this time, so the range takes in 007 as well, and the parcel ticked at
    // the start stays in front.
    EXPECT_EQ(selected, QStringList({idOf("0104001001000"), idOf("0104001006000"), idOf("0104001007000"),
                                     idOf("0104001008000")})
                            .join(","));
}

TEST_F(PickListDialogTest, AFolderTheClerkOpensLoadsUnderTheHourglass)
{
    QList<int> cursors;
    prompter.planDialog([&](QDialog *d) {
        d->show();
        auto *form = static_cast<frmSelectParcels *>(d);
        QStandardItem *township = form->PickList().Node("A01");
        tree(d)->setCurrentIndex(township->index());
        // The hook notes the override cursor at each statement run while the folder loads, with -1
        // for none. It is set after the dialog is built, so only the expansion is recorded.
        ProjectSql::SetStatementHook([&cursors](const QString &) {
            const QCursor *shown = QGuiApplication::overrideCursor();
            cursors << (shown ? int(shown->shape()) : -1);
        });
        // In a tree view the Right key expands the current node, which is why the township was
        // made current first.
        QTest::keyClick(tree(d), Qt::Key_Right);
        // The hook holds a reference to a local list, so it is removed as soon as the key press
        // has been handled.
        ProjectSql::SetStatementHook(nullptr);
        EXPECT_EQ(childTexts(township), QStringList({"Section 04", "Section 11", "Section 23"}));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr)
            << "the pointer is back once the folder is read";
        QTest::mouseClick(button(d, "cmdCancel"), Qt::LeftButton);
        return int(QDialog::Rejected);
    });
    frmSelectParcels form(state);
    QStringList checked;
    QString selected;
    EXPECT_EQ(form.AddExistingParcels(nullptr, checked, {}, selected), 2);
    // Without this check an empty list would pass the next line, as 0 equals 0.
    ASSERT_FALSE(cursors.isEmpty());
    EXPECT_EQ(cursors.count(int(Qt::WaitCursor)), cursors.size());
}

TEST_F(PickListDialogTest, CancelAndEscapeReturnNothing)
{
    for (const bool escape : {false, true}) {
        prompter.planDialog([&](QDialog *d) {
            d->show();
            if (escape)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                QTest::mouseClick(button(d, "cmdCancel"), Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        frmSelectParcels form(state);
        QStringList checked{idOf("0104001001000")};
        // The marker text shows that cancelling leaves the output argument unwritten, which an
        // empty string could not.
        QString selected = "untouched";
        EXPECT_EQ(form.AddExistingParcels(nullptr, checked, {}, selected), 2);
        EXPECT_EQ(selected, "untouched");
        long role = 1;
        prompter.planDialog([&](QDialog *d) {
            QTest::mouseClick(button(d, "cmdCancel"), Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        frmSelectParcels again(state);
        // Cancelling gives 0 here, while AddExistingParcels gives 2 for the same action.
        EXPECT_EQ(again.ModifyExistingTask(nullptr, checked, {}, taskType("SPLIT"), role, selected), 0);
    }
}

TEST_F(PickListDialogTest, AParcelThatCannotBeFoundIsReportedAndTheDialogNotShown)
{
    frmSelectParcels form(state);
    QStringList checked{"999999"};
    QString selected;
    // The result is the same as for a cancel, so only the error report tells the two apart.
    EXPECT_EQ(form.AddExistingParcels(nullptr, checked, {}, selected), 2);
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::Dialog).isEmpty());
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("frmSelectParcels.AddExistingParcels")) << errors[0].toStdString();
}

TEST_F(PickListDialogTest, ModifyingChildrenOffersOnlyAddAndReturnsItsIdFirst)
{
    prompter.planDialog([&](QDialog *d) {
        d->show();
        auto *combo = d->findChild<QComboBox *>("cboTransType");
        EXPECT_TRUE(combo->isVisible());
        EXPECT_TRUE(d->findChild<QLabel *>("lblTransType")->isVisible());
        EXPECT_EQ(combo->count(), 1);
        EXPECT_EQ(combo->currentText(), "ADD");
        auto *form = static_cast<frmSelectParcels *>(d);
        clickNode(d, form->PickList().Node("P" + idOf("0104001009000")));
        QTest::mouseClick(button(d, "cmdAdd"), Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    frmSelectParcels form(state);
    QStringList checked{idOf("0104001010000")};
    // The role is passed in and may be changed by the call. Role 2 narrows the choice to ADD and
    // comes back as it was.
    long role = 2;
    QString selected;
    EXPECT_EQ(form.ModifyExistingTask(nullptr, checked, {}, taskType("SPLIT"), role, selected), 1);
    EXPECT_EQ(role, 2);
    // The type's id leads, then the parcels in tree order: 009 comes before 010 although 010 was
    // ticked first.
    EXPECT_EQ(selected, QString::number(state.addTransTypeID) + "," + idOf("0104001009000") + "," +
                            idOf("0104001010000"));
}

TEST_F(PickListDialogTest, ACountTheTaskTypeRefusesShowsTheDialogAgain)
{
    int shows = 0;
    auto chooseRetire = [&](QDialog *d) {
        // Only the first showing clicks the root. A second click would untick it and hide whether
        // the tick survived.
        if (++shows == 1) // the root ticks like a parcel but carries no id
            static_cast<frmSelectParcels *>(d)->PickList().NodeClick(
                static_cast<frmSelectParcels *>(d)->PickList().Node("ROOT"), false);
        auto *combo = d->findChild<QComboBox *>("cboTransType");
        combo->setCurrentIndex(combo->findText("RETIRE"));
        QTest::mouseClick(button(d, "cmdAdd"), Qt::LeftButton);
        return int(QDialog::Accepted);
    };
    // One plan is needed for each showing: the first answer is refused and the second accepted.
    prompter.planDialog(chooseRetire);
    prompter.planDialog(chooseRetire);
    QList<long> counts;
    frmSelectParcels form(state);
    QStringList checked;
    long role = 1;
    QString selected;
    EXPECT_EQ(
        form.ModifyExistingTask(nullptr, checked, {}, taskType("CHANGE STATUS", &counts, 1), role, selected),
        1);
    EXPECT_EQ(shows, 2);
    // The check receives the number of parcels, not of ticks, so the ticked root gives 0 both
    // times.
    EXPECT_EQ(counts, QList<long>({0, 0}))
        << "a ticked root is no parcel; the ticks stay as the user left them";
    EXPECT_EQ(role, 1);
    EXPECT_EQ(selected, QString::number(state.retireTransTypeID) + ",")
        << "no parcel ids: the type's id and a comma";
}

} // namespace
