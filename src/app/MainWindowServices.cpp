#include "app/MainWindowServices.h"

#include "genealogy/GenealogyStandIn.h"
#include "maintenance/MaintenanceStandIn.h"
#include "outside/OutsideDataStandIn.h"
#include "reports/ReportStandIn.h"
#include "taskedit/TaskEditingStandIn.h"
#include "taskstore/TaskCommitStandIn.h"
#include "todotasks/ToDoTaskStandIn.h"

namespace {

template <typename Service, typename StandIn, typename... Args>
void fill(std::unique_ptr<Service> &slot, Args &...args)
{
    if (!slot)
        slot = std::make_unique<StandIn>(args...);
}

} // namespace

void MainWindowServices::FillStandIns(ProgramState &state)
{
    fill<TaskEditingServices, TaskEditingStandIn>(taskEditing, state);
    fill<TaskCommitServices, TaskCommitStandIn>(taskCommit);
    fill<GenealogyServices, GenealogyStandIn>(genealogy, state);
    fill<MaintenanceServices, MaintenanceStandIn>(maintenance);
    fill<ToDoTaskServices, ToDoTaskStandIn>(toDoTasks, state);
    fill<OutsideDataServices, OutsideDataStandIn>(outsideData);
    fill<ReportServices, ReportStandIn>(reports);
}
