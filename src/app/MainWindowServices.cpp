#include "app/MainWindowServices.h"

#include "app/MainPages.h"
#include "base/services/MainChrome.h"
#include "genealogy/GenealogyStandIn.h"
#include "maintenance/MaintenancePages.h"
#include "maplink/MapLinkService.h"
#include "outside/LinkedViewsAndWebPage.h"
#include "outside/OutsideDataStandIn.h"
#include "parcels/ParcelBrowser.h"
#include "reports/ReportService.h"
#include "taskstore/LegacyTaskRecorder.h"
#include "todotasks/ToDoTaskStandIn.h"

#include <QCoreApplication>

namespace {

template <typename Service, typename StandIn, typename... Args>
void fill(std::unique_ptr<Service> &slot, Args &&...args)
{
    if (!slot)
        slot = std::make_unique<StandIn>(std::forward<Args>(args)...);
}

} // namespace

void MainWindowServices::Compose(ProgramState &state, MainChrome &chrome, MainPages &pages)
{
    ParcelBrowser *browser = nullptr;
    if (!parcels) {
        ParcelBrowser::Controls controls;
        controls.trvCard = pages.trvCard();
        controls.dgCards = pages.dgCards();
        controls.tabPlugIns = pages.tabPlugIns();
        controls.grdMaintenance = pages.grdMaintenance();
        controls.grdCtParcels = pages.grdCtParcels();
        auto made = std::make_unique<ParcelBrowser>(state, controls, chrome);
        browser = made.get();
        parcels = std::move(made);
    }
    MapLinkService *link = nullptr;
    if (!mapLink) {
        auto made = std::make_unique<MapLinkService>(state, chrome);
        link = made.get();
        mapLink = std::move(made);
    }
    if (!maintenance)
        maintenance = makeMaintenance(state, chrome, pages);
    if (!outsideData)
        outsideData = std::make_unique<LinkedViewsAndWebPage>(state, pages.tabPlugIns(), chrome.DialogParent(),
                                                              parcels.get(),
                                                              std::make_unique<OutsideDataStandIn>(state));
    FillStandIns(state);
    if (!reports)
        reports = std::make_unique<ReportService>(state, chrome);
    if (!legacyTasks) {
        LegacyTaskRecorder::Hooks hooks;
        hooks.integrationOn = [&chrome] { return chrome.ToolChecked("btnIntegration"); };
        hooks.processEvents = [] { QCoreApplication::processEvents(); };
        hooks.updateTaskTabGrid = [this](int tab, bool ask) { taskCommit->UpdateTaskTabGrid(tab, ask); };
        legacyTasks = std::make_unique<LegacyTaskRecorder>(state, hooks);
    }
    if (browser)
        browser->SetPeers({taskCommit.get(), genealogy.get(), reports.get(), mapLink.get(), outsideData.get(),
                           legacyTasks.get()});
    if (link)
        link->SetPeers({parcels.get(), taskCommit.get(), genealogy.get(), taskEditing.get(), legacyTasks.get()});
    if (taskEditing)
        taskEditing->SetMapLink(mapLink.get());
}

std::unique_ptr<MaintenanceServices> MainWindowServices::makeMaintenance(ProgramState &state, MainChrome &chrome,
                                                                     MainPages &pages)
{
    MaintenancePages::Controls c;
    c.tabPlugIns = pages.tabPlugIns();
    c.grdMaintenance = pages.grdMaintenance();
    c.elaMaintControls = pages.elaMaintControls();
    c.cmdMaintSave[0] = pages.cmdMaintSave(0);
    c.cmdMaintSave[1] = pages.cmdMaintSave(1);
    // The pages reach the other services as they stand when they run.
    MaintenancePages::Hooks h;
    h.currentParcelId = [this] { return qint64(parcels->CurrentParcelId()); };
    h.requeryAndSelect = [this](qint64 id) { parcels->RequeryAndSelectParcels({long(id)}); };
    h.save.mapConnected = [this] { return mapLink->IsConnected(); };
    h.save.sendToMRLWait = [this](const QString &message, int seconds) {
        mapLink->SendToMRLWait(message, seconds, QString());
    };
    h.save.integrationOn = [&chrome] { return chrome.ToolChecked("btnIntegration"); };
    h.save.sendAttributeToVendors = [this](const QString &id, long document, long eventType) {
        outsideData->SendAttributeToVendors(id, document, eventType);
    };
    return std::make_unique<MaintenancePages>(state, c, std::move(h));
}

void MainWindowServices::FillStandIns(ProgramState &state)
{
    fill<GenealogyServices, GenealogyStandIn>(genealogy, state);
    fill<ToDoTaskServices, ToDoTaskStandIn>(toDoTasks, state);
    fill<OutsideDataServices, OutsideDataStandIn>(outsideData, state);
}
