#pragma once

#include "base/services/GenealogyServices.h"
#include "base/services/LegacyTaskServices.h"
#include "base/services/MaintenanceServices.h"
#include "base/services/MapLinkServices.h"
#include "base/services/OutsideDataServices.h"
#include "base/services/ParcelServices.h"
#include "base/services/ReportServices.h"
#include "base/services/ServicePeers.h"
#include "base/services/TaskEditingServices.h"
#include "base/services/TaskCommitServices.h"
#include "base/services/ToDoTaskServices.h"

#include "outside/clsPlugInManager.h"

#include <memory>

class MainChrome;
class MainPages;
struct ProgramState;

// The subsystems the main window calls during its start, its page switches
// and its shut-down, and the composition root that makes them, each with the
// peers it calls. Each is reached only through its interface.
struct MainWindowServices {
    std::unique_ptr<ParcelServices> parcels;
    std::unique_ptr<MapLinkServices> mapLink;
    std::unique_ptr<TaskEditingServices> taskEditing;
    std::unique_ptr<TaskCommitServices> taskCommit;
    std::unique_ptr<GenealogyServices> genealogy;
    std::unique_ptr<MaintenanceServices> maintenance;
    std::unique_ptr<ToDoTaskServices> toDoTasks;
    std::unique_ptr<OutsideDataServices> outsideData;
    std::unique_ptr<ReportServices> reports;
    std::unique_ptr<LegacyTaskServices> legacyTasks;
    // The vendor plug-ins' manager: made by a project's start, released by
    // its shut-down; the outside-data service reaches it here.
    std::unique_ptr<clsPlugInManager> plugInManager;

    // Makes every service still empty over the window's controls and
    // chrome, in this order: the create-task page, the task store (the task
    // viewer and the commit), the parcel browser, the map link, maintenance,
    // outside data, to-do tasks, genealogy, reports and the task recorder.
    // Each gets the others as Peers(): a peer made after it is reached when
    // a call runs. Tests hand in their own services before it runs.
    void Compose(ProgramState &state, MainChrome &chrome, MainPages &pages);
    // Every service as its slot here, read when a peer's call runs.
    ServicePeers Peers() const;

private:
    std::unique_ptr<TaskEditingServices> makeTaskEditorPage(ProgramState &state, MainPages &pages);
    std::unique_ptr<TaskCommitServices> makeTaskStore(ProgramState &state, MainChrome &chrome,
                                                      MainPages &pages);
    std::unique_ptr<ParcelServices> makeParcelBrowser(ProgramState &state, MainChrome &chrome,
                                                      MainPages &pages);
    std::unique_ptr<ToDoTaskServices> makeToDoTaskPage(ProgramState &state, MainChrome &chrome,
                                                       MainPages &pages);
    // The maintenance pages over the window's controls.
    std::unique_ptr<MaintenanceServices> makeMaintenance(ProgramState &state, MainChrome &chrome,
                                                         MainPages &pages);
    // The genealogy page over the window's controls, reaching the other
    // services through this object as they stand when it runs.
    std::unique_ptr<GenealogyServices> makeGenealogyPage(ProgramState &state, MainChrome &chrome,
                                                         MainPages &pages);
    std::unique_ptr<LegacyTaskServices> makeTaskRecorder(ProgramState &state, MainChrome &chrome);
};
