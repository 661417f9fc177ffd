#pragma once

// The open project's configuration, one part of the program state: what
// SetupTableLoader reads from the Setup table (SetupConfiguration), and the
// ids of the system transaction and task types (SystemTypeIds).

#include "base/state/UrlSettings.h"

#include <QList>
#include <QString>

#include <memory>

class clsExtInheritance;
class clsToDoTasks;
class CondoLinkingModel;
class ControlPosition;
class FieldDefinitions;
class LinkingModel;
class PinGlyphs;
class PointClassTypes;

// The configuration read from the Setup table (SetupTableLoader). Every
// value is reset to Defaults() when a project is loaded, so nothing of one
// project is carried into the next.
struct SetupConfiguration {
    // What a project's Setup rows start from: the values below, the
    // maintenance save button's default place and size (9120, 3000, 540 by
    // 540 twips) and a linking model of kind 0.
    static SetupConfiguration Defaults();

    QString county;
    QString stateCode; // "NM" switches on the state-specific workflow
    QString inHouse = "N";
    QString extraTableColumns;
    QString defaultCentroidType;
    QString defaultNonCentroidType;
    long newParcelEsriType = -1;
    long maintenanceDefaultView = 0;
    std::shared_ptr<ControlPosition> saveButtonPosition;
    QString initialGranularity, maxGranularity, parcelGlyph, condoGlyph, condoHeader, incrementRegions;
    bool hasCondoHeader = true;
    // Linked-view lists: entry i of each "|" list belongs to linked view i.
    QString linkedCaption, linkedOdbc, linkedOdbcType = "DSN", linkedOdbcSource, linkedOdbcUserName,
                                       linkedOdbcPassword, linkedView, linkedParentField, linkedViewField,
                                       linkedHasPicture, linkedPictureMode = "0", linkedPictureField,
                                       linkedPictureType, linkedPictureSyntax = "%PICTUREFIELD%";
    QString attachmentsBaseDir;
    UrlSettings urlSettings;
    bool showHistoryColumn = true;
    bool showLinkedViewColumn = true;
    QList<std::shared_ptr<clsExtInheritance>> externalInheritances;
    std::shared_ptr<LinkingModel> linkingModel;
    std::shared_ptr<CondoLinkingModel> condoLinkingModel;
    std::shared_ptr<PinGlyphs> pinGlyphs;
    std::shared_ptr<clsToDoTasks> toDoTasks;
    // The parcel table's field definitions; null until a PARCELTABLE row builds them.
    std::shared_ptr<FieldDefinitions> parcelFields;
    // The items of the point-class list and the point class chosen in it
    // (kind 1 centroid, 0 non-centroid, -1 none).
    std::shared_ptr<PointClassTypes> pointClassTypes;
    long pointClassKind = -1;
    long pointClassCode = -1;
};

// The ids of the twelve system types, read once when a project opens (the
// create-task page's start). A class that needs only these takes the value
// (ProjectConfiguration::SystemTypes()).
struct SystemTypeIds {
    // The ids of the transaction types named (upper-cased) "ADD", "DELETE",
    // "RETIRE", "UNRETIRE", "LINK" and "MODIFY"; 0 when no type has the name.
    long addTransTypeID = 0, deleteTransTypeID = 0, retireTransTypeID = 0, unretireTransTypeID = 0,
         linkTransTypeID = 0, modifyTransTypeID = 0;

    // The ids of the system task types "ADD", "DELETE", "RETIRE" and
    // "UNRETIRE" (upper-cased names); 0 when no type has the name.
    long addTaskTypeID = 0, deleteTaskTypeID = 0, retireTaskTypeID = 0, unretireTaskTypeID = 0;
    // The same for "ADD CONDO" and "ADD CONDO UNITS".
    long addCondoTaskTypeID = 0, addCondoUnitsTaskTypeID = 0;
};

struct ProjectConfiguration : SetupConfiguration, SystemTypeIds {
    const SystemTypeIds &SystemTypes() const { return *this; }
    // Both parts back to their defaults, as a load starts.
    void ResetToDefaults()
    {
        static_cast<SetupConfiguration &>(*this) = SetupConfiguration::Defaults();
        static_cast<SystemTypeIds &>(*this) = SystemTypeIds();
    }
};
