#pragma once

#include "base/services/GenealogyServices.h"
#include "base/services/LegacyTaskServices.h"
#include "base/services/MaintenanceServices.h"
#include "base/services/MapLinkServices.h"
#include "base/services/OutsideDataServices.h"
#include "base/services/ParcelServices.h"
#include "base/services/ReportServices.h"
#include "base/services/TaskEditingServices.h"
#include "base/services/TaskCommitServices.h"
#include "base/services/ToDoTaskServices.h"

#include <memory>

class MainChrome;
class MainPages;
struct ProgramState;

// The subsystems the main window calls during its start, its page switches
// and its shut-down, and the composition root that makes them and hands each
// its peers. Each is reached only through its interface.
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

    // Makes the parcel, map-link and to-do services over the window's controls and
    // chrome where they are still empty, fills the empty services of the
    // subsystems not built yet with their stand-ins, and hands the services
    // it made their peers. Task editing and task commit come from the main
    // window, which makes them over its pages first.
    void Compose(ProgramState &state, MainChrome &chrome, MainPages &pages);
    // Fills each still empty service of a subsystem not built yet with its
    // stand-in.

private:
    // The maintenance pages over the window's controls.
    std::unique_ptr<MaintenanceServices> makeMaintenance(ProgramState &state, MainChrome &chrome, MainPages &pages);
    // The genealogy page over the window's controls, reaching the other
    // services through this object as they stand when it runs.
    std::unique_ptr<GenealogyServices> makeGenealogyPage(ProgramState &state, MainChrome &chrome, MainPages &pages);
};
