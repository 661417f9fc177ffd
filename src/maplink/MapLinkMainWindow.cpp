#include "maplink/MapLinkMainWindow.h"

#include "base/services/GenealogyServices.h"
#include "base/services/LegacyTaskServices.h"
#include "base/services/MainChrome.h"
#include "base/services/ParcelServices.h"
#include "base/services/TaskCommitServices.h"
#include "base/services/TaskEditingServices.h"
#include "maplink/LinkCommand.h"
#include "maplink/SnakeLink.h"

void MapLinkMainWindow::SetConnectionPicture(const QString &key)
{
    m_chrome.SetPanelPicture(5, key);
}

void MapLinkMainWindow::SetConnectToolsEnabled(bool connectEnabled, bool disconnectEnabled)
{
    m_chrome.SetToolEnabled("btnConnect", connectEnabled);
    m_chrome.SetToolEnabled("btnDisconnect", disconnectEnabled);
}

void MapLinkMainWindow::SetGridCaption(const QString &caption)
{
    m_chrome.SetCardsCaption(caption);
}

void MapLinkMainWindow::SetOperationText(const QString &text)
{
    m_chrome.SetPanelText(4, text);
}

void MapLinkMainWindow::SetPassingOperationText(const QString &text)
{
    m_chrome.SetPassingPanelText(4, text);
}

bool MapLinkMainWindow::CheckForCompletedTasks(QList<long> &completedTasks)
{
    return m_peers.taskCommit && m_peers.taskCommit->MarkCompletedTasks(completedTasks);
}

void MapLinkMainWindow::UpdateTaskTabGrid(int tabIndex, bool askBeforeShowingAll)
{
    if (m_peers.taskCommit)
        m_peers.taskCommit->UpdateTaskTabGrid(tabIndex, askBeforeShowingAll);
}

void MapLinkMainWindow::RefreshGrids()
{
    if (m_peers.parcels)
        m_peers.parcels->RefreshGrids();
}

void MapLinkMainWindow::RefreshParcels(const QSet<long> &parcelIds)
{
    if (!m_peers.parcels)
        return;
    // While a link queue runs, a reply about its lots reads only them: the
    // queue's end reads the whole grid.
    if (m_command && m_command->RunsQueueOf(parcelIds))
        m_peers.parcels->RefreshParcels(parcelIds);
    else
        m_peers.parcels->RefreshGrids();
}

void MapLinkMainWindow::ParcelsSelectedFromMap(const QString &list, bool isPinList)
{
    if (m_peers.parcels)
        m_peers.parcels->ParcelsSelectedFromMap(list, isPinList);
}

void MapLinkMainWindow::ctAddNewGeoParcelsToGrid(const clsTaskType *taskType, const QString &parcels)
{
    if (m_peers.taskEditing)
        m_peers.taskEditing->ctAddNewGeoParcelsToGrid(taskType, parcels);
}

const clsTaskType *MapLinkMainWindow::GetSelectedTaskTypeObject(long &typeId)
{
    return m_peers.taskEditing ? m_peers.taskEditing->GetSelectedTaskTypeObject(typeId) : nullptr;
}

bool MapLinkMainWindow::GridHasRows()
{
    return m_peers.parcels && m_peers.parcels->GridRowCount() > 0;
}

void MapLinkMainWindow::UpdateGridSelection()
{
    if (m_peers.parcels)
        m_peers.parcels->UpdateGridSelection();
}

void MapLinkMainWindow::SetProgressText(const QString &text)
{
    m_chrome.SetPanelText(3, text);
}

bool MapLinkMainWindow::TaskHasComplexGenealogy(const QList<qint64> &parcelIds)
{
    // A question that cannot be asked counts as complex, so a delete is refused.
    return !m_peers.genealogy || m_peers.genealogy->TaskHasComplexGenealogy(parcelIds);
}

QSet<qint64> MapLinkMainWindow::CloseOpenTransactions(long transTypeId, const QList<qint64> &parcelIds,
                                                      QList<long> &completedTasks)
{
    if (!m_peers.legacyTasks)
        return {};
    return m_peers.legacyTasks->CloseOpenTransactions(transTypeId, parcelIds, completedTasks);
}

long MapLinkMainWindow::WriteLegacyTask(long taskTypeId, const QStringList &pins)
{
    return m_peers.legacyTasks ? m_peers.legacyTasks->WriteTask(taskTypeId, pins) : 0;
}

void MapLinkMainWindow::AnnounceCompletedTasks(const QList<long> &taskIds)
{
    if (m_peers.legacyTasks)
        m_peers.legacyTasks->AnnounceCompleted(taskIds);
}

void MapLinkMainWindow::LegacyTaskWritten(long taskId, long taskTypeId)
{
    if (m_peers.legacyTasks)
        m_peers.legacyTasks->AfterWrite(taskId, taskTypeId);
}

ParcelRows MapLinkMainWindow::ParcelGridRows()
{
    return m_peers.parcels ? m_peers.parcels->GridRows() : ParcelRows();
}

ParcelRows MapLinkMainWindow::ParcelGridRowsOf(const QList<long> &parcelIds)
{
    return m_peers.parcels ? m_peers.parcels->RowsOfParcels(parcelIds) : ParcelRows();
}

ParcelRows MapLinkMainWindow::SelectedParcelRows()
{
    return m_peers.parcels ? m_peers.parcels->SelectedRows() : ParcelRows();
}

int MapLinkMainWindow::SelectCondoCommonParcel(const ParcelRows &rows, long &parentId, QString &parentPin)
{
    if (!m_peers.taskEditing)
        return 0;
    return m_peers.taskEditing->SelectCondoCommonParcel(m_chrome.DialogParent(), rows, parentId, parentPin);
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

QString MapLinkMainWindow::LinkingPin(qint64 parcelId)
{
    QString pin = m_command ? m_command->PinOf(parcelId) : QString();
    if (pin.isEmpty() && m_snake)
        pin = m_snake->PinOf(parcelId);
    return pin;
}

QString MapLinkMainWindow::StopLinking(const QString &answeredIds)
{
    QStringList words;
    if (m_command)
        words << m_command->StopRun(answeredIds);
    if (m_snake)
        words << m_snake->StopRun(answeredIds);
    words.removeAll(QString());
    return words.join(QLatin1Char(' '));
}

void MapLinkMainWindow::ConversationRenewed(bool afresh)
{
    if (m_command)
        m_command->ConversationRenewed(afresh);
    if (m_snake)
        m_snake->ConversationRenewed(afresh);
}
