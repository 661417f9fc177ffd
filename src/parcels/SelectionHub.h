#pragma once

// The selection hub (UpdateGridSelection): brings the tool bar, the status
// bar and the right-hand pages in step with the parcels selected in the
// parcel grid. Every change of the grid's rows or selection ends here.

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
        // Recounts the linked views whose pages are not the one at the index.
        std::function<void(int shownIndex)> refreshInActiveLinkedViews;
        // Marks the genealogy and create-task pages for rebuilding.
        std::function<void()> markPagesForRebuild;
        // Binds or refreshes the right-hand page at the index.
        std::function<void(int index)> activateMainTab;
        // Puts the mouse pointer back to the default.
        std::function<void()> restorePointer;
    };

    SelectionHub(ProgramState &state, MainChrome &chrome, TabControl &tabPlugIns, Hooks hooks);

    void UpdateGridSelection();

private:
    void applyTools(const SelectionToolRules::Tools &tools);
    void enableLaunchUrlPage();

    ProgramState &m_state;
    MainChrome &m_chrome;
    TabControl &m_tabPlugIns;
    Hooks m_hooks;
};
