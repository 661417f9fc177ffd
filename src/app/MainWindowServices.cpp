/*
 * Builds the subsystems' services and joins them to the main window's controls and to each other.
 * Compose fills the service members in a fixed order; the make functions gather the control
 * pointers a service needs from MainPages and add Peers(), the set through which services reach
 * one another. The genealogy page also gets hooks, which run long after Compose has returned. They
 * use this object, the state, the chrome and the controls at that time, so all of these must
 * outlive the page.
 */
#include "app/MainWindowServices.h"

#include "app/MainPages.h"
#include "app/MapLinkWiring.h"
#include "base/grid/ParcelRows.h"
#include "base/state/RegisterHold.h"
#include "base/state/ProgramState.h"
#include "base/services/SelectedParcel.h"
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
#include "taskedit/grid/RoleCountValidation.h"
#include "taskedit/page/TaskEditorPage.h"
#include "taskedit/dialogs/frmAddAttachment.h"
#include "taskstore/LegacyTaskRecorder.h"
#include "taskstore/TaskCompletion.h"
#include "taskstore/TaskStore.h"
#include "todotasks/ToDoTaskPage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QToolButton>
#include <QTableView>

// A member that is already set is kept, so a service put in beforehand replaces the standard one,
// and a second call builds nothing new. From an empty start the task editor comes first, and
// Peers() is called for it while the other nine members are still null; a constructor here can't
// count on services that are composed after it.
void MainWindowServices::Compose(ProgramState &state, MainChrome &chrome, MainPages &pages)
{
    if (!taskEditing)
        taskEditing = makeTaskEditorPage(state, pages);
    if (!taskCommit)
        taskCommit = makeTaskStore(state, chrome, pages);
    if (!parcels)
        parcels = makeParcelBrowser(state, chrome, pages);
    if (!mapLink) {
        // The link stays in a local of its concrete type until its news is connected, and only
        // then moves into the member. Just the link built here is wired: one that was set before
        // Compose gets no connections from this code.
        auto link = std::make_unique<MapLinkService>(state, chrome, Peers());
        MapLinkWiring::Connect(link->News(), chrome, Peers());
        mapLink = std::move(link);
    }
    if (!maintenance)
        maintenance = makeMaintenance(state, chrome, pages);
    // LinkedViewsAndWebPage takes the parcel service as a plain pointer, read at this moment, so
    // parcels must be composed before this step; moved ahead of it, the step would hand over
    // nullptr for good.
    if (!outsideData)
        outsideData = std::make_unique<OutsideDataService>(
            state, &chrome, pages.tabPlugIns(),
            std::make_unique<LinkedViewsAndWebPage>(state, pages.tabPlugIns(), chrome.DialogParent(),
                                                    parcels.get()),
            plugInManager);
    if (!toDoTasks)
        toDoTasks = makeToDoTaskPage(state, chrome, pages);
    if (!genealogy)
        genealogy = makeGenealogyPage(state, chrome, pages);
    if (!reports)
        reports = std::make_unique<ReportService>(state, chrome);
    if (!legacyTasks)
        legacyTasks = makeTaskRecorder(state, chrome);
}

ServicePeers MainWindowServices::Peers() const
{
    // The values are matched by position, not by name, and this order differs from the order of
    // composing. A new service must go in at the place ServicePeers has for it.
    return {parcels,     mapLink,   taskEditing, taskCommit, genealogy,
            maintenance, toDoTasks, outsideData, reports,    legacyTasks};
}

std::unique_ptr<TaskEditingServices> MainWindowServices::makeTaskEditorPage(ProgramState &state,
                                                                            MainPages &pages)
{
    TaskEditorPage::Controls c;
    c.cboCtTaskTypes = pages.cboCtTaskTypes();
    c.cboCtTaskMode = pages.cboCtTaskMode();
    c.cboCtSelectTask = pages.cboCtSelectTask();
    c.cboAttachmentTypes = pages.cboAttachmentTypes();
    c.grdCtParcels = pages.grdCtParcels();
    c.txtCtStartFrom = pages.txtCtStartFrom();
    c.cmdCtAddNewChild = pages.cmdCtAddNewChild();
    c.txtCtDate = pages.txtCtDate();
    c.txtCtTime = pages.txtCtTime();
    c.cboCtParcelType = pages.cboCtParcelType();
    c.txtCtAddChildren = pages.txtCtAddChildren();
    return std::make_unique<TaskEditorPage>(state, c, Peers(), TaskEditor::Hooks());
}

std::unique_ptr<TaskCommitServices> MainWindowServices::makeTaskStore(ProgramState &state, MainChrome &chrome,
                                                                      MainPages &pages)
{
    auto viewer = std::make_unique<TaskViewer>(
        state, TaskViewer::View{pages.tabToC(), pages.cboTaskFilter(), pages.grdTasks()}, chrome, Peers());
    // The commit still holds the register while the application's events
    // run: what runs then is not its own.
    auto processEvents = [&state] {
        // Away lasts until the lambda returns, so it covers the whole event run and ends before
        // the commit goes on. The state is captured by reference and registerHold is dereferenced
        // here, so it must be set by the time a commit first processes events.
        RegisterHold::Away away(*state.registerHold);
        QCoreApplication::processEvents();
    };
    // The store takes over both halves: the viewer, which works on the task list's controls, and
    // the command that carries out the commit.
    return std::make_unique<TaskStore>(
        std::move(viewer), std::make_unique<TaskCommitCommand>(state, chrome, Peers(), processEvents));
}

std::unique_ptr<ParcelServices> MainWindowServices::makeParcelBrowser(ProgramState &state, MainChrome &chrome,
                                                                      MainPages &pages)
{
    ParcelBrowser::Controls controls;
    controls.trvCard = pages.trvCard();
    controls.dgCards = pages.dgCards();
    controls.tabPlugIns = pages.tabPlugIns();
    controls.grdMaintenance = pages.grdMaintenance();
    controls.grdCtParcels = pages.grdCtParcels();
    return std::make_unique<ParcelBrowser>(state, controls, chrome, Peers());
}

std::unique_ptr<ToDoTaskServices> MainWindowServices::makeToDoTaskPage(ProgramState &state,
                                                                       MainChrome &chrome, MainPages &pages)
{
    ToDoTaskPage::Controls controls;
    controls.grdToDo = pages.grdToDo();
    controls.cmdToDoFilter = pages.cmdToDoFilter();
    controls.tabPlugIns = pages.tabPlugIns();
    controls.tabToC = pages.tabToC();
    controls.cboTaskFilter = pages.cboTaskFilter();
    controls.grdTasks = pages.grdTasks();
    return std::make_unique<ToDoTaskPage>(state, controls, chrome, Peers());
}

std::unique_ptr<LegacyTaskServices> MainWindowServices::makeTaskRecorder(ProgramState &state,
                                                                         MainChrome &chrome)
{
    return std::make_unique<LegacyTaskRecorder>(state, Peers(), &chrome);
}

std::unique_ptr<MaintenanceServices> MainWindowServices::makeMaintenance(ProgramState &state,
                                                                         MainChrome &chrome, MainPages &pages)
{
    MaintenancePages::Controls c;
    c.tabPlugIns = pages.tabPlugIns();
    c.grdMaintenance = pages.grdMaintenance();
    c.elaMaintControls = pages.elaMaintControls();
    c.cmdMaintSave[0] = pages.cmdMaintSave(0);
    c.cmdMaintSave[1] = pages.cmdMaintSave(1);
    return std::make_unique<MaintenancePages>(state, c, chrome, Peers());
}

std::unique_ptr<GenealogyServices> MainWindowServices::makeGenealogyPage(ProgramState &state,
                                                                         MainChrome &chrome, MainPages &pages)
{
    GenealogyPage::Hooks hooks;
    // The page starts from the selected parcels only: a copy of the whole
    // grid would cost the size of the folder.
    hooks.parcelGridRows = [this, &state] {
        QVector<QVector<QVariant>> rows;
        // Each row holds the id and the pin, in the order of the two column names passed below.
        // Since only selected parcels are copied, every row is marked: three parcels give rows 0,
        // 1 and 2 and the selection 0, 1, 2. With nothing selected both lists are empty.
        QList<int> selected;
        for (const SelectedParcel &p : parcels->SelectedParcels()) {
            selected << int(rows.size());
            rows.append({p.id.toLongLong(), p.pin});
        }
        return ParcelRows({state.colParcelID, state.colPin}, std::move(rows), std::move(selected));
    };
    hooks.formatPin = [&state](const QString &pin) { return modUtilities::FormatPinForDisplay(state, pin); };
    hooks.pickTaskMembers = [this, &state, &chrome](const QString &caption, QStringList &checked,
                                                    const QStringList &disabled, long taskTypeId, long &role,
                                                    QString &selection) {
        // The role count check is looked up when the dialog opens, so it follows the task types
        // loaded by then. If the editing service is not a TaskEditorPage, or has no type with this
        // ID, ValidRoleCount keeps its default and the dialog opens all the same.
        PickListTaskType type;
        type.ID = taskTypeId;
        if (auto *page = dynamic_cast<TaskEditorPage *>(taskEditing.get())) {
            for (const auto &item : page->Editor().Types().Items()) {
                if (item->ID == taskTypeId) {
                    // The check keeps its own copy of the type, so it doesn't depend on the
                    // editor's list staying unchanged while the dialog is open.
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
        // The entries are read from the combo box at each call, so the dialog offers the types the
        // box holds then, in the same order and with the item data as their IDs.
        QList<TaskTypes::Entry> entries;
        for (int i = 0; i < types->count(); ++i)
            entries << TaskTypes::Entry{types->itemText(i), long(types->itemData(i).toLongLong())};
        frmAddAttachment dialog(state, chrome.DialogParent());
        return dialog.ShowDialog(isTask, entries, record);
    };
    hooks.attachmentTypeId = [types](const QString &name) {
        // The whole name must match, case included: "deed" does not find "Deed". A name that isn't
        // in the box gives 0, so callers can't tell it from an item whose data is 0.
        const int at = types->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        return at < 0 ? 0L : long(types->itemData(at).toLongLong());
    };
    hooks.updateTaskStatus = [&state](qint64 taskId) {
        TaskCompletion(state).UpdateTaskStatus(QString::number(taskId));
    };
    // The history column is drawn again; re-reading the grid would run the
    // selection hub and rebuild this page.
    QTableView *cards = pages.dgCards();
    // The cells are painted on the viewport, so that is the widget to update. The call only
    // schedules the repaint, which follows once control is back in the event loop.
    hooks.refreshParcelGrid = [cards] { cards->viewport()->update(); };
    return std::make_unique<GenealogyPage>(state, pages.Genealogy(), chrome, Peers(), std::move(hooks));
}
