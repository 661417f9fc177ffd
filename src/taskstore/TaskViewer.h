#pragma once

// The task viewer page: the grid "grdTasks" with one row per transaction of
// the tasks that the task filter and the parcel tree's selected folder choose.
// UpdateTaskTabGrid brings the page's caption and, when the page is shown,
// its grid up to date.

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QTableView;
class TabControl;
class TaskViewerModel;
struct ProgramState;

class TaskViewer {
public:
    // The main window's controls of the page.
    struct View {
        TabControl *tabToC = nullptr;
        QComboBox *cboTaskFilter = nullptr;
        QTableView *grdTasks = nullptr;
    };
    // What the task viewer asks of other subsystems.
    struct Hooks {
        // Sets the page's caption and gives the base-dialect statement of the
        // chosen task ids.
        std::function<void(QString &sql)> updateTaskTabCaption;
        // For the statement just given: a base-dialect condition on the tasks
        // table that chooses the same tasks and that the database can follow
        // in the grid's order (empty text: every task); none when the grid
        // is to choose by the statement itself.
        std::function<std::optional<QString>(const QString &sql)> chosenTasks;
        // The PIN prefix of the tree's selected folder; empty for none, the
        // county root or the "Unknown" folder.
        std::function<QString()> selectedTreePin;
        // Whether the tool "btnIntegration" is checked.
        std::function<bool()> integrationOn;
        // The main window's event SendTaskToVendors (task id, respond code),
        // raised for every task the viewer's check finds completed.
        std::function<void(long taskId, int respondMethod)> sendTaskToVendors;
    };

    TaskViewer(ProgramState &state, View view, Hooks hooks);
    ~TaskViewer();

    void UpdateTaskTabGrid(int tabIndex, bool askFilter);
    bool CheckForCompletedTasks();
    // Inside the caller's database transaction; throws (see TaskCompletion).
    bool MarkCompletedTasks(QList<long> &completedTasks);
    // The announcements of tasks marked completed, once committed.
    void AnnounceCompleted(const QList<long> &taskIds);

    TaskViewerModel &Model() const { return *m_model; }

private:
    static constexpr int TaskViewerPage = 1;
    static constexpr int DisplayAllTasks = 4;

    bool mayShowAll();
    QString currentTransId() const;
    void reportError(const std::exception &error);
    void keepCurrent(const QString &keptTransId, int keptRow);
    void layOutColumns();

    ProgramState &m_state;
    View m_view;
    Hooks m_hooks;
    TaskViewerModel *m_model;
};
