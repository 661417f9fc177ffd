#pragma once

// The to-do subsystem's page over widgets of its own (the to-do grid, the
// task viewer's tab control, filter and grid) on the sample project, with a
// chrome whose pop-up menus a test answers and a parcel service whose folder
// a test chooses.

#include "NullServices.h"
#include "ToDoFixture.h"

#include "base/services/MainChrome.h"
#include "base/services/ParcelServices.h"
#include "platform/ui/TabControl.h"
#include "todotasks/ToDoTaskPage.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

#include <functional>
#include <memory>

class MenuChrome : public NullMainChrome {
public:
    QAction *ShowPopupMenu(QMenu &menu, const QPoint &) override
    {
        shown.clear();
        for (QAction *a : menu.actions())
            if (a->isVisible())
                shown << (a->isSeparator() ? QString("-") : a->text() + (a->isEnabled() ? "" : " (off)"));
        for (QAction *a : menu.actions())
            if (a->objectName() == choose)
                return a;
        return nullptr;
    }

    QString choose;
    QStringList shown;
};

class FolderParcels : public NullParcelServices {
public:
    void InitCardTree() override {}
    void CreateRecordStyles() override {}
    void UpdateGridSelection() override {}
    QString GetSelectedTreePin() override { return folder; }
    void ParcelSelectSingleRow(const QString &value, bool byPin) override { located << value; }

    QString folder;
    QStringList located;
};

class PageFixture : public ToDoFixture {
protected:
    void SetUpSample() override
    {
        ToDoFixture::SetUpSample();
        tabToC.AddPage(new QWidget, "FoldersTab", "&Folders");
        tabToC.AddPage(new QWidget, "TaskViewerTab", "&Task Viewer");
        filter.addItems({"Top 100 Pending Tasks", "Top 100 Completed Tasks", "All Pending Tasks",
                         "All Completed Tasks", "Display All Tasks"});
        ToDoTaskPage::Controls c;
        c.grdToDo = &grdToDo;
        c.cmdToDoFilter = &cmdToDoFilter;
        c.tabToC = &tabToC;
        c.cboTaskFilter = &filter;
        c.grdTasks = &grdTasks;
        page = std::make_unique<ToDoTaskPage>(state, c, chrome,
                                              ServicePeers{.parcels = &parcels, .taskCommit = taskCommit});
    }
    void TearDown() override
    {
        page.reset();
        ToDoFixture::TearDown();
    }

    MenuChrome chrome;
    FolderParcels parcels;
    TabControl tabToC;
    QComboBox filter;
    QTableView grdTasks;
    QTableView grdToDo;
    QToolButton cmdToDoFilter;
    // The page's task commit peer, empty unless a test fills it.
    std::unique_ptr<TaskCommitServices> taskCommit;
    std::unique_ptr<ToDoTaskPage> page;
};
