#include "maplink/MapLinkMainWindow.h"

#include "base/services/MainChrome.h"
#include "base/services/ParcelServices.h"
#include "base/services/TaskCommitServices.h"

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

bool MapLinkMainWindow::CheckForCompletedTasks()
{
    return m_peers.taskCommit && m_peers.taskCommit->CheckForCompletedTasks();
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

void MapLinkMainWindow::ParcelsSelectedFromMap(const QString &list, bool isPinList)
{
    if (m_peers.parcels)
        m_peers.parcels->ParcelsSelectedFromMap(list, isPinList);
}
