/*
 * Decides whether the current project gets a vendor plug-in page and, if so, connects the plug-in
 * to it. SetupSwapTableTab tests the swap connection first, then setUpPlugIn creates and checks
 * the component, copies its settings into a clsVendorPlugIn, binds the page's controls and informs
 * the plug-in manager. If any of the tests fails, the tab is removed and the integration button
 * disabled. Calls into the component made here go through guarded or guardedDo, so a plug-in error
 * is logged and replaced by a fallback instead of ending the set-up.
 */
#include "outside/SwapTableSetup.h"

#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/state/modGlobals.h"
#include "base/errors/modMessaging.h"
#include "base/services/MainChrome.h"
#include "outside/PlugInLogging.h"
#include "outside/SwapTablePage.h"
#include "outside/clsPlugInManager.h"
#include "outside/clsVendorPlugIn.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/ui/ImageList.h"
#include "platform/system/ProgramError.h"
#include "platform/db/ProjectConnection.h"
#include "platform/db/SwapConnection.h"
#include "platform/ui/TabControl.h"
#include "platform/plugin/VendorPlugInLoader.h"

namespace {

const QString kProcedure = QStringLiteral("frmStart.SetupSwapTableTab");

// Runs one call of the component; an error is logged and answered by
// fallback.
template <typename T, typename F> T guarded(const char *what, F &&call, T fallback)
{
    // The second catch takes whatever is not a std::exception, so that nothing thrown by the call
    // gets past this point.
    try {
        return call();
    } catch (const std::exception &e) {
        qCWarning(plugInLog) << "The plug-in failed in" << what << ":" << e.what();
    } catch (...) {
        qCWarning(plugInLog) << "The plug-in failed in" << what;
    }
    return fallback;
}

template <typename F> void guardedDo(const char *what, F &&call)
{
    // Gives a call without a result a dummy one, so that both forms share one error path. The
    // caller is not told of a failure and goes on with its next step.
    guarded<bool>(
        what,
        [&] {
            call();
            return true;
        },
        false);
}

} // namespace

SwapTableSetup::SwapTableSetup(ProgramState &state, TabControl *tabs, clsPlugInManager *manager,
                               MainChrome *chrome, Hooks hooks)
    : m_state(state), m_tabs(tabs), m_manager(manager), m_chrome(chrome), m_hooks(std::move(hooks))
{
    // A factory given by the caller takes precedence. The loader's reason for a failure is logged
    // here, because the callers see only a null component.
    if (!m_hooks.createComponent)
        m_hooks.createComponent = [] {
            QString why;
            auto component = VendorPlugInLoader::CreateObject(QLatin1String(ProgId), &why);
            if (!component)
                qCWarning(plugInLog).noquote() << why;
            return component;
        };
}

void SwapTableSetup::SetupSwapTableTab()
{
    // Stays false on every path but a completed setUpPlugIn; the tab and the toolbar button both
    // follow it at the end.
    bool kept = false;
    try {
        // Without a tab control or the tab the page is -1, which skips all the steps but the
        // button's.
        const int page = m_tabs ? m_tabs->IndexOfKey(QStringLiteral("SwapTableTab")) : -1;
        if (page >= 0)
            m_tabs->setTabIcon(page, ImageList::Icon(QStringLiteral("plugin")));
        if (m_state.currentProject && page >= 0) {
            SwapConnection swap = SwapConnection::Of(*m_state.currentProject);
            // The tests go from settings to DSN to a live connection, so the user is told the
            // first thing that is missing. A project without swap settings gets no message, as it
            // simply has no plug-in.
            if (swap.IsEmpty()) {
                // no plug-in for this project
            } else if (!swap.DsnExists()) {
                modMessaging::ShowInfo(
                    m_state,
                    QStringLiteral("The dsn name, ") + swap.DsnName() +
                        QStringLiteral(", for the outgoing swap table connection doesn't exist "
                                       "on this machine."),
                    QString());
            } else if (!swap.TestConnection()) {
                modMessaging::ShowInfo(
                    m_state,
                    QStringLiteral("The connection to the outgoing swap table failed for the "
                                   "following reason:\r\n") +
                        swap.LastError(),
                    QString());
            } else {
                kept = setUpPlugIn(page);
            }
        }
        if (!kept && page >= 0) {
            // The content is fetched before removeTab, because afterwards the index no longer
            // stands for this page.
            if (QWidget *content = m_tabs->widget(page)) {
                content->hide();
                content->setEnabled(false);
            }
            m_tabs->removeTab(page);
        }
        // Also runs when there is no project or no tab, so the button does not stay enabled from a
        // project opened before.
        if (m_chrome)
            m_chrome->SetToolEnabled(QStringLiteral("btnIntegration"), kept);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, kProcedure);
    }
}

bool SwapTableSetup::IsMraType(const QString &plugInType)
{
    // Only the part before the first "_" counts, in any case: "mra_x" and "MRA" match, "MRAX_1"
    // and an empty type do not.
    return plugInType.section(QLatin1Char('_'), 0, 0).toUpper() == QLatin1String("MRA");
}

bool SwapTableSetup::setUpPlugIn(int page)
{
    // The one step that can refuse the plug-in comes first, so a false result leaves the tab and
    // the manager untouched.
    std::unique_ptr<VendorPlugInComponent> component = acceptedComponent();
    if (!component)
        return false;
    VendorPlugInComponent &c = *component;
    auto wrapper = std::make_shared<clsVendorPlugIn>(m_state);
    wrapper->setParentForm(m_tabs->window());
    // Must come before the caption, the respond method and the transferal method are read from the
    // wrapper below.
    copySettings(c, *wrapper);
    const QString user = modGlobals::GetWindowsUserName().toUpper();
    std::shared_ptr<QStringList> columns = masterColumns(c);

    // Without the hook, or when it gives null, the plug-in is set up with no page controls; the
    // steps below allow for that.
    SwapTablePage *controls = m_hooks.pageControls ? m_hooks.pageControls(m_tabs->widget(page)) : nullptr;
    bindControls(*wrapper, controls, page);
    QString userName = user;
    // A failed call counts as no administrator, which keeps the range controls hidden.
    const bool administrator = guarded<bool>(
        "UserIsAdministrator", [&] { return c.UserIsAdministrator(userName); }, false);
    // After the move the local pointer is null; later calls must reach the component through the
    // wrapper.
    wrapper->setVendorPlugIn(std::move(component));
    m_tabs->SetTabCaption(page, wrapper->Caption());
    if (m_manager) {
        m_manager->setRespondMethod(wrapper->RespondMethod());
        m_manager->setPlugInCount(1);
    }
    if (controls)
        controls->ResizePlugInChildren();
    // The state's list takes a share in the wrapper, as the local one ends with this method.
    m_state.tabObjects.append(wrapper);
    if (controls)
        showRangeControls(*wrapper, *controls, administrator);
    // Comes after the component, the settings and the controls have been given to the wrapper.
    wrapper->initVendor();
    if (m_manager) {
        // A plug-in that gave no column list leaves the manager with an empty list rather than
        // null.
        m_manager->setSelectedMasterColumns(columns ? columns : std::make_shared<QStringList>());
        m_manager->setSelectedAcresColumn(guarded<QString>(
            "SelectedAcresColumn", [&] { return wrapper->VendorPlugIn()->SelectedAcresColumn(); },
            QString()));
    }
    return true;
}

std::unique_ptr<VendorPlugInComponent> SwapTableSetup::acceptedComponent()
{
    // The project is dereferenced without a test: SetupSwapTableTab calls this path only with a
    // current project.
    const SwapConnection swap = SwapConnection::Of(*m_state.currentProject);
    std::unique_ptr<VendorPlugInComponent> component = guarded<std::unique_ptr<VendorPlugInComponent>>(
        "its creation", [this] { return m_hooks.createComponent(); }, nullptr);
    if (!component)
        return nullptr;
    VendorPlugInComponent &c = *component;
    const QString type = guarded<QString>(
        "GetPlugInType", [&] { return c.GetPlugInType(); }, QString());
    // Comes before Initialize, so a plug-in of another type is never handed the connection
    // settings. A failed type query gives an empty text and is refused here too. Each early return
    // destroys the component.
    if (!IsMraType(type)) {
        qCWarning(plugInLog).noquote()
            << "The plug-in's type" << type << "is not an MRA plug-in; it is not loaded.";
        return nullptr;
    }
    const bool initialized = guarded<bool>(
        "Initialize",
        [&] {
            return c.Initialize(swap.DsnName(), swap.Setting2(), swap.Setting3(), swap.Setting4(),
                                swap.Setting5());
        },
        false);
    if (!initialized) {
        qCWarning(plugInLog) << "The plug-in refused to initialize; it is not loaded.";
        return nullptr;
    }
    // An error here is only logged; the component is still accepted.
    guardedDo("MasterTableName", [&] { c.SetMasterTableName(m_state.tblParcels); });
    return component;
}

void SwapTableSetup::copySettings(VendorPlugInComponent &c, clsVendorPlugIn &wrapper)
{
    // Each setting has its own guard, so one that fails keeps the wrapper's own value while the
    // others are still copied.
    guardedDo("TabCaption", [&] { wrapper.setCaption(c.TabCaption()); });
    guardedDo("GetRespondMethod", [&] { wrapper.setRespondMethod(qint16(c.GetRespondMethod())); });
    guardedDo("GetTransferalMethod", [&] { wrapper.setTransferalMethod(qint16(c.GetTransferalMethod())); });
    guardedDo("ExportRangeTypes", [&] { wrapper.setExportRangeTypes(c.ExportRangeTypes()); });
    guardedDo("ExportRangeMasksLow", [&] { wrapper.setExportRangeMasksLow(c.ExportRangeMasksLow()); });
    guardedDo("ExportRangeMasksHigh", [&] { wrapper.setExportRangeMasksHigh(c.ExportRangeMasksHigh()); });
    guardedDo("ImportRangeTypes", [&] { wrapper.setImportRangeTypes(c.ImportRangeTypes()); });
    guardedDo("ImportRangeMasksLow", [&] { wrapper.setImportRangeMasksLow(c.ImportRangeMasksLow()); });
    guardedDo("ImportRangeMasksHigh", [&] { wrapper.setImportRangeMasksHigh(c.ImportRangeMasksHigh()); });
    guardedDo("TaskPullType", [&] { wrapper.setTaskPullType(qint16(c.TaskPullType())); });
    guardedDo("TaskPushType", [&] { wrapper.setTaskPushType(qint16(c.TaskPushType())); });
}

std::shared_ptr<QStringList> SwapTableSetup::masterColumns(VendorPlugInComponent &c) const
{
    // The columns the parcel table lacks leave the plug-in's own list.
    std::shared_ptr<QStringList> columns = guarded<std::shared_ptr<QStringList>>(
        "SelectedMasterColumns", [&] { return c.SelectedMasterColumns(); }, nullptr);
    if (columns)
        for (qsizetype i = columns->size() - 1; i >= 0; --i)
            if (!m_state.parcelFields || !m_state.parcelFields->ItemByName(columns->at(i)))
                columns->removeAt(i);
    return columns;
}

void SwapTableSetup::bindControls(clsVendorPlugIn &wrapper, SwapTablePage *controls, int page)
{
    // The positions are set even without controls. The range controls are left to
    // bindRangeControls, since whether they are bound depends on the user and the transferal
    // method.
    wrapper.setTabPosition(page);
    wrapper.setIndexPosition(0);
    if (!controls)
        return;
    wrapper.setVendorListView(controls->lvwPlugIn());
    wrapper.setVendorInfoBtn(controls->cmdPlugInInfo());
    wrapper.setVendorSaveBtn(controls->cmdPlugInSave());
    wrapper.setVendorClearBtn(controls->cmdPlugInClear());
}

void SwapTableSetup::showRangeControls(clsVendorPlugIn &wrapper, SwapTablePage &controls, bool administrator)
{
    QWidget *rangeControls[] = {controls.cboPlugInRangeType(), controls.tdbmPlugInRangeLow(),
                                controls.tdbmPlugInRangeHigh(), controls.cmdPlugInStartIO(),
                                controls.cmdPlugInToggleIO()};
    auto hide = [](QWidget *w) {
        w->hide();
        w->setEnabled(false);
    };
    const int method = wrapper.TransferalMethod();
    // Only methods 1 to 3 show range controls, and only to an administrator. An administrator with
    // another method still gets them bound, though hidden; for anyone else the wrapper never
    // receives them.
    if (!administrator || method < 1 || method > 3) {
        if (administrator)
            bindRangeControls(wrapper, controls);
        for (QWidget *w : rangeControls)
            hide(w);
        return;
    }
    bindRangeControls(wrapper, controls);
    // Method 2 starts as an export, 1 and 3 as an import.
    controls.cmdPlugInStartIO()->setText(method == 2 ? QStringLiteral("Start Export")
                                                     : QStringLiteral("Start Import"));
    // Only method 3 keeps the toggle button; with 1 or 2 it is hidden although the wrapper holds
    // it.
    if (method != 3)
        hide(controls.cmdPlugInToggleIO());
    // Runs the wrapper's toggle handler once, with the index 0 that bindControls gave it. It must
    // follow the binding, and an error in it does not stop the set-up.
    guardedDo("its page's switch", [&] { wrapper.m_frmStart_PlugInToggleIOBtnClick(0); });
}

void SwapTableSetup::bindRangeControls(clsVendorPlugIn &wrapper, SwapTablePage &controls)
{
    // Passes on pointers to the page's own widgets, so the wrapper may use them only as long as
    // the page exists.
    wrapper.setVendorRangeType(controls.cboPlugInRangeType());
    wrapper.setVendorRangeLow(controls.tdbmPlugInRangeLow());
    wrapper.setVendorRangeHigh(controls.tdbmPlugInRangeHigh());
    wrapper.setVendorStartIOBtn(controls.cmdPlugInStartIO());
    wrapper.setVendorToggleIOBtn(controls.cmdPlugInToggleIO());
}
