// Existing parcels picked as parents or children: the grid follows the
// pick list's answer; new children stay; the lists handed to the pick list.

#include "TaskPageFixture.h"

#include "taskedit/parcels/CtExistingParcels.h"
#include "SamplePins.h"

namespace {

// The tests play the pick list's part: pick() hands over the complete answer for parents (mode 1)
// or children (mode 2), and the roles, PINs and transactions of the grid's rows show what came of
// it. The order of rows matters, with parents above the header row and children below it.
class CtExisting : public TaskPageFixture {
protected:
    void pageStarted() override { editor->SetTaskMode(0); }
    QString idOf(const QString &pin) const { return parcel(pin).value(state.colParcelID).toString(); }
    QStringList pins() { return column(state.ctGridCols.Pin); }
    const clsTaskType *chosen()
    {
        long id = -1;
        return editor->GetSelectedTaskTypeObject(id);
    }
    void pick(const QStringList &pinList, int mode)
    {
        // The answer is a list of parcel ids joined by commas, and it replaces the earlier one: a
        // parcel left out counts as unpicked. An empty list gives an empty text, which unpicks
        // every existing parcel of that mode.
        QStringList ids;
        for (const QString &pin : pinList)
            ids << idOf(pin);
        CtExistingParcels(state, editor->Grid()).ctAddExistingParcels(ids.join(','), mode, chosen());
    }
    void addNewChild(const QString &pin)
    {
        // The header goes in before the child's row, so that the child stands below it. The row
        // gets a role and a PIN but no parcel id.
        const clsTaskType *type = nullptr;
        editor->Grid().ctAddChildHeader(rows(), type);
        rows().AppendRows(1);
        rows().SetValue(rows().UpperBound(), state.ctGridCols.Role, "C");
        rows().SetValue(rows().UpperBound(), state.ctGridCols.Pin, pin);
    }
};

} // namespace

TEST_F(CtExisting, PickedChildrenJoinAndUnpickedOnesGoWhileNewChildrenStay)
{
    activate({Lot1});
    choose("Split");
    addNewChild("0104001901000");
    ASSERT_EQ(roles(), (QStringList{"P", "ROLE", "C"}));

    QStringList checked, disabled;
    CtExistingParcels(state, editor->Grid()).PickLists(2, checked, disabled);
    EXPECT_EQ(checked, QStringList{idOf(Lot1)}) << "without picked children the first row's parcel";
    EXPECT_EQ(disabled, QStringList{idOf(Lot1)});

    pick({Lot2, CommonArea}, 2);
    EXPECT_EQ(roles(), (QStringList{"P", "ROLE", "C", "C", "CXH"}));
    EXPECT_EQ(pins(), (QStringList{Lot1, "Parcel Number", "0104001901000", Lot2, CommonArea}));
    // The first three rows are the parent, the header and the new child. The two picked children
    // after them are both recorded as additions.
    EXPECT_EQ(transactions().mid(3), QStringList(2, id(state.addTransTypeID)));
    pick({Lot2, CommonArea}, 2);
    EXPECT_EQ(rows().Count(), 5) << "picked again: no second row";

    // Unpicking keeps the new child.
    pick({}, 2);
    EXPECT_EQ(roles(), (QStringList{"P", "ROLE", "C"}));
    EXPECT_EQ(pins().last(), "0104001901000");
}

TEST_F(CtExisting, PickedParentsStandAboveTheHeaderAndUnpickedOnesTakeTheirCopies)
{
    activate({Lot1});
    choose("Split");
    addNewChild("0104001901000");
    pick({Lot1, Lot2, Lot4}, 1);
    // Each parent read is put directly above the header row.
    EXPECT_EQ(roles(), (QStringList{"P", "P", "P", "ROLE", "C"}));
    // The new parents do not follow the order of the pick: Lot2 was named before Lot4 but stands
    // below it.
    EXPECT_EQ(pins().mid(1, 2), (QStringList{Lot4, Lot2}));
    EXPECT_EQ(transactions().mid(0, 3), QStringList(3, id(state.retireTransTypeID)));

    QStringList checked, disabled;
    CtExistingParcels(state, editor->Grid()).PickLists(1, checked, disabled);
    EXPECT_EQ(checked.size(), 3);

    // Lot1 goes too, although it was the parcel the task began with: the answer alone decides
    // which parents stay.
    pick({Lot2}, 1);
    EXPECT_EQ(pins(), (QStringList{Lot2, "Parcel Number", "0104001901000"}));
    // A common area picked as a parent is a condominium header parent to retire.
    pick({Lot2, CommonArea}, 1);
    EXPECT_EQ(roles(), (QStringList{"P", "XH", "ROLE", "C"}));
    EXPECT_EQ(transactions().at(1), id(state.retireTransTypeID));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_F(CtExisting, RemoveRefusesParentsOfAnImportedTaskAndTakesASurvivorsCopy)
{
    activate({Lot1, Lot2});
    shape("Add Condominium Units");
    ASSERT_EQ(roles(), (QStringList{"PS", "PS", "ROLE", "CX", "CX"}));
    // The copies keep their parcels' own values: no parent was asked for.
    ASSERT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
    prompter.clear();
    CtExistingParcels parcels(state, editor->Grid());
    // The refusal leaves the rows as they were, so the next call removes the same row 0, this time
    // as a task that was not imported.
    EXPECT_FALSE(parcels.Remove(0, true));
    EXPECT_EQ(prompter.texts(), QStringList{"Parents may not be removed in an imported task."});
    EXPECT_TRUE(parcels.Remove(0, false));
    EXPECT_EQ(roles(), (QStringList{"PS", "ROLE", "CX"}));
    // With one parent and its copy gone, the rows are PS, ROLE and CX, so index 2 is the remaining
    // child.
    EXPECT_TRUE(parcels.Remove(2, false));
    EXPECT_EQ(roles(), (QStringList{"PS"})) << "the last child takes the trailing header along";
}
