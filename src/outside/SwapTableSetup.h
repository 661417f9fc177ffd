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

#include "platform/plugin/VendorPlugInComponent.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class MainChrome;
class QWidget;
class TabControl;
class SwapTablePage;
class clsVendorPlugIn;
class clsPlugInManager;
struct ProgramState;

class SwapTableSetup {
public:
    static constexpr const char *ProgId = "BvkOutgoingSwap.Resources";

    struct Hooks {
        // Creates the component; the plug-in loader's unless a test gives one.
        std::function<std::unique_ptr<VendorPlugInComponent>()> createComponent;
        // The page's controls over a page widget (made on first use).
        std::function<SwapTablePage *(QWidget *page)> pageControls;
    };

    // The chrome (none: no tool bar) enables or disables the tool
    // "btnIntegration".
    SwapTableSetup(ProgramState &state, TabControl *tabs, clsPlugInManager *manager, MainChrome *chrome,
                   Hooks hooks);

    void SetupSwapTableTab();

    // The type test of a component's GetPlugInType: its part before the
    // first "_" (all of it without one), upper-cased, is "MRA".
    static bool IsMraType(const QString &plugInType);

private:
    // The wrapper, set up and in the tab objects; false when the component
    // was refused.
    bool setUpPlugIn(int page);
    // The component, created, of the MRA type, initialized and told the
    // parcel table; null when it was refused.
    std::unique_ptr<VendorPlugInComponent> acceptedComponent();
    // The component's settings copied into the wrapper, each call guarded.
    static void copySettings(VendorPlugInComponent &c, clsVendorPlugIn &wrapper);
    // The component's master columns that the parcel table holds.
    std::shared_ptr<QStringList> masterColumns(VendorPlugInComponent &c) const;
    // The page's list and buttons, and the page's position, given to the wrapper.
    static void bindControls(clsVendorPlugIn &wrapper, SwapTablePage *controls, int page);
    // The range and import/export controls: the administrator's for the
    // three transferal methods, hidden otherwise.
    static void showRangeControls(clsVendorPlugIn &wrapper, SwapTablePage &controls, bool administrator);
    static void bindRangeControls(clsVendorPlugIn &wrapper, SwapTablePage &controls);

    ProgramState &m_state;
    TabControl *m_tabs;
    clsPlugInManager *m_manager;
    MainChrome *m_chrome;
    Hooks m_hooks;
};
