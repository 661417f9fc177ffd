#pragma once

#include "base/services/ToDoTaskServices.h"

struct ProgramState;

// Stands in for the to-do page until it is built. The task viewer gets the
// statement of every task; the caption keeps its text.
class ToDoTaskStandIn : public ToDoTaskServices {
public:
    explicit ToDoTaskStandIn(ProgramState &state) : m_state(state) {}

    void BuildToDoTaskGrid() override {}
    void RefreshToDoGrid() override {}
    void ReleaseTask() override {}
    void UpdateTaskTabCaption(QString &sql) override;

private:
    ProgramState &m_state;
};
