// The create-task page's Create button reaches the task commit; the page
// itself writes nothing.
#include "FakeServices.h"

#include "app/frmStart.h"
#include "base/state/ProgramState.h"

#include <QPushButton>

#include <gtest/gtest.h>

TEST(CreateTaskButton, ReachesTheTaskCommit)
{
    ProgramState state;
    FakeServices fakes;
    MainWindowServices services = fakes.Make();
    // The window's own create-task page.
    services.taskEditing.reset();
    frmStart window(state, std::move(services));
    auto *create = window.findChild<QPushButton *>("cmdCtCreateTask");
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->text(), "Create Task");
    EXPECT_EQ(create->toolTip(), "Create Task");
    create->setEnabled(true);
    create->click();
    EXPECT_EQ(fakes.log.count("CommitTask"), 1);
}
