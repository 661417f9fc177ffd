#include "maplink/MapLinkMainWindow.h"

#include "app/MainBar.h"
#include "app/MainPages.h"
#include "app/MainStatusBar.h"
#include "app/frmStart.h"
#include "taskstore/LegacyTaskRecorder.h"
#include "maplink/LinkCommand.h"
#include "maplink/SnakeLink.h"
#include "taskstore/TaskCompletion.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QTableView>

void MapLinkMainWindow::SetConnectionPicture(const QString &key)
{
    m_window.sbrMain().SetPanelPicture(5, key);
}

void MapLinkMainWindow::SetConnectToolsEnabled(bool connectEnabled, bool disconnectEnabled)
{
    if (QAction *tool = m_window.abrMain().Tool("btnConnect"))
        tool->setEnabled(connectEnabled);
    if (QAction *tool = m_window.abrMain().Tool("btnDisconnect"))
        tool->setEnabled(disconnectEnabled);
}

void MapLinkMainWindow::SetGridCaption(const QString &caption)
{
    m_window.Pages().cardsCaption()->setText(caption);
}

void MapLinkMainWindow::SetOperationText(const QString &text)
{
    m_window.sbrMain().SetPanelText(4, text);
}

bool MapLinkMainWindow::integrationOn() const
{
    const QAction *tool = m_window.abrMain().Tool("btnIntegration");
    return tool && tool->isChecked();
}

bool MapLinkMainWindow::CheckForCompletedTasks()
{
    TaskCompletion completion(m_state);
    completion.integrationOn = [this] { return integrationOn(); };
    return completion.CheckForCompletedTasks();
}

void MapLinkMainWindow::UpdateTaskTabGrid(int tabIndex, bool askBeforeShowingAll)
{
    m_window.Services().taskCommit->UpdateTaskTabGrid(tabIndex, askBeforeShowingAll);
}

void MapLinkMainWindow::RefreshGrids()
{
    m_window.Services().parcels->RefreshGrids();
}

void MapLinkMainWindow::ParcelsSelectedFromMap(const QString &list, bool isPinList)
{
    m_window.Services().parcels->ParcelsSelectedFromMap(list, isPinList);
}

const clsTaskType *MapLinkMainWindow::GetSelectedTaskTypeObject(long &typeId)
{
    return m_window.Services().taskEditing->GetSelectedTaskTypeObject(typeId);
}

bool MapLinkMainWindow::GridHasRows()
{
    const QAbstractItemModel *rows = m_window.Pages().dgCards()->model();
    return rows && rows->rowCount() > 0;
}

QList<GridParcel> MapLinkMainWindow::SelectedGridParcels()
{
    QList<GridParcel> parcels;
    for (const ToolCommands::SelectedParcel &p : m_window.Services().parcels->SelectedParcels())
        parcels << GridParcel{p.id.toLongLong(), p.pin, p.active, p.status, long(p.parcelType.toDouble())};
    return parcels;
}

void MapLinkMainWindow::UpdateGridSelection()
{
    m_window.Services().parcels->UpdateGridSelection();
}

void MapLinkMainWindow::SetProgressText(const QString &text)
{
    m_window.sbrMain().SetPanelText(3, text);
}

bool MapLinkMainWindow::TaskHasComplexGenealogy(const QList<qint64> &parcelIds)
{
    return m_window.Services().genealogy->TaskHasComplexGenealogy(parcelIds);
}

bool MapLinkMainWindow::CloseOpenTransactions(long transTypeId, qint64 parcelId, QList<long> &completedTasks)
{
    return TaskCompletion(m_state).CloseOpenTransactions(transTypeId, parcelId, completedTasks);
}

long MapLinkMainWindow::WriteLegacyTask(long taskTypeId, const QStringList &pins)
{
    return LegacyTaskRecorder(m_state).WriteTask(taskTypeId, pins);
}

void MapLinkMainWindow::AnnounceCompletedTasks(const QList<long> &taskIds)
{
    TaskCompletion completion(m_state);
    completion.integrationOn = [this] { return integrationOn(); };
    completion.AnnounceCompleted(taskIds);
}

void MapLinkMainWindow::LegacyTaskWritten(long taskId, long taskTypeId)
{
    LegacyTaskRecorder::Hooks hooks;
    hooks.integrationOn = [this] { return integrationOn(); };
    hooks.processEvents = [] { QCoreApplication::processEvents(); };
    hooks.updateTaskTabGrid = [this](int tab, bool ask) { UpdateTaskTabGrid(tab, ask); };
    LegacyTaskRecorder(m_state, hooks).AfterWrite(taskId, taskTypeId);
}

ParcelRows MapLinkMainWindow::ParcelGridRows()
{
    return m_window.Services().parcels->GridRows();
}

int MapLinkMainWindow::SelectCondoCommonParcel(const ParcelRows &rows, long &parentId, QString &parentPin)
{
    return m_window.Services().taskEditing->SelectCondoCommonParcel(&m_window, rows, parentId, parentPin);
}

void MapLinkMainWindow::LinkParcelRecordRemove(const QString &ids)
{
    if (m_command)
        m_command->LinkParcelRecordRemove(ids);
}

void MapLinkMainWindow::LinkParcelRecord(bool start)
{
    if (m_command)
        m_command->LinkParcelRecord(start);
}

bool MapLinkMainWindow::SnakeLinkStarted() const
{
    return m_snake && m_snake->Started();
}

void MapLinkMainWindow::LinkParcelRecordsBySnake(bool start, const QString &linkedIds)
{
    if (m_snake)
        m_snake->LinkParcelRecordsBySnake(start, linkedIds);
}
