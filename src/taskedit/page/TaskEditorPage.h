#pragma once

// The create-task page "TaskEditorTab" in the main window: the controls the
// main window lays out, shown from a TaskEditor and handing the user's
// choices to it. This is the task-editing service of the main window.

#include "base/services/ComposedTask.h"
#include "base/services/TaskEditingServices.h"
#include "taskedit/page/CtPageActions.h"
#include "taskedit/page/TaskEditor.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class CtGridModel;
class QComboBox;
class TypedDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimeEdit;

class TaskEditorPage : public QObject, public TaskEditingServices {
    Q_OBJECT
public:
    // The page's controls, made by the main window.
    struct Controls {
        QComboBox *cboCtTaskTypes = nullptr;
        QComboBox *cboCtTaskMode = nullptr;
        QComboBox *cboCtSelectTask = nullptr;
        QComboBox *cboAttachmentTypes = nullptr;
        QTableView *grdCtParcels = nullptr;
        QLineEdit *txtCtStartFrom = nullptr;
        QPushButton *cmdCtAddNewChild = nullptr;
        TypedDateEdit *txtCtDate = nullptr;
        QTimeEdit *txtCtTime = nullptr;
        // Shown in the state-specific workflow: the drawn parcels' type.
        QComboBox *cboCtParcelType = nullptr;
        QSpinBox *txtCtAddChildren = nullptr;
    };

    // hooks.reBind and hooks.changed are the page's own.
    TaskEditorPage(ProgramState &state, const Controls &controls, const ServicePeers &peers,
                   TaskEditor::Hooks hooks);
    ~TaskEditorPage() override;

    TaskEditor &Editor() { return *m_editor; }
    CtPageActions &Actions() { return *m_actions; }

    // TaskEditingServices
    void GetAttachmentTypes() override { m_editor->GetAttachmentTypes(); }
    bool GetTaskTypes() override { return m_editor->GetTaskTypes(); }
    void BuildCreateTaskGrid(const FieldDefinitions *fields) override;
    void BuildCreateTaskTab() override { m_editor->BuildCreateTaskTab(); }
    void BindTaskEditorGrid() override { m_editor->BindTaskEditorGrid(); }
    void SetInitialTaskType() override { m_editor->SetInitialTaskType(); }
    quint64 InitialTaskTypesSet() const override { return m_editor->InitialTaskTypesSet(); }
    void SelectionFollowed(bool reRead) override { m_editor->SelectionFollowed(reRead); }
    bool ReadSelectedParcelsAgain(const QSet<long> &parcelIds) override;
    const clsTaskType *GetSelectedTaskTypeObject(long &typeId) override
    {
        return m_editor->GetSelectedTaskTypeObject(typeId);
    }
    int SelectCondoCommonParcel(QWidget *owner, const ParcelRows &rows, long &parentId,
                                QString &parentPin) override;
    void ctAddNewGeoParcelsToGrid(const clsTaskType *taskType, const QString &parcels) override
    {
        m_editor->GeoParcels().ctAddNewGeoParcelsToGrid(taskType, parcels);
    }
    void ctAddGeoParcelLinks(const GridArray &rows) override
    {
        m_editor->GeoParcels().ctAddGeoParcelLinks(rows);
    }

    // The task commit's side of the page.
    bool ComposeTaskForCommit(ComposedTask &task) override;
    bool IsTaskDataValid(const GridArray &rows) override { return m_editor->IsTaskDataValid(rows); }
    bool ValidRoleCount(const clsTaskType &taskType, long role, long count) override;
    int ShowCreatePlan(CreatePlanInfo &plan) override;
    void SetCommitInProgress(bool busy) override;
    void ReBindTaskGrid() override;
    void ForgetAttachments() override;
    bool HoldsStoredTaskOfSelection() override;
    bool HoldsComposedTaskOfSelection() override;
    void ReleaseStoredTask() override;
    void ReadStoredTaskAgain() override;
    void DisableTaskEditorControls() override;

    // Opening a to-do task.
    QList<const clsTaskType *> EnabledTaskTypes() override;
    void CheckToDoTaskParents(const ParcelRows &parents) override;
    void StartToDoTask(const clsTaskType &taskType) override;
    void AddToDoTaskParents(const clsTaskType &taskType, const ParcelRows &parents) override;
    void UpdateCtGridByTaskType(const clsTaskType &taskType) override;

private:
    void wire();
    void show();
    void takeTypedDateTime();
    void showList(QComboBox *combo, const QList<TaskTypes::Entry> &entries, int selected);
    void showColumns();
    void showAddNewMenu();
    void composeStoredTask(ComposedTask &task) const;

    ProgramState &m_state;
    Controls m_controls;
    std::unique_ptr<TaskEditor> m_editor;
    CtGridModel *m_model = nullptr;
    // Lives with the grid; removed with the page when the grid outlives it.
    QPointer<CtPageActions> m_actions;
    bool m_showing = false;
    QStringList m_addNewShown;
};
