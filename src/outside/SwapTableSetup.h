#pragma once

// Sets up the vendor plug-in's page at start: with an outgoing swap
// connection whose data source exists and answers, it creates the component
// (ProgID "BvkOutgoingSwap.Resources"), checks its type ("MRA" before the
// first "_") and its Initialize, wraps it in a clsVendorPlugIn bound to the
// page's controls (the range and import/export controls only for the
// plug-in's administrators), puts the wrapper among the tab objects, gives it
// its handshake and configures the plug-in manager. Without a plug-in the
// page is removed. Either way the Integration tool is enabled exactly when a
// plug-in was set up.
//
// A component that throws during the set-up is treated as refusing: an
// error in Initialize keeps it out, an error in the administrator check
// gives no administrator's controls.

#include "platform/VendorPlugInComponent.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TabControl;
class SwapTablePage;
class clsPlugInManager;
struct ProgramState;

class SwapTableSetup {
public:
    static constexpr const char *ProgId = "BvkOutgoingSwap.Resources";

    struct Hooks {
        // Creates the component; the plug-in loader's unless a test gives one.
        std::function<std::unique_ptr<VendorPlugInComponent>()> createComponent;
        // Enables or disables the tool "btnIntegration".
        std::function<void(bool enabled)> setIntegrationEnabled;
        // The page's controls over a page widget (made on first use).
        std::function<SwapTablePage *(QWidget *page)> pageControls;
    };

    SwapTableSetup(ProgramState &state, TabControl *tabs, clsPlugInManager *manager, Hooks hooks);

    void SetupSwapTableTab();

    // The type test of a component's GetPlugInType: its part before the
    // first "_" (all of it without one), upper-cased, is "MRA".
    static bool IsMraType(const QString &plugInType);

private:
    // The wrapper, set up and in the tab objects; false when the component
    // was refused.
    bool setUpPlugIn(int page);

    ProgramState &m_state;
    TabControl *m_tabs;
    clsPlugInManager *m_manager;
    Hooks m_hooks;
};
