#include "maplink/MapLinkMainWindow.h"

#include "app/MainBar.h"
#include "app/MainPages.h"
#include "app/MainStatusBar.h"
#include "app/frmStart.h"
#include "taskstore/TaskCompletion.h"

#include <QAction>
#include <QLabel>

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

bool MapLinkMainWindow::CheckForCompletedTasks()
{
    TaskCompletion completion(m_state);
    completion.integrationOn = [this] {
        const QAction *tool = m_window.abrMain().Tool("btnIntegration");
        return tool && tool->isChecked();
    };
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
