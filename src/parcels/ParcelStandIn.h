#pragma once

#include "ParcelServices.h"

#include <functional>

// Stands in for the parcel subsystem until it is built. The selection hub's
// stand-in only activates the shown page, as the hub does at its end.
class ParcelStandIn : public ParcelServices {
public:
    explicit ParcelStandIn(std::function<void()> activateShownPage = {})
        : m_activateShownPage(std::move(activateShownPage))
    {
    }
    void InitCardTree() override {}
    void CreateRecordStyles() override {}
    void UpdateGridSelection() override
    {
        if (m_activateShownPage)
            m_activateShownPage();
    }

private:
    std::function<void()> m_activateShownPage;
};
