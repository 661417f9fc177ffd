#pragma once

#include "platform/fields/FieldDefinitions.h"

#include <QString>

// One field as a maintenance view shows it at a save: its definition, the
// stored text (of the parcel grid's row), the shown text (of the view) and
// whether the user edited it since the view was bound.
struct MaintenanceField {
    FieldDefinitionPtr field;
    QString stored;
    QString shown;
    bool edited = false;
};
