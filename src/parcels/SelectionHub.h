#pragma once

// The selection hub (UpdateGridSelection): brings the tool bar, the status
// bar and the right-hand pages in step with the parcels selected in the
// parcel grid. Every change of the grid's rows or selection ends here.
// The hub takes off only the pointer it set itself: a command that
// changed the selection keeps its hourglass for the work after the hub.

#include "base/services/ServicePeers.h"
#include "parcels/SelectionToolRules.h"

#include <functional>

class MainChrome;
class TabControl;
struct ProgramState;

class SelectionHub {
public:
    struct Hooks {
        // ACTIVE and STATUS of each selected row of the parcel grid, one
        // entry per selected parcel.
        std::function<QList<SelectionToolRules::Row>()> selectedRows;
        // Marks the genealogy and create-task pages for rebuilding.
        std::function<void()> markPagesForRebuild;
    };

    // The chrome binds or refreshes the shown right-hand page; the outside
    // data recounts the linked views whose pages are not shown.
    SelectionHub(ProgramState &state, MainChrome &chrome, TabControl &tabPlugIns, const ServicePeers &peers,
                 Hooks hooks);

    void UpdateGridSelection();

private:
    void applyTools(const SelectionToolRules::Tools &tools);
    void enableLaunchUrlPage();

    ProgramState &m_state;
    MainChrome &m_chrome;
    TabControl &m_tabPlugIns;
    ServicePeers m_peers;
    Hooks m_hooks;
};
