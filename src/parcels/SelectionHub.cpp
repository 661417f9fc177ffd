/*
 * Brings tools, status panels and right-hand pages in line with the current grid selection in one
 * pass. The selected rows are read once through a hook, and the same list gives the count shown
 * and the tool states. Linked views are refreshed first, then pages are marked for rebuilding,
 * then the shown tab is activated, and the tools are set last. An error in that chain is reported
 * here and does not reach the caller.
 */
#include "parcels/SelectionHub.h"

#include "platform/db/BusyEvent.h"
#include "platform/linking/LinkingModel.h"
#include "platform/system/ProgramError.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/WaitCursor.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/services/MainChrome.h"
#include "base/services/OutsideDataServices.h"
#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"

#include <exception>

SelectionHub::SelectionHub(ProgramState &state, MainChrome &chrome, TabControl &tabPlugIns,
                           const ServicePeers &peers, Hooks hooks)
    : m_state(state), m_chrome(chrome), m_tabPlugIns(tabPlugIns), m_peers(peers), m_hooks(std::move(hooks))
{
}

void SelectionHub::applyTools(const SelectionToolRules::Tools &tools)
{
    // Goes through every governed name, so a tool the rules do not allow is switched off as well.
    for (const QString &name : SelectionToolRules::ToolNames())
        m_chrome.SetToolEnabled(name, SelectionToolRules::Enabled(tools, name));
}

void SelectionHub::enableLaunchUrlPage()
{
    for (int i = 0; i < m_tabPlugIns.NumTabs(); ++i) {
        // The caption is compared with its "&" mnemonic mark, so it must match the tab's text
        // exactly. This method only enables the page.
        if (m_tabPlugIns.TabCaption(i) == "&Launch URL") {
            m_tabPlugIns.SetTabEnabled(i, true);
            return;
        }
    }
}

void SelectionHub::UpdateGridSelection()
{
    const long model = m_state.linkingModel ? m_state.linkingModel->Model() : 0;
    // Nothing selected: every parcel tool off but the map selection. The
    // tools are set once, to what the selection allows; an error on the way
    // leaves them all off.
    const SelectionToolRules::Tools none = SelectionToolRules::Evaluate({}, model, m_state.stateCode);
    try {
        const QList<SelectionToolRules::Row> rows =
            m_hooks.selectedRows ? m_hooks.selectedRows() : QList<SelectionToolRules::Row>();
        m_chrome.SetPanelPicture(2, "cardgridselection");
        m_chrome.SetPanelText(2, QString::number(rows.size()));
        // Read before the refresh, so that the tab left out there is the same one activated below.
        const int shown = m_tabPlugIns.CurrTab();
        if (m_peers.outsideData) {
            // Lives to the end of this block only, so the pointer is given back before the pages
            // are marked and activated.
            WaitCursor wait;
            m_peers.outsideData->RefreshLinkedViewsExcept(shown);
        }
        if (m_hooks.markPagesForRebuild)
            m_hooks.markPagesForRebuild();
        m_chrome.ActivateMainTab(shown);
        applyTools(rows.isEmpty() ? none : SelectionToolRules::Evaluate(rows, model, m_state.stateCode));
        if (!rows.isEmpty())
            enableLaunchUrlPage();
    } catch (const std::exception &e) {
        // Also takes back tools already switched on when the error comes later, such as while
        // enabling the page.
        applyTools(none);
        ErrorBoundary::Report(m_state, e, "frmStart.UpdateGridSelection",
                              {.form = ErrorBoundary::Form::Short});
    }
    // These lines stand after the handler, so the run is counted and the panels are cleared after
    // a reported error too.
    m_chrome.SetPanelText(3, QString());
    m_chrome.ClearPassingPanelTexts();
    ++m_state.selectionHubRuns;
    m_state.selectionOwesRead = BusyEvent::Stands();
}
