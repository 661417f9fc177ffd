/*
 * Fills the program state with the default table and column names that the SQL is built from. The
 * defaults are written first, then the open project's schema is put before the task tables, and on
 * Oracle the task names are upper-cased last. Two lists of member pointers let the later steps
 * loop over the names, so a new task table or column needs both a default and an entry in its
 * list. The parcel names are in neither list and keep their defaults through the later steps.
 */
#include "base/TableNames.h"

#include "platform/DatabaseType.h"
#include "base/ProgramState.h"
#include "platform/ProjectConnection.h"

#include <initializer_list>

namespace {

// The task-table name variables and their column variables.
std::initializer_list<QString TableColumnNames::*> taskTables()
{
    // Static because an initializer_list only refers to its array: the array lives as long as this
    // object, so the copy returned to the caller stays valid. With a local list the caller would
    // loop over a dead array.
    static const auto tables = {&TableColumnNames::tblSetup,           &TableColumnNames::tblAttachments,
                                &TableColumnNames::tblAttachmentTypes, &TableColumnNames::tblTasks,
                                &TableColumnNames::tblTaskTypes,       &TableColumnNames::tblTransactions,
                                &TableColumnNames::tblTransTypes,      &TableColumnNames::tblUsers};
    return tables;
}

// The columns upper-cased for Oracle. A task column missing here would keep its mixed case there
// while its table name is upper-cased. The parcel columns are left out because their defaults are
// already in capitals.
std::initializer_list<QString TableColumnNames::*> taskColumns()
{
    using S = TableColumnNames;
    static const auto columns = {&S::colSetupID,
                                 &S::colSetupProduct,
                                 &S::colSetupMachineTarget,
                                 &S::colSetupComponentTarget,
                                 &S::colSetupVariableName,
                                 &S::colSetupVariableType,
                                 &S::colSetupVariableValue,
                                 &S::colAttachmentsID,
                                 &S::colAttachmentsTaskID,
                                 &S::colAttachmentsName,
                                 &S::colAttachmentsDateAttached,
                                 &S::colAttachmentsImage,
                                 &S::colAttachmentsTypeID,
                                 &S::colAttachmentsMasterID,
                                 &S::colAttachmentTypesID,
                                 &S::colAttachmentTypesName,
                                 &S::colTasksID,
                                 &S::colTasksType,
                                 &S::colTasksGenesis,
                                 &S::colTasksGUID,
                                 &S::colTasksUserOpen,
                                 &S::colTasksTimeOpen,
                                 &S::colTasksIsNumber,
                                 &S::colTasksStatus,
                                 &S::colTaskTypesID,
                                 &S::colTaskTypesName,
                                 &S::colTaskTypesAlias,
                                 &S::colTaskTypesDisabled,
                                 &S::colTaskTypesParentsMin,
                                 &S::colTaskTypesParentsMax,
                                 &S::colTaskTypesPTransID,
                                 &S::colTaskTypesChildrenMin,
                                 &S::colTaskTypesChildrenMax,
                                 &S::colTaskTypesCTransID,
                                 &S::colTaskTypesPivot,
                                 &S::colTaskTypesFieldValues,
                                 &S::colTaskTypesDefaultType,
                                 &S::colTaskTypesSystem,
                                 &S::colTaskTypesRetireParents,
                                 &S::colTaskTypesCloneParent,
                                 &S::colTransactionsID,
                                 &S::colTransactionsTaskID,
                                 &S::colTransactionsMasterID,
                                 &S::colTransactionsTypeID,
                                 &S::colTransactionsPIN,
                                 &S::colTransactionsRole,
                                 &S::colTransactionsUserCloseID,
                                 &S::colTransactionsTimeClose,
                                 &S::colTransTypesID,
                                 &S::colTransTypesName,
                                 &S::colTransTypesCondition,
                                 &S::colTransTypesImage,
                                 &S::colTransTypesSystem,
                                 &S::colUsersID,
                                 &S::colUsersUserName,
                                 &S::colUsersMachine};
    return columns;
}

} // namespace

// The order matters. addSchema prepends to whatever the names hold, so the defaults have to be
// written again first; without that, a second call would turn "gis.Setup" into "gis.gis.Setup".
// The current project and database type must be set before the call, as both are read here.
void TableNames::SetDefaultNames(ProgramState &state)
{
    setParcelDefaults(state);
    setTaskTableDefaults(state);
    addSchema(state);
    // Oracle stores unquoted names in capitals and matches quoted ones exactly, so a quoted
    // "TaskTypes" would miss a table stored as TASKTYPES.
    if (state.databaseType == DatabaseType::Oracle)
        upperCaseTaskTables(state);
}

// Some defaults differ from what the member name suggests: colAcreage holds "TOTACRES" and
// colOldPin holds "OLD".
void TableNames::setParcelDefaults(TableColumnNames &s)
{
    // The parcel table has no default name. Clearing it keeps the table of an earlier project from
    // being used until a new name is set.
    s.tblParcels.clear();
    s.colParcelID = "ID";
    s.colPin = "PIN";
    s.colParentID = "PARENTID";
    s.colParentPin = "PARENTPIN";
    s.colParcelType = "PARCELTYPE";
    s.colEsriParcelType = "ESRIPARCELTYPE";
    s.colAcreage = "TOTACRES";
    s.colActive = "ACTIVE";
    s.colStatus = "STATUS";
    s.colSubName = "SUBNAME";
    s.colOldPin = "OLD";
    s.colLegal = "LEGAL";
    s.colResearch = "RESEARCH";
    s.colCantLocate = "CANTLOCATE";
    s.colDelivered = "DELIVERED";
    s.colAg = "AG";
    s.colActiveDate = "ACTDATE";
    s.colModDate = "MODDATE";
    s.colDocument = "DOCUMENT";
    s.colRemarks = "REMARKS";
}

// Gives every task table its bare name, with no schema, and every task column its mixed-case name.
// Names such as "ID", "Name" and "TypeID" occur in more than one table, so a statement that joins
// these tables has to qualify them.
void TableNames::setTaskTableDefaults(TableColumnNames &s)
{
    s.tblSetup = "Setup";
    s.colSetupID = "ID";
    s.colSetupProduct = "BVKProduct";
    s.colSetupMachineTarget = "MachineTarget";
    s.colSetupComponentTarget = "ComponentTarget";
    s.colSetupVariableName = "VBVariableName";
    s.colSetupVariableType = "VBVariableType";
    s.colSetupVariableValue = "VBVariableValue";

    s.tblAttachments = "Attachments";
    s.colAttachmentsID = "ID";
    s.colAttachmentsTaskID = "TaskID";
    s.colAttachmentsName = "Name";
    s.colAttachmentsDateAttached = "DateAttached";
    s.colAttachmentsImage = "Image";
    s.colAttachmentsTypeID = "TypeID";
    s.colAttachmentsMasterID = "MasterID";

    s.tblAttachmentTypes = "AttachmentTypes";
    s.colAttachmentTypesID = "ID";
    s.colAttachmentTypesName = "Name";

    s.tblTasks = "Tasks";
    s.colTasksID = "ID";
    s.colTasksType = "Type";
    s.colTasksGenesis = "Genesis";
    s.colTasksGUID = "GUID";
    s.colTasksUserOpen = "UserOpen";
    s.colTasksTimeOpen = "TimeOpen";
    s.colTasksIsNumber = "IsNumber";
    s.colTasksStatus = "Status";

    s.tblTaskTypes = "TaskTypes";
    s.colTaskTypesID = "ID";
    s.colTaskTypesName = "Name";
    s.colTaskTypesAlias = "Alias";
    s.colTaskTypesDisabled = "Disabled";
    s.colTaskTypesParentsMin = "ParentsMin";
    s.colTaskTypesParentsMax = "ParentsMax";
    s.colTaskTypesPTransID = "PTransID";
    s.colTaskTypesChildrenMin = "ChildrenMin";
    s.colTaskTypesChildrenMax = "ChildrenMax";
    s.colTaskTypesCTransID = "CTransID";
    s.colTaskTypesPivot = "Pivot";
    s.colTaskTypesFieldValues = "FieldValues";
    s.colTaskTypesDefaultType = "DefaultType";
    s.colTaskTypesSystem = "System";
    s.colTaskTypesRetireParents = "RetireParents";
    s.colTaskTypesCloneParent = "CloneParent";

    s.tblTransactions = "Transactions";
    s.colTransactionsID = "ID";
    s.colTransactionsTaskID = "TaskID";
    s.colTransactionsMasterID = "MasterID";
    s.colTransactionsTypeID = "TypeID";
    s.colTransactionsPIN = "PIN";
    s.colTransactionsRole = "Role";
    s.colTransactionsUserCloseID = "UserCloseID";
    s.colTransactionsTimeClose = "TimeClose";

    s.tblTransTypes = "TransTypes";
    s.colTransTypesID = "ID";
    s.colTransTypesName = "Name";
    s.colTransTypesCondition = "Condition";
    s.colTransTypesImage = "Image";
    s.colTransTypesSystem = "System";

    s.tblUsers = "Users";
    s.colUsersID = "ID";
    s.colUsersUserName = "UserName";
    s.colUsersMachine = "Machine";
}

// Changes table names only; column names carry no schema. The parcel table is not in the list,
// since prefixing its empty name would leave just "gis." and make it look set.
void TableNames::addSchema(ProgramState &state)
{
    // With no project open the schema counts as empty, and the tables keep their bare names.
    const QString schema = state.currentProject ? state.currentProject->Schema() : QString();
    if (schema.isEmpty())
        return;
    TableColumnNames &names = state.Names();
    // Each entry is a pointer to a member, so names.*table is the name itself and the assignment
    // changes it in place: "Tasks" with schema "gis" becomes "gis.Tasks".
    for (auto table : taskTables())
        names.*table = schema + "." + names.*table;
}

// Runs after the schema was added, so the schema is upper-cased along with the table:
// "gis.TaskTypes" becomes "GIS.TASKTYPES". Running it twice changes nothing more.
void TableNames::upperCaseTaskTables(TableColumnNames &names)
{
    for (auto table : taskTables())
        names.*table = (names.*table).toUpper();
    // Columns go through the same change, for example "UserName" to "USERNAME", so that table and
    // column names follow one rule.
    for (auto column : taskColumns())
        names.*column = (names.*column).toUpper();
}
