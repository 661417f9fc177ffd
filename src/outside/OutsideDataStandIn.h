#pragma once

#include "base/ProgramState.h"
#include "base/services/OutsideDataServices.h"

// Stands in for the vendor plug-in side of the outside-data subsystem until
// it is built: no plug-in page, the service's default task documents. The
// linked views and the web page are LinkedViewsAndWebPage's.
class OutsideDataStandIn : public OutsideDataServices {
public:
    explicit OutsideDataStandIn(ProgramState &state) : m_state(state) {}

    void SetupLinkedViewTabs() override {}
    void SetupSwapTableTab() override {}
    void UpdateLaunchURLTab(int) override {}

private:
    ProgramState &m_state;
};
