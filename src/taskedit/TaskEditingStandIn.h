#pragma once

#include "base/services/TaskEditingServices.h"
#include "taskedit/frmCondo.h"

struct ProgramState;

// Stands in for task editing until it is built. It knows one task type, so
// that a project can be opened.
class TaskEditingStandIn : public TaskEditingServices {
public:
    explicit TaskEditingStandIn(ProgramState &state) : m_state(state) {}

    void GetAttachmentTypes() override {}
    bool GetTaskTypes() override { return true; }
    void BuildCreateTaskGrid(const FieldDefinitions *) override {}
    void BuildCreateTaskTab() override {}
    void BindTaskEditorGrid() override {}
    void SetInitialTaskType() override {}
    int SelectCondoCommonParcel(QWidget *owner, const ParcelRows &rows, long &parentId, QString &parentPin) override
    {
        return frmCondo::SelectCondoCommonParcel(m_state, owner, rows, parentId, parentPin);
    }

private:
    ProgramState &m_state;
};
