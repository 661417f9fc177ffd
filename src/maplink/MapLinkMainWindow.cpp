/*
 * Forwards each question of the map link to the peer service that can answer it. The service's
 * pointer in m_peers is tested on every call, so a window built without that subsystem still
 * answers: empty rows, false, null or 0, but true for the genealogy check. The condominium dialog
 * also needs m_chrome, for its parent window. No answer is kept here, so two calls in a row may
 * give different rows.
 */
#include "maplink/MapLinkMainWindow.h"

#include "base/services/GenealogyServices.h"
#include "base/services/LegacyTaskServices.h"
#include "base/services/MainChrome.h"
#include "base/services/ParcelServices.h"
#include "base/services/TaskCommitServices.h"
#include "base/services/TaskEditingServices.h"

ParcelRows MapLinkMainWindow::ParcelGridRows()
{
    return m_peers.parcels ? m_peers.parcels->GridRows() : ParcelRows();
}

ParcelRows MapLinkMainWindow::SelectedParcelRows()
{
    return m_peers.parcels ? m_peers.parcels->SelectedRows() : ParcelRows();
}

ParcelRows MapLinkMainWindow::ParcelGridRowsOf(const QList<long> &parcelIds)
{
    return m_peers.parcels ? m_peers.parcels->RowsOfParcels(parcelIds) : ParcelRows();
}

bool MapLinkMainWindow::GridHasRows()
{
    return m_peers.parcels && m_peers.parcels->GridRowCount() > 0;
}

const clsTaskType *MapLinkMainWindow::GetSelectedTaskTypeObject(long &typeId)
{
    // Without the service typeId keeps the value the caller passed in, so the null result has to
    // be tested before the id is used.
    return m_peers.taskEditing ? m_peers.taskEditing->GetSelectedTaskTypeObject(typeId) : nullptr;
}

bool MapLinkMainWindow::TaskHasComplexGenealogy(const QList<qint64> &parcelIds)
{
    // A question that cannot be asked counts as complex, so a delete is refused.
    return !m_peers.genealogy || m_peers.genealogy->TaskHasComplexGenealogy(parcelIds);
}

int MapLinkMainWindow::SelectCondoCommonParcel(const ParcelRows &rows, long &parentId, QString &parentPin)
{
    // The same 0 as when there is no common area to choose; parentId and parentPin stay as they
    // were passed in.
    if (!m_peers.taskEditing)
        return 0;
    return m_peers.taskEditing->SelectCondoCommonParcel(m_chrome.DialogParent(), rows, parentId, parentPin);
}

bool MapLinkMainWindow::CheckForCompletedTasks(QList<long> &completedTasks)
{
    return m_peers.taskCommit && m_peers.taskCommit->MarkCompletedTasks(completedTasks);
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
