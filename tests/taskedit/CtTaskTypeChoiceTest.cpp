// The task-type list's choice by task mode: the grid takes the type's shape
// only while a task is composed; ADD CONDO UNITS needs one condominium
// header parent; a pivot type in Add Existing Task is not supported.

#include "TaskPageFixture.h"
#include "SamplePins.h"

namespace {

class TaskTypeChoice : public TaskPageFixture {
protected:
    QString chosenAlias() const
    {
        const int index = editor->Types().SelectedIndex();
        return index < 0 ? QString() : editor->Types().Entries().at(index).text;
    }
};

} // namespace

TEST_F(TaskTypeChoice, CondominiumUnitsNeedExactlyOneCondominiumHeaderParent)
{
    activate({Lot1, Lot2});
    choose("Split");
    choose("Add Condominium Units");
    EXPECT_EQ(chosenAlias(), "Split") << "two parents: back to the type before";
    EXPECT_EQ(editor->TaskTypeIndex(), editor->Types().IndexOfText("Split"));

    activate({Lot1});
    choose("Add Condominium Units");
    EXPECT_EQ(chosenAlias(), "Split") << "one parent that is no common area";

    activate({CommonArea});
    choose("Add Condominium Units");
    EXPECT_EQ(chosenAlias(), "Add Condominium Units");
    EXPECT_EQ(roles(), QStringList{"XH"});
    EXPECT_TRUE(prompter.texts().isEmpty()) << "refused without a message";
}

TEST_F(TaskTypeChoice, OnlyTheComposingModesReshapeAndAPivotTypeIsNotSupportedInAddExisting)
{
    activate({Lot1, Lot2});
    editor->SetTaskMode(1);
    choose("Lot Line Adjustment");
    EXPECT_EQ(prompter.texts(),
              QStringList{"Creating existing tasks involving pivot parcels is not yet supported."});
    EXPECT_EQ(prompter.shown().first().caption, "Not Supported");
    EXPECT_EQ(chosenAlias(), "Lot Line Adjustment") << "the choice stands";

    // A stored task's rows keep their shape whatever type the list shows.
    editor->SetTaskMode(2);
    const QStringList before = roles();
    choose("Delete Parcels");
    EXPECT_EQ(roles(), before);
}
