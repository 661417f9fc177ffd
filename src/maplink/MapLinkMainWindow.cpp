#include "maplink/MapLinkMainWindow.h"

#include "app/MainBar.h"
#include "app/MainPages.h"
#include "app/MainStatusBar.h"
#include "app/frmStart.h"
#include "maplink/LinkCommand.h"
#include "maplink/SnakeLink.h"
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

void MapLinkMainWindow::SetProgressText(const QString &text)
{
    m_window.sbrMain().SetPanelText(3, text);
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
