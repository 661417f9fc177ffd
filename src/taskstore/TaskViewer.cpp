#include "taskstore/TaskViewer.h"

#include "taskstore/TaskCompletion.h"
#include "taskstore/TaskViewerModel.h"
#include "taskstore/TaskViewerQuery.h"

#include "base/ErrorBoundary.h"
#include "base/ErrorText.h"
#include "base/ProgramState.h"
#include "base/modMessaging.h"

#include "platform/DatabaseError.h"
#include "platform/TabControl.h"
#include "platform/WaitCursor.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

TaskViewer::TaskViewer(ProgramState &state, View view, Hooks hooks)
    : m_state(state), m_view(view), m_hooks(std::move(hooks)), m_model(new TaskViewerModel(view.grdTasks))
{
    m_view.grdTasks->setModel(m_model);
    m_view.grdTasks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view.grdTasks->setSelectionBehavior(QAbstractItemView::SelectRows);
    layOutColumns();
}

TaskViewer::~TaskViewer() = default;

void TaskViewer::layOutColumns()
{
    QHeaderView *header = m_view.grdTasks->horizontalHeader();
    for (TaskViewerQuery::Field picture : {TaskViewerQuery::Origin, TaskViewerQuery::Role, TaskViewerQuery::Status})
        header->resizeSection(TaskViewerModel::ColumnOfField(picture), 48);
    header->resizeSection(TaskViewerModel::ColumnOfField(TaskViewerQuery::PIN), 120);
    header->setStretchLastSection(true);
}

void TaskViewer::UpdateTaskTabGrid(int tabIndex, bool askFilter)
{
    const WaitCursor wait;
    QString taskIds;
    if (m_hooks.updateTaskTabCaption)
        m_hooks.updateTaskTabCaption(taskIds);
    if (m_view.tabToC->CurrTab() != TaskViewerPage && tabIndex != TaskViewerPage)
        return;
    if (askFilter && !mayShowAll())
        return;
    // Without a statement of task ids there is nothing to choose by.
    if (taskIds.trimmed().isEmpty())
        return;
    QString statement;
    try {
        statement = TaskViewerQuery::Statement(m_state, taskIds);
        const QString kept = currentTransId();
        bind(TaskViewerQuery::Read(m_state, statement), kept);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.UpdateTaskTabGrid", statement);
    }
}

bool TaskViewer::mayShowAll()
{
    if (m_view.cboTaskFilter->currentIndex() != DisplayAllTasks)
        return true;
    if (m_hooks.selectedTreePin && !m_hooks.selectedTreePin().isEmpty())
        return true;
    if (modMessaging::AskYesNo(m_state, "Selecting this option could take a long time to process depending on the "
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

void TaskViewer::bind(const QList<QVariantList> &rows, const QString &keptTransId)
{
    m_model->SetRows(rows);
    if (rows.isEmpty())
        return;
    int row = keptTransId.isEmpty() ? -1 : m_model->RowOfTransId(keptTransId);
    if (row < 0)
        row = 0;
    m_view.grdTasks->selectionModel()->setCurrentIndex(
        m_model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool TaskViewer::CheckForCompletedTasks()
{
    TaskCompletion completion(m_state);
    completion.integrationOn = [this] { return m_hooks.integrationOn && m_hooks.integrationOn(); };
    completion.sendTaskToVendors = m_hooks.sendTaskToVendors;
    return completion.CheckForCompletedTasks();
}
