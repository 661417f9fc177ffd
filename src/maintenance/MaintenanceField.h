#pragma once

#include "platform/fields/FieldDefinitions.h"

#include <QString>
#include <QVariant>

#include <optional>

// One field as a maintenance view shows it at a save: its definition, the
// stored text (of the parcel row as the view read it), the shown text (of
// the view), whether the user edited it since the view was bound, and the
// comparison copy of the value the view read (ParcelRead). A field that
// carries it is written only while the row still holds that value.
struct MaintenanceField {
    FieldDefinitionPtr field;
    QString stored;
    QString shown;
    bool edited = false;
    std::optional<QVariant> read;
};
