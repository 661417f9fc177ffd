/*
 * Links the program with its vendor plug-ins: it sets up the swap-table page, passes that page's
 * events to the plug-in wrappers in tabObjects, and hands tasks and attributes to the plug-in
 * manager. The manager may be absent, and the task and attribute calls then do nothing. Task
 * documents cross to and from the manager as UTF-8 bytes.
 */
#include "outside/OutsideDataService.h"

#include "base/state/ProgramState.h"
#include "base/services/MainChrome.h"
#include "outside/SwapTablePage.h"
#include "outside/clsPlugInManager.h"
#include "outside/clsVendorPlugIn.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/ui/TabControl.h"

OutsideDataService::OutsideDataService(ProgramState &state, MainChrome *chrome, TabControl *tabs,
                                       std::unique_ptr<LinkedViewServices> linkedViews,
                                       ServicePeer<clsPlugInManager> plugInManager)
    : m_state(state), m_chrome(chrome), m_tabs(tabs), m_linkedViews(std::move(linkedViews)),
      m_manager(std::move(plugInManager))
{
}

OutsideDataService::~OutsideDataService() = default;

void OutsideDataService::SetupSwapTableTab()
{
    SwapTableSetup::Hooks hooks;
    hooks.createComponent = m_createComponent;
    hooks.pageControls = [this](QWidget *page) {
        // The page is made at the first call that brings a widget and kept in m_page. Later calls
        // return the same page whatever widget they pass; a null widget before that returns m_page
        // still unset.
        if (!m_page && page) {
            m_page = new SwapTablePage(page, 0,
                                       [this](int event, int index) { RaisePlugInPageEvent(event, index); });
            // The range is fitted once, at creation, and just when a "Database" pin is present.
            if (m_state.pinGlyphs && m_state.pinGlyphs->Exists(QStringLiteral("Database")))
                m_page->FitRangeToPin(m_state.pinGlyphs->Item(QStringLiteral("Database")).Length());
        }
        return m_page;
    };
    SwapTableSetup(m_state, m_tabs, m_manager.get(), m_chrome, std::move(hooks)).SetupSwapTableTab();
}

void OutsideDataService::RaisePlugInPageEvent(int event, int index)
{
    // The loop walks a copy of the list, so a handler that adds or removes tab objects cannot
    // upset it, and the shared pointers in the copy keep each object alive until the loop ends.
    const auto objects = m_state.tabObjects;
    for (const auto &object : objects) {
        auto *wrapper = dynamic_cast<clsVendorPlugIn *>(object.get());
        if (!wrapper)
            continue;
        switch (event) {
        case SwapTablePage::ClearBtnClick:
            wrapper->m_frmStart_PlugInClearBtnClick(index);
            break;
        case SwapTablePage::InfoBtnClick:
            wrapper->m_frmStart_PlugInInfoBtnClick(index);
            break;
        case SwapTablePage::SaveBtnClick:
            wrapper->m_frmStart_PlugInSaveBtnClick(index);
            break;
        case SwapTablePage::RangeTypeCboClick:
            wrapper->m_frmStart_PlugInRangeTypeCboClick(index);
            break;
        case SwapTablePage::StartIOBtnClick:
            wrapper->m_frmStart_PlugInStartIOBtnClick(index);
            break;
        case SwapTablePage::ToggleIOBtnClick:
            wrapper->m_frmStart_PlugInToggleIOBtnClick(index);
            break;
        // An event number outside the cases above is ignored.
        default:
            break;
        }
    }
}

QString OutsideDataService::GatherTaskDocument(long taskId, int respondMethod)
{
    if (!m_manager)
        return QString();
    // Without a manager the result is empty, and sending an empty document does nothing, so the
    // result can be passed straight on to SendTaskToVendors.
    return QString::fromUtf8(m_manager->GatherTaskDocument(taskId, respondMethod));
}

void OutsideDataService::SendTaskToVendors(const QString &document)
{
    if (m_manager && !document.isEmpty())
        m_manager->DeliverTaskDocument(document.toUtf8());
}

void OutsideDataService::SendTaskToVendors(long taskId, int respondMethod)
{
    // This overload gives the manager the task's id, where the one above delivers a document
    // already gathered.
    if (m_manager)
        m_manager->m_frmStart_SendTaskToVendors(taskId, respondMethod);
}

void OutsideDataService::SendAttributeToVendors(const QString &attributeId, long documentId, long eventType)
{
    if (m_manager)
        m_manager->m_frmStart_SendAttributeToVendors(attributeId, documentId, eventType);
}
