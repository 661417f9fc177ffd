#pragma once

// The to-do subsystem in the main window: the to-do page (its grid, filter
// button and menu), opening a to-do task into the create-task page, the task
// viewer's choice of tasks with its caption, and the task viewer grid's row
// commands. It is the main window's ToDoTaskServices; the to-do queue it
// works with is the program state's.

#include "base/services/ServicePeers.h"
#include "base/services/ToDoTaskServices.h"

#include <memory>

class BackgroundCount;
class MainChrome;
class QAbstractButton;
class QComboBox;
class QTableView;
class QTimer;
class TabControl;
class TaskViewerCommands;
class ToDoGrid;
class ToDoTaskImport;
struct ProgramState;

class ToDoTaskPage : public ToDoTaskServices {
public:
    // The main window's controls the subsystem works on.
    struct Controls {
        QTableView *grdToDo = nullptr;
        QAbstractButton *cmdToDoFilter = nullptr;
        TabControl *tabPlugIns = nullptr;
        TabControl *tabToC = nullptr;
        QComboBox *cboTaskFilter = nullptr;
        QTableView *grdTasks = nullptr;
    };
    // peers: the services it calls; a missing one does nothing.
    ToDoTaskPage(ProgramState &state, const Controls &controls, MainChrome &chrome,
                 const ServicePeers &peers);
    ~ToDoTaskPage() override;

    // ToDoTaskServices
    void BuildToDoTaskGrid() override;
    bool IsToDoGridBound() override;
    void RefreshToDoGrid() override;
    void ReleaseTask() override;
    void FinalizeTask() override;
    bool TaskIsOpen() override;
    QList<QPair<QString, QString>> OpenTaskValues() override;
    void UpdateTaskTabCaption(QString &sql) override;
    std::optional<QString> TaskViewerTasks(const QString &sql) override;
    bool ReadsPending() const override;

    // frmStart.ImportTask: the to-do grid's "Open Task".
    void ImportTask(const QString &taskId);

    // The task viewer's count follows its caption for the filters without a
    // limit: true while it is awaited.
    bool TaskCountPending() const;
    // How long the caption keeps its former count while the new one is
    // awaited; a count that takes longer shows "&Task Viewer" meanwhile.
    static constexpr int CountWaitMs = 100;
    // Waits for a count under way and shows it (tests, benchmarks).
    void FinishTaskCount();

    ToDoGrid &Grid() const { return *m_grid; }
    TaskViewerCommands &ViewerCommands() const { return *m_viewerCommands; }

private:
    void showTaskEditorPage();
    void connectQueue();
    void setTaskCaption(const QString &count);
    void countLater(const QString &countSql);

    ProgramState &m_state;
    Controls m_controls;
    ServicePeers m_peers;
    // The task viewer's last statement and the condition that chooses the
    // same tasks, if there is one.
    QString m_viewerStatement;
    std::optional<QString> m_viewerTasks;
    // Counts the unlimited filters off the window's thread.
    std::unique_ptr<BackgroundCount> m_counter;
    // Drops the former count from the caption when the new one is slow.
    std::unique_ptr<QTimer> m_countWait;
    std::unique_ptr<ToDoGrid> m_grid;
    std::unique_ptr<TaskViewerCommands> m_viewerCommands;
};
