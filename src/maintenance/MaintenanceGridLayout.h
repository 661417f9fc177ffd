#pragma once

// The columns of the maintenance grid (frmStart.BuildMaintenanceGrid): the
// project's layout from the maintenance grid layout file, checked against
// the field definitions, or the default (the fields shown in maintenance,
// hidden fields never);
// every field gets a column set up from it (SynchColumnsWithFields,
// SetColumnProperties). Works on the column list alone; the page shows it.

#include "maintenance/MaintGridColumn.h"

#include <QJsonObject>

class FieldDefinitions;
struct ProgramState;

class MaintenanceGridLayout {
public:
    // The names of the grid's external editors.
    static constexpr const char *NumberEditor = "txtMaintNumberEditor";
    static constexpr const char *DateEditor = "txtMaintDateEditor";
    static constexpr const char *MultiLineEditor = "txtMaintMultiLineEditor";

    // The columns for the project: an unreadable layout file is reported
    // (without the flag) and gives the default layout.
    static MaintGridColumns BuildMaintenanceGrid(ProgramState &state, const FieldDefinitions *fields);
    // The columns of a stored layout, in its order, with their visibility,
    // place and width.
    static MaintGridColumns FromLayout(const QJsonObject &layout);
    // Removes the columns of fields not defined or hidden.
    static void VerifyGridColumnLayout(const FieldDefinitions *fields, MaintGridColumns &columns);
    // Gives every field a column (an invisible one at the end when there is
    // none) and sets each such column up from its field.
    static void SynchColumnsWithFields(const FieldDefinitions *fields, MaintGridColumns &columns);
    static void SetColumnProperties(MaintGridColumn &column, const FieldDefinitionPtr &field);
};
