#pragma once

#include "genealogy/GenealogyServices.h"
#include "maintenance/MaintenanceServices.h"
#include "maplink/MapLinkServices.h"
#include "outside/OutsideDataServices.h"
#include "parcels/ParcelServices.h"
#include "reports/ReportServices.h"
#include "taskedit/TaskEditingServices.h"
#include "taskstore/TaskCommitServices.h"
#include "todotasks/ToDoTaskServices.h"

#include <memory>

struct ProgramState;

// The subsystems the main window calls during its start, its page switches
// and its shut-down. Each is reached only through its interface.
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

    // Fills every service that is still empty with its stand-in; the main
    // window makes the parcel and map-link services itself.
    void FillStandIns(ProgramState &state);
};
