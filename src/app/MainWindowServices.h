#pragma once

#include "base/services/GenealogyServices.h"
#include "base/services/MaintenanceServices.h"
#include "base/services/MapLinkServices.h"
#include "base/services/OutsideDataServices.h"
#include "parcels/ParcelServices.h"
#include "base/services/ReportServices.h"
#include "base/services/TaskEditingServices.h"
#include "base/services/TaskCommitServices.h"
#include "base/services/ToDoTaskServices.h"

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
    // window makes the parcel, map-link and task-editing services itself.
    void FillStandIns(ProgramState &state);
};
