#pragma once

// The outside-data subsystem as the main window sees it. The vendor plug-in
// side is this class's own: the swap-table page and its events, task
// documents gathered by the task commit (inside its transaction) and
// delivered after it, completed tasks and saved attribute changes, all
// through the main window's plug-in manager. The linked views and the web
// page are another object's (LinkedViewsAndWebPage), to which their calls
// are passed on unchanged.

#include "base/services/OutsideDataServices.h"
#include "base/services/ServicePeers.h"
#include "outside/SwapTableSetup.h"

#include <memory>

class MainChrome;
class clsPlugInManager;
class SwapTablePage;
class TabControl;
struct ProgramState;

class OutsideDataService : public OutsideDataServices {
public:
    // plugInManager: the main window's plug-in manager, made by a project's
    // start and released by its shut-down; without one the plug-in calls do
    // nothing.
    OutsideDataService(ProgramState &state, MainChrome *chrome, TabControl *tabs,
                       std::unique_ptr<LinkedViewServices> linkedViews,
                       ServicePeer<clsPlugInManager> plugInManager);
    ~OutsideDataService() override;

    // Tests give their own component in place of the plug-in folder's.
    void SetComponentFactory(std::function<std::unique_ptr<VendorPlugInComponent>()> create)
    {
        m_createComponent = std::move(create);
    }

    void SetupLinkedViewTabs() override { m_linkedViews->SetupLinkedViewTabs(); }
    void UpdateLaunchURLTab(int pageIndex) override { m_linkedViews->UpdateLaunchURLTab(pageIndex); }
    QString LinkedViewParentField(int tabIndex) override
    {
        return m_linkedViews->LinkedViewParentField(tabIndex);
    }
    bool LinkedViewHasRecord(int tabIndex, const QString &value) override
    {
        return m_linkedViews->LinkedViewHasRecord(tabIndex, value);
    }
    QSet<QString> LinkedViewRecords(int tabIndex, const QStringList &values) override
    {
        return m_linkedViews->LinkedViewRecords(tabIndex, values);
    }
    void RefreshLinkedViewsExcept(int shownIndex) override
    {
        m_linkedViews->RefreshLinkedViewsExcept(shownIndex);
    }

    void SetupSwapTableTab() override;
    QString GatherTaskDocument(long taskId, int respondMethod) override;
    void SendTaskToVendors(const QString &document) override;
    void SendTaskToVendors(long taskId, int respondMethod) override;
    void SendAttributeToVendors(const QString &attributeId, long documentId, long eventType) override;

    // Raises a plug-in page event (1 to 6) to every plug-in of the page.
    void RaisePlugInPageEvent(int event, int index);
    SwapTablePage *Page() const { return m_page; }

private:
    ProgramState &m_state;
    MainChrome *m_chrome;
    TabControl *m_tabs;
    std::unique_ptr<LinkedViewServices> m_linkedViews;
    ServicePeer<clsPlugInManager> m_manager;
    SwapTablePage *m_page = nullptr;
    std::function<std::unique_ptr<VendorPlugInComponent>()> m_createComponent;
};
