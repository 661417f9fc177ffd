#include "taskstore/TaskViewer.h"

#include "taskstore/TaskCompletion.h"
#include "taskstore/TaskViewerModel.h"
#include "taskstore/TaskViewerPages.h"
#include "taskstore/TaskViewerQuery.h"

#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"
#include "base/services/ParcelServices.h"
#include "base/services/ToDoTaskServices.h"

#include "platform/grid/KeyedSelectionModel.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/WaitCursor.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include <optional>

TaskViewer::TaskViewer(ProgramState &state, View view, MainChrome &chrome, const ServicePeers &peers)
    : m_state(state), m_view(view), m_chrome(chrome), m_peers(peers),
      m_model(new TaskViewerModel(view.grdTasks))
{
    m_model->fetchFailed = [this](const std::exception &e) { reportError(e); };
    m_view.grdTasks->setModel(m_model);
    // Selected transactions pushed past the rows held are selected again as
    // they come.
    QItemSelectionModel *plain = m_view.grdTasks->selectionModel();
    m_view.grdTasks->setSelectionModel(new KeyedSelectionModel(
        m_model, m_model, [this](int row) { return m_model->KeyOf(row); }, m_view.grdTasks));
    delete plain;
    m_view.grdTasks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view.grdTasks->setSelectionBehavior(QAbstractItemView::SelectRows);
    layOutColumns();
}

TaskViewer::~TaskViewer() = default;

void TaskViewer::layOutColumns()
{
    QHeaderView *header = m_view.grdTasks->horizontalHeader();
    for (TaskViewerQuery::Field picture :
         {TaskViewerQuery::Origin, TaskViewerQuery::Role, TaskViewerQuery::Status})
        header->resizeSection(TaskViewerModel::ColumnOfField(picture), 48);
    header->resizeSection(TaskViewerModel::ColumnOfField(TaskViewerQuery::PIN), 120);
    header->setStretchLastSection(true);
}

void TaskViewer::UpdateTaskTabGrid(int tabIndex, bool askFilter)
{
    const WaitCursor wait;
    QString taskIds;
    if (m_peers.toDoTasks)
        m_peers.toDoTasks->UpdateTaskTabCaption(taskIds);
    if (m_view.tabToC->CurrTab() != TaskViewerPage && tabIndex != TaskViewerPage)
        return;
    if (askFilter && !mayShowAll())
        return;
    // Without a statement of task ids there is nothing to choose by.
    if (taskIds.trimmed().isEmpty())
        return;
    std::optional<QString> tasks;
    if (m_peers.toDoTasks)
        tasks = m_peers.toDoTasks->TaskViewerTasks(taskIds);
    // A folder's tasks are gathered from their transactions: each page picks
    // its tasks before joining their rows.
    const bool folder = m_peers.parcels && !m_peers.parcels->GetSelectedTreePin().isEmpty();
    auto pages = std::make_unique<TaskViewerPages>(
        m_state, tasks ? *tasks : TaskViewerQuery::TasksIn(m_state, taskIds), folder);
    // The clerk's transaction stays current, and the selection stays, on
    // their rows; it is looked for a page beyond where it was, since rows
    // before it may have come. A transaction gone leaves no current row.
    const int keptRow = m_view.grdTasks->currentIndex().row();
    const bool firstRows = m_model->rowCount() == 0;
    try {
        m_model->SetPages(std::move(pages), currentTransId(), keptRow + TaskViewerModel::PageRows);
    } catch (const std::exception &e) {
        reportError(e);
        return;
    }
    // The first rows shown start on the first transaction, as a grid newly
    // bound does.
    if (firstRows && m_model->rowCount() > 0)
        m_view.grdTasks->selectionModel()->setCurrentIndex(
            m_model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TaskViewer::reportError(const std::exception &error)
{
    ErrorBoundary::Report(m_state, error, QStringLiteral("frmStart.UpdateTaskTabGrid"),
                          {.notShown = QStringLiteral("the tasks")});
}

bool TaskViewer::mayShowAll()
{
    if (m_view.cboTaskFilter->currentIndex() != DisplayAllTasks)
        return true;
    if (m_peers.parcels && !m_peers.parcels->GetSelectedTreePin().isEmpty())
        return true;
    if (modMessaging::AskYesNo(m_state,
                               "Selecting this option could take a long time to process depending on the "
                               "genealogy history.\r\nDo you want to continue?"))
        return true;
    // A new choice of the filter: its handler refreshes the task viewer again.
    m_view.cboTaskFilter->setCurrentIndex(0);
    return false;
}

QString TaskViewer::currentTransId() const
{
    const QModelIndex current = m_view.grdTasks->currentIndex();
    if (!current.isValid())
        return QString();
    const QVariant id = m_model->Field(current.row(), TaskViewerQuery::TransID);
    return id.isNull() ? QString() : id.toString();
}

bool TaskViewer::CheckForCompletedTasks()
{
    TaskCompletion completion(m_state);
    completion.AnnounceThrough(m_chrome, m_peers.outsideData);
    return completion.CheckForCompletedTasks();
}

bool TaskViewer::MarkCompletedTasks(QList<long> &completedTasks)
{
    return TaskCompletion(m_state).MarkCompletedTasks(completedTasks);
}

void TaskViewer::AnnounceCompleted(const QList<long> &taskIds)
{
    TaskCompletion completion(m_state);
    completion.AnnounceThrough(m_chrome, m_peers.outsideData);
    completion.AnnounceCompleted(taskIds);
}
