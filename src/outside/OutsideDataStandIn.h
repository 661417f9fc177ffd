#pragma once

#include "base/services/OutsideDataServices.h"

// Stands in for the outside-data subsystem until it is built: no linked view,
// no plug-in page.
class OutsideDataStandIn : public OutsideDataServices {
public:
    void SetupLinkedViewTabs() override {}
    void SetupSwapTableTab() override {}
    void UpdateLaunchURLTab(int) override {}
};
