#pragma once

// What the main window's start and page activation use of the outside-data
// subsystem. Its own class implements it; OutsideDataStandIn serves until
// then.
class OutsideDataServices {
public:
    virtual ~OutsideDataServices() = default;

    // One page and one clsLinkedView in the program's tab objects per
    // configured linked view; the unused design page is removed.
    virtual void SetupLinkedViewTabs() = 0;
    // The vendor plug-in's page, when the project has an outgoing swap
    // connection.
    virtual void SetupSwapTableTab() = 0;
    // Shows the web page of the current parcel, or steps back from the page.
    virtual void UpdateLaunchURLTab(int pageIndex) = 0;
};
