#include "app/MainWindowServices.h"

#include "app/MainPages.h"
#include "base/services/MainChrome.h"
#include "genealogy/GenealogyPage.h"
#include "maintenance/MaintenancePages.h"
#include "maplink/MapLinkService.h"
#include "outside/LinkedViewsAndWebPage.h"
#include "outside/OutsideDataService.h"
#include "parcels/ParcelBrowser.h"
#include "parcels/PinSegmentHelpers.h"
#include "parcels/frmSelectParcels.h"
#include "reports/ReportService.h"
#include "taskedit/RoleCountValidation.h"
#include "taskedit/TaskEditorPage.h"
#include "taskedit/frmAddAttachment.h"
#include "taskstore/LegacyTaskRecorder.h"
#include "todotasks/ToDoTaskPage.h"
#include "taskstore/TaskCompletion.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QToolButton>
#include <QTableView>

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
        outsideData = std::make_unique<OutsideDataService>(
            state, &chrome, pages.tabPlugIns(),
            std::make_unique<LinkedViewsAndWebPage>(state, pages.tabPlugIns(), chrome.DialogParent(), parcels.get()));
    ToDoTaskPage *toDo = nullptr;
    if (!toDoTasks) {
        ToDoTaskPage::Controls controls;
        controls.grdToDo = pages.grdToDo();
        controls.cmdToDoFilter = pages.cmdToDoFilter();
        controls.tabPlugIns = pages.tabPlugIns();
        controls.tabToC = pages.tabToC();
        controls.cboTaskFilter = pages.cboTaskFilter();
        controls.grdTasks = pages.grdTasks();
        auto made = std::make_unique<ToDoTaskPage>(state, controls, chrome);
        toDo = made.get();
        toDoTasks = std::move(made);
    }
    if (!genealogy)
        genealogy = makeGenealogyPage(state, chrome, pages);
    if (!reports)
        reports = std::make_unique<ReportService>(state, chrome);
    if (!legacyTasks) {
        LegacyTaskRecorder::Hooks hooks;
        hooks.integrationOn = [&chrome] { return chrome.ToolChecked("btnIntegration"); };
        hooks.processEvents = [] { QCoreApplication::processEvents(); };
        hooks.sendTaskToVendors = [this](long taskId, int method) { outsideData->SendTaskToVendors(taskId, method); };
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
    if (toDo)
        toDo->SetPeers({taskEditing.get(), parcels.get(), taskCommit.get()});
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

std::unique_ptr<GenealogyServices> MainWindowServices::makeGenealogyPage(ProgramState &state, MainChrome &chrome,
                                                                          MainPages &pages)
{
    GenealogyPage::Hooks hooks;
    hooks.parcelGridRows = [this] { return parcels->GridRows(); };
    hooks.formatPin = [&state](const QString &pin) { return modUtilities::FormatPinForDisplay(state, pin); };
    hooks.pickTaskMembers = [this, &state, &chrome](const QString &caption, QStringList &checked,
                                                    const QStringList &disabled, long taskTypeId, long &role,
                                                    QString &selection) {
        PickListTaskType type;
        type.ID = taskTypeId;
        if (auto *page = dynamic_cast<TaskEditorPage *>(taskEditing.get())) {
            for (const auto &item : page->Editor().Types().Items()) {
                if (item->ID == taskTypeId) {
                    const clsTaskType found = *item;
                    type.ValidRoleCount = [&state, found](long r, long count) {
                        return modUtilities::ValidRoleCount(state, found, r, count);
                    };
                }
            }
        }
        frmSelectParcels dialog(state, chrome.DialogParent());
        dialog.setWindowTitle(caption);
        return dialog.ModifyExistingTask(chrome.DialogParent(), checked, disabled, type, role, selection);
    };
    QComboBox *types = pages.cboAttachmentTypes();
    hooks.attachmentDialog = [&state, &chrome, types](bool isTask, QVariantMap &record) {
        QList<TaskTypes::Entry> entries;
        for (int i = 0; i < types->count(); ++i)
            entries << TaskTypes::Entry{types->itemText(i), long(types->itemData(i).toLongLong())};
        frmAddAttachment dialog(state, chrome.DialogParent());
        return dialog.ShowDialog(isTask, entries, record);
    };
    hooks.attachmentTypeId = [types](const QString &name) {
        const int at = types->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        return at < 0 ? 0L : long(types->itemData(at).toLongLong());
    };
    hooks.updateTaskStatus = [&state](qint64 taskId) { TaskCompletion(state).UpdateTaskStatus(QString::number(taskId)); };
    hooks.updateTaskTabGrid = [this] { taskCommit->UpdateTaskTabGrid(0, false); };
    // The history column is drawn again; re-reading the grid would run the
    // selection hub and rebuild this page.
    QTableView *cards = pages.dgCards();
    hooks.refreshParcelGrid = [cards] { cards->viewport()->update(); };
    hooks.locateInGrid = [this](const QString &id) { parcels->ParcelSelectSingleRow(id, false); };
    hooks.popupMenu = [&chrome](QMenu &menu, const QPoint &at) { return chrome.ShowPopupMenu(menu, at); };
    return std::make_unique<GenealogyPage>(state, pages.Genealogy(), std::move(hooks));
}

