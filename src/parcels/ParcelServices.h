#pragma once

// What the main window's start uses of the parcel folder tree and the parcel
// grid. The parcel subsystem's own class implements it; ParcelStandIn serves
// until then.
class ParcelServices {
public:
    virtual ~ParcelServices() = default;

    // Builds the folder tree with its county root.
    virtual void InitCardTree() = 0;
    // Makes the record styles of the parcel, maintenance and create-task grids.
    virtual void CreateRecordStyles() = 0;
    // The selection hub: tools, status bar and pages in step with the
    // selected parcels; activates the shown right-hand page.
    virtual void UpdateGridSelection() = 0;
};
