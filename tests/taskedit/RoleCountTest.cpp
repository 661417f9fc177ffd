// The role-count check: every message of a count outside a task type's
// limits, with its exact text, and the counts that fit.

#include "BareProgramState.h"
#include "ScriptedPrompter.h"

#include "base/state/ProgramState.h"
#include "base/model/clsTaskType.h"
#include "taskedit/grid/RoleCountValidation.h"

#include <gtest/gtest.h>

namespace {

// Checks a count of parents or children against the limits of a task type, and the one message box
// that a misfit brings up. Each table row gives role, minimum, maximum, count and expected text,
// where role 1 means parents and 2 children. check() puts the limits into a fresh type and calls
// the validation, whose message lands in the prompter shared by the test. Rows run in a loop, so
// the prompter is cleared before each one that expects a box.
struct Case {
    long role, min, max, count;
    const char *message; // empty: the count fits
};

class RoleCount : public ::testing::Test, protected BareProgramState {
protected:
    // The limits go to the side the role names, and any role other than 1 fills the children's
    // side. The opposite maximum becomes 7, a number no expected text contains, so mixing up the
    // sides would show in the message.
    bool check(const Case &c)
    {
        clsTaskType type;
        type.Alias = "Lot Split";
        (c.role == 1 ? type.ParentsMin : type.ChildrenMin) = c.min;
        (c.role == 1 ? type.ParentsMax : type.ChildrenMax) = c.max;
        // The other role's limits never enter the message.
        (c.role == 1 ? type.ChildrenMax : type.ParentsMax) = 7;
        return modUtilities::ValidRoleCount(state, type, c.role, c.count);
    }
};

} // namespace

TEST_F(RoleCount, EveryCountOutsideTheLimitsGivesItsMessage)
{
    // Below the minimum, the wording depends on whether both limits are equal: 1 to 1 gives
    // "requires one parent", 1 to 5 "at least one parent". Above the maximum, it depends on the
    // maximum alone, with own texts for 0 and 1.
    const Case cases[] = {
        {1, 1, 1, 0, "The Lot Split task requires one parent."},
        {1, 2, 2, 1, "The Lot Split task requires 2 parents."},
        {1, 1, 5, 0, "The Lot Split task requires at least one parent."},
        {1, 3, 5, 2, "The Lot Split task requires at least 3 parents."},
        {1, 0, 0, 1, "The Lot Split task does not allow parents."},
        {1, 0, 1, 2, "The Lot Split task only allows one parent."},
        {1, 2, 2, 3, "The Lot Split task requires less than 2 parents."},
        {1, 1, 99, 120, "The Lot Split task requires less than 99 parents."},
        {2, 1, 1, 0, "The Lot Split task requires one child."},
        {2, 3, 3, 1, "The Lot Split task allows 3 children."},
        {2, 1, 9, 0, "The Lot Split task requires at least one child."},
        {2, 2, 9, 1, "The Lot Split task requires at least 2 children."},
        {2, 0, 0, 1, "The Lot Split task does not allow children."},
        {2, 0, 1, 2, "The Lot Split task allows only one child."},
        {2, 2, 4, 5, "The Lot Split task requires less than 4 children."},
    };
    for (const Case &c : cases) {
        prompter.clear();
        EXPECT_FALSE(check(c)) << c.message;
        // Ends the test when no box was shown, since first() needs a non-empty list.
        ASSERT_EQ(prompter.shown().size(), 1) << c.message;
        const ScriptedPrompter::Shown &box = prompter.shown().first();
        EXPECT_EQ(box.kind, ScriptedPrompter::Kind::Message);
        EXPECT_EQ(box.icon, MessageIcon::Information);
        EXPECT_EQ(box.caption, "Marrowby Administrator");
        EXPECT_EQ(box.text.toStdString(), c.message);
    }
}

TEST_F(RoleCount, CountsAtTheLimitsFitWithoutAMessage)
{
    // Both ends of a range belong to it, and a maximum of 0 still accepts a count of 0.
    const Case cases[] = {{1, 2, 2, 2, ""}, {1, 1, 5, 1, ""}, {1, 1, 5, 5, ""},
                          {2, 0, 0, 0, ""}, {2, 2, 9, 9, ""}, {2, 3, 3, 3, ""}};
    for (const Case &c : cases)
        EXPECT_TRUE(check(c)) << c.role << " " << c.count;
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(RoleCount, ARoleOtherThanParentOrChildIsTheCallersError)
{
    // With all numbers 0 the count would fit either side, so only the unknown role can make the
    // result false.
    EXPECT_FALSE(check({3, 0, 0, 0, ""}));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().kind, ScriptedPrompter::Kind::ErrorReport);
    EXPECT_EQ(prompter.shown().first().text, "modUtilities.ValidRoleCount: This is not a parent or a child.");
}
