#pragma once

#include "base/services/ToDoTaskServices.h"

// Stands in for the to-do page until it is built.
class ToDoTaskStandIn : public ToDoTaskServices {
public:
    void BuildToDoTaskGrid() override {}
    void RefreshToDoGrid() override {}
    void ReleaseTask() override {}
};
