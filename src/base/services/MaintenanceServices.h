#pragma once

#include <QString>

class ControlPosition;
class FieldDefinitions;

// What the main window's start and page activation use of record
// maintenance; MaintenancePages implements it.
class MaintenanceServices {
public:
    virtual ~MaintenanceServices() = default;

    // Removes the controls built for an earlier project.
    virtual void ClearDynamicControls() = 0;
    // Builds one label and editor per field and places the save button.
    virtual void BuildMaintenanceControls(const FieldDefinitions *fields,
                                          const ControlPosition *saveButton) = 0;
    // Sets up the maintenance grid's columns from its saved layout or the
    // fields, and its layout file name.
    virtual void BuildMaintenanceGrid(const FieldDefinitions *fields) = 0;
    virtual void BindMaintenanceGrid() = 0;
    virtual void BindMaintenanceControls() = 0;
    // Asked before anything takes the page away from the parcel it shows
    // (another parcel, folder or page, a command, the window's close): where
    // a view holds typed values not saved, the clerk is asked whether to save
    // them. True when the page may be left: nothing was typed, the clerk
    // saved them (the save went through) or gave them up; false when the
    // clerk cancelled or the save was refused, and the page stays as it is.
    virtual bool MayLeavePage() = 0;
    // The item of the maintenance pop-up menu was chosen; its caption says
    // which view to show.
    virtual void mnuToggleView_Click(const QString &caption) = 0;
};
