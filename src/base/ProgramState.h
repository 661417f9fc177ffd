#pragma once

// The state of the running program between start and shut-down. One object is
// made at start and passed by reference; a test makes a fresh one. Members
// carry the names of the program's globals without their "g_" prefix.

#include "base/UrlSettings.h"

#include <QList>
#include <QString>

#include "base/CtGridCols.h"

#include <memory>

class clsExtInheritance;
class clsToDoTasks;
class CondoLinkingModel;
class ControlPosition;
class FieldDefinitions;
class LinkingModel;
class LocalFiles;
class PinGlyphs;
class PointClassTypes;
class QLockFile;
class ProjectConnection;
class SchemaCache;
class Prompter;
class SqlDialect;
class TabObject;

struct ProgramState {
    ProgramState();
    ~ProgramState();
    ProgramState(const ProgramState &) = delete;
    ProgramState &operator=(const ProgramState &) = delete;

    // Where every message, question and dialog goes.
    Prompter *prompter = nullptr;

    // Held while the program runs, so that a second copy ends at once.
    std::unique_ptr<QLockFile> instanceLock;

    // Product and installation.
    QString productTitle;
    QString productVersion;
    std::unique_ptr<LocalFiles> localFiles;

    // Projects and the open connection.
    std::unique_ptr<SqlDialect> sqlDialect;
    QList<std::shared_ptr<ProjectConnection>> projects;
    std::shared_ptr<ProjectConnection> currentProject;
    long databaseType = 0;
    // Name of the open QSqlDatabase connection of the current project; empty
    // while no project is open.
    QString adoConnection;
    // The Users id of the current user.
    long currentUserID = 0;
    // The schema cache of modGlobals::GetCachedSchema, made on first use.
    std::unique_ptr<SchemaCache> schemaCache;

    // The main window's start and pages.
    // The objects behind the added right-hand pages: linked views and the
    // vendor plug-in, in creation order.
    QList<std::shared_ptr<TabObject>> tabObjects;
    // The create-task grid's column indexes.
    CtGridCols ctGridCols;
    // The genealogy and create-task pages are rebuilt at their next activation.
    bool genealogyTabNeedsBind = false;
    bool taskEditorTabNeedsBind = false;

    // Table and column names (set by TableNames::SetDefaultNames at every
    // start of the main window; the parcel names completed by the Setup table).
    QString tblParcels;
    QString colParcelID, colPin, colParentID, colParentPin, colParcelType, colEsriParcelType, colAcreage,
        colActive, colStatus, colSubName, colOldPin, colLegal, colResearch, colCantLocate, colDelivered, colAg,
        colActiveDate, colModDate, colDocument, colRemarks;
    QString tblSetup;
    QString colSetupID, colSetupProduct, colSetupMachineTarget, colSetupComponentTarget, colSetupVariableName,
        colSetupVariableType, colSetupVariableValue;
    QString tblAttachments;
    QString colAttachmentsID, colAttachmentsTaskID, colAttachmentsName, colAttachmentsDateAttached,
        colAttachmentsImage, colAttachmentsTypeID, colAttachmentsMasterID;
    QString tblAttachmentTypes;
    QString colAttachmentTypesID, colAttachmentTypesName;
    QString tblTasks;
    QString colTasksID, colTasksType, colTasksGenesis, colTasksGUID, colTasksUserOpen, colTasksTimeOpen,
        colTasksIsNumber, colTasksStatus;
    QString tblTaskTypes;
    QString colTaskTypesID, colTaskTypesName, colTaskTypesAlias, colTaskTypesDisabled, colTaskTypesParentsMin,
        colTaskTypesParentsMax, colTaskTypesPTransID, colTaskTypesChildrenMin, colTaskTypesChildrenMax,
        colTaskTypesCTransID, colTaskTypesPivot, colTaskTypesFieldValues, colTaskTypesDefaultType,
        colTaskTypesSystem, colTaskTypesRetireParents, colTaskTypesCloneParent;
    QString tblTransactions;
    QString colTransactionsID, colTransactionsTaskID, colTransactionsMasterID, colTransactionsTypeID,
        colTransactionsPIN, colTransactionsRole, colTransactionsUserCloseID, colTransactionsTimeClose;
    QString tblTransTypes;
    QString colTransTypesID, colTransTypesName, colTransTypesCondition, colTransTypesImage, colTransTypesSystem;
    QString tblUsers;
    QString colUsersID, colUsersUserName, colUsersMachine;

    // The configuration read from the Setup table (SetupTableLoader). Every
    // value is reset when a project is loaded, so nothing of one project is
    // carried into the next.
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
        linkedOdbcPassword, linkedView, linkedParentField, linkedViewField, linkedHasPicture,
        linkedPictureMode = "0", linkedPictureField, linkedPictureType, linkedPictureSyntax = "%PICTUREFIELD%";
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

    // The ids of the transaction types named (upper-cased) "ADD", "DELETE",
    // "RETIRE", "UNRETIRE", "LINK" and "MODIFY"; 0 when no type has the name.
    long addTransTypeID = 0, deleteTransTypeID = 0, retireTransTypeID = 0, unretireTransTypeID = 0,
         linkTransTypeID = 0, modifyTransTypeID = 0;

    // The ids of the system task types "ADD", "DELETE", "RETIRE" and
    // "UNRETIRE" (upper-cased names); 0 when no type has the name. The
    // create-task page's set-up reads them.
    long addTaskTypeID = 0, deleteTaskTypeID = 0, retireTaskTypeID = 0, unretireTaskTypeID = 0;
    // The same for "ADD CONDO" and "ADD CONDO UNITS".
    long addCondoTaskTypeID = 0, addCondoUnitsTaskTypeID = 0;
    // Set when the task-type list was narrowed to one type (an opened to-do
    // task); the next fill of the create-task grid loads the full list again.
    bool reloadTaskTypes = false;
    // The last parcel search: its column name, then "," and each value.
    QString lastParcelSearch;

    // The last map selection: parcel ids, or PINs with "','" between them
    // when mapSelectionByPin; empty when none.
    QString mapSelectionList;
    bool mapSelectionByPin = false;
};
