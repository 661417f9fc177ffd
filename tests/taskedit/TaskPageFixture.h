#pragma once

// The create-task page model with the start's share already run (task
// types, grid, page); a test's own set-up follows in pageStarted().

#include "TaskEditFixture.h"

class TaskPageFixture : public TaskEditFixture {
protected:
    void SetUp() override
    {
        TaskEditFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        startPage();
        pageStarted();
    }

    virtual void pageStarted() {}
};
