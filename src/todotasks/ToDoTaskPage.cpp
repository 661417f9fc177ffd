#include "todotasks/ToDoTaskPage.h"

#include "base/ErrorBoundary.h"
#include "base/ProgramState.h"
#include "base/services/ParcelServices.h"
#include "base/services/TaskCommitServices.h"
#include "platform/TabControl.h"
#include "todotasks/TaskViewerCommands.h"
#include "todotasks/TaskViewerFilter.h"
#include "todotasks/ToDoGrid.h"
#include "todotasks/ToDoTaskImport.h"
#include "todotasks/clsToDoTasks.h"

#include <QComboBox>
#include <QTableView>

ToDoTaskPage::ToDoTaskPage(ProgramState &state, const Controls &controls, MainChrome &chrome,
                           const ServicePeers &peers)
    : m_state(state), m_controls(controls), m_peers(peers)
{
    ToDoGrid::Hooks hooks;
    hooks.importTask = [this](const QString &taskId) { ImportTask(taskId); };
    m_grid = std::make_unique<ToDoGrid>(state, *controls.grdToDo, controls.cmdToDoFilter, chrome, hooks);
    TaskViewerCommands::Hooks viewer;
    viewer.checkForCompletedTasks = [this] { return m_peers.taskCommit && m_peers.taskCommit->CheckForCompletedTasks(); };
    viewer.updateTaskTabGrid = [this](int tab, bool ask) {
        if (m_peers.taskCommit)
            m_peers.taskCommit->UpdateTaskTabGrid(tab, ask);
    };
    viewer.locateParcel = [this](const QString &pin) {
        if (m_peers.parcels)
            m_peers.parcels->ParcelSelectSingleRow(pin, true);
    };
    m_viewerCommands = std::make_unique<TaskViewerCommands>(state, *controls.grdTasks, chrome, viewer);
}

ToDoTaskPage::~ToDoTaskPage() = default;

void ToDoTaskPage::connectQueue()
{
    // The queue refreshes the grid after each change it makes.
    if (clsToDoTasks *queue = m_state.toDoTasks.get())
        queue->SetRefreshToDoGrid([this] { m_grid->RefreshToDoGrid(); });
}

void ToDoTaskPage::BuildToDoTaskGrid()
{
    connectQueue();
    m_grid->BuildToDoTaskGrid();
}

bool ToDoTaskPage::IsToDoGridBound()
{
    return m_grid->IsBound();
}

void ToDoTaskPage::RefreshToDoGrid()
{
    m_grid->RefreshToDoGrid();
}

void ToDoTaskPage::ReleaseTask()
{
    if (clsToDoTasks *queue = m_state.toDoTasks.get())
        queue->ReleaseTask();
}

void ToDoTaskPage::FinalizeTask()
{
    if (clsToDoTasks *queue = m_state.toDoTasks.get())
        queue->FinalizeTask();
}

void ToDoTaskPage::ImportTask(const QString &taskId)
{
    connectQueue();
    ToDoTaskImport(m_state, m_peers, [this] { showTaskEditorPage(); }).ImportTask(taskId);
}

void ToDoTaskPage::showTaskEditorPage()
{
    TabControl *tabs = m_controls.tabPlugIns;
    if (!tabs)
        return;
    const int page = tabs->IndexOfKey("TaskEditorTab");
    if (page >= 0)
        tabs->SetCurrTab(page);
}

void ToDoTaskPage::UpdateTaskTabCaption(QString &sql)
{
    QString statement;
    QString counted;
    try {
        const QString prefix = m_peers.parcels ? m_peers.parcels->GetSelectedTreePin() : QString();
        const int entry = m_controls.cboTaskFilter ? m_controls.cboTaskFilter->currentIndex() : -1;
        statement = TaskViewerFilter::Statement(m_state, prefix, entry);
        if (statement.isEmpty())
            return;
        sql = statement;
        m_viewerStatement = statement;
        m_viewerTasks = TaskViewerFilter::Condition(m_state, prefix, entry);
        const long count = TaskViewerFilter::Count(m_state, statement, counted);
        if (m_controls.tabToC)
            m_controls.tabToC->SetTabCaption(1, "&Task Viewer (" + QString::number(count) + ")");
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, QStringLiteral("frmStart.UpdateTaskTabCaption"),
                              counted.isEmpty() ? statement : counted);
    }
}

std::optional<QString> ToDoTaskPage::TaskViewerTasks(const QString &sql)
{
    return sql == m_viewerStatement ? m_viewerTasks : std::nullopt;
}
