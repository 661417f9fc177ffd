/*
 * Answers the MaintenanceServices calls with empty bodies: nothing is built or bound, the
 * arguments are never read, and the calls may come in any order.
 */
#pragma once

#include "base/services/MaintenanceServices.h"

// Stands in for record maintenance until it is built.
class MaintenanceStandIn : public MaintenanceServices {
public:
    void ClearDynamicControls() override {}
    void BuildMaintenanceControls(const FieldDefinitions *, const ControlPosition *) override {}
    void BuildMaintenanceGrid(const FieldDefinitions *) override {}
    void BindMaintenanceGrid() override {}
    void BindMaintenanceControls() override {}
    void mnuToggleView_Click(const QString &) override {}
};
