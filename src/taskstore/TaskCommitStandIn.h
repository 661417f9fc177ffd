#pragma once

#include "base/services/MainChrome.h"
#include "base/services/TaskCommitServices.h"
#include "taskstore/TaskCompletion.h"

// Stands in for the task viewer until it is built; the task status routine
// already closes completed tasks.
class TaskCommitStandIn : public TaskCommitServices {
public:
    TaskCommitStandIn(ProgramState &state, const MainChrome *chrome) : m_state(state), m_chrome(chrome) {}

    void UpdateTaskTabGrid(int, bool) override {}
    bool CheckForCompletedTasks() override
    {
        TaskCompletion completion(m_state);
        completion.integrationOn = [this] { return m_chrome && m_chrome->ToolChecked("btnIntegration"); };
        return completion.CheckForCompletedTasks();
    }

private:
    ProgramState &m_state;
    const MainChrome *m_chrome;
};
