#pragma once

#include "base/services/TaskCommitServices.h"

// Stands in for the task viewer until it is built.
class TaskCommitStandIn : public TaskCommitServices {
public:
    void UpdateTaskTabGrid(int, bool) override {}
};
