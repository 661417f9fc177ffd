#pragma once

// The task viewer page: the grid "grdTasks" with one row per transaction of
// the tasks that the task filter and the parcel tree's selected folder choose.
// UpdateTaskTabGrid brings the page's caption and, when the page is shown,
// its grid up to date.

#include "base/services/ServicePeers.h"

#include <QList>
#include <QString>

class MainChrome;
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
    // The to-do page gives the page's caption and the chosen tasks, the
    // parcel browser the tree's selected folder; the tool "btnIntegration"
    // says whether tasks the viewer's check finds completed are announced to
    // the vendor plug-ins (the outside-data service).
    TaskViewer(ProgramState &state, View view, MainChrome &chrome, const ServicePeers &peers);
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
    void layOutColumns();

    ProgramState &m_state;
    View m_view;
    MainChrome &m_chrome;
    ServicePeers m_peers;
    TaskViewerModel *m_model;
};
