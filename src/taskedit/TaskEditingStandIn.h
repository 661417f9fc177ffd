#pragma once

#include "base/services/TaskEditingServices.h"

// Stands in for task editing until it is built. It knows one task type, so
// that a project can be opened.
class TaskEditingStandIn : public TaskEditingServices {
public:
    void GetAttachmentTypes() override {}
    bool GetTaskTypes() override { return true; }
    void BuildCreateTaskGrid(const FieldDefinitions *) override {}
    void BuildCreateTaskTab() override {}
    void BindTaskEditorGrid() override {}
    void SetInitialTaskType() override {}
};
