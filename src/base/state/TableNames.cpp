/*
 * Fills the name fields of the program state in a fixed order: plain defaults, then the schema
 * prefix, then upper case for Oracle. Two static lists pair each task-table field with its
 * default, and the later steps walk the same lists to change the names in place. The parcel fields
 * are in neither list, which keeps them out of the prefix and the upper-casing. The open project
 * and the database type must be set in the state beforehand, as both are read here.
 */
#include "base/state/TableNames.h"

#include "platform/db/DatabaseType.h"
#include "base/state/ProgramState.h"
#include "platform/db/ProjectConnection.h"

#include <QList>

namespace {

using S = TableColumnNames;

// A name variable and its default.
struct NameDefault {
    // A pointer to a member rather than to a string, so one list serves whichever state object is
    // passed in.
    QString S::*name;
    const char *value;
};

// The eight task tables.
const QList<NameDefault> &taskTables()
{
    // Built on the first call and then shared. addSchema prefixes what is listed here, so a column
    // must not be put in this list.
    static const QList<NameDefault> tables{
        {&S::tblSetup, "Setup"},
        {&S::tblAttachments, "Attachments"},
        {&S::tblAttachmentTypes, "AttachmentTypes"},
        {&S::tblTasks, "Tasks"},
        {&S::tblTaskTypes, "TaskTypes"},
        {&S::tblTransactions, "Transactions"},
        {&S::tblTransTypes, "TransTypes"},
        {&S::tblUsers, "Users"},
    };
    return tables;
}

// The task tables' columns.
const QList<NameDefault> &taskColumns()
{
    // Column names carry no table name, so several fields share a default: "ID" stands for the key
    // column of all eight tables. The field, not the text, tells them apart.
    static const QList<NameDefault> columns{
        {&S::colSetupID, "ID"},
        {&S::colSetupProduct, "BVKProduct"},
        {&S::colSetupMachineTarget, "MachineTarget"},
        {&S::colSetupComponentTarget, "ComponentTarget"},
        {&S::colSetupVariableName, "VBVariableName"},
        {&S::colSetupVariableType, "VBVariableType"},
        {&S::colSetupVariableValue, "VBVariableValue"},
        {&S::colAttachmentsID, "ID"},
        {&S::colAttachmentsTaskID, "TaskID"},
        {&S::colAttachmentsName, "Name"},
        {&S::colAttachmentsDateAttached, "DateAttached"},
        {&S::colAttachmentsImage, "Image"},
        {&S::colAttachmentsTypeID, "TypeID"},
        {&S::colAttachmentsMasterID, "MasterID"},
        {&S::colAttachmentTypesID, "ID"},
        {&S::colAttachmentTypesName, "Name"},
        {&S::colTasksID, "ID"},
        {&S::colTasksType, "Type"},
        {&S::colTasksGenesis, "Genesis"},
        {&S::colTasksGUID, "GUID"},
        {&S::colTasksUserOpen, "UserOpen"},
        {&S::colTasksTimeOpen, "TimeOpen"},
        {&S::colTasksIsNumber, "IsNumber"},
        {&S::colTasksStatus, "Status"},
        {&S::colTaskTypesID, "ID"},
        {&S::colTaskTypesName, "Name"},
        {&S::colTaskTypesAlias, "Alias"},
        {&S::colTaskTypesDisabled, "Disabled"},
        {&S::colTaskTypesParentsMin, "ParentsMin"},
        {&S::colTaskTypesParentsMax, "ParentsMax"},
        {&S::colTaskTypesPTransID, "PTransID"},
        {&S::colTaskTypesChildrenMin, "ChildrenMin"},
        {&S::colTaskTypesChildrenMax, "ChildrenMax"},
        {&S::colTaskTypesCTransID, "CTransID"},
        {&S::colTaskTypesPivot, "Pivot"},
        {&S::colTaskTypesFieldValues, "FieldValues"},
        {&S::colTaskTypesDefaultType, "DefaultType"},
        {&S::colTaskTypesSystem, "System"},
        {&S::colTaskTypesRetireParents, "RetireParents"},
        {&S::colTaskTypesCloneParent, "CloneParent"},
        {&S::colTransactionsID, "ID"},
        {&S::colTransactionsTaskID, "TaskID"},
        {&S::colTransactionsMasterID, "MasterID"},
        {&S::colTransactionsTypeID, "TypeID"},
        {&S::colTransactionsPIN, "PIN"},
        {&S::colTransactionsRole, "Role"},
        {&S::colTransactionsUserCloseID, "UserCloseID"},
        {&S::colTransactionsTimeClose, "TimeClose"},
        {&S::colTransTypesID, "ID"},
        {&S::colTransTypesName, "Name"},
        {&S::colTransTypesCondition, "Condition"},
        {&S::colTransTypesImage, "Image"},
        {&S::colTransTypesSystem, "System"},
        {&S::colUsersID, "ID"},
        {&S::colUsersUserName, "UserName"},
        {&S::colUsersMachine, "Machine"},
    };
    return columns;
}

} // namespace

// The order matters. The defaults overwrite what an earlier project left, so the schema is put
// before a bare name and never before one already prefixed. Upper-casing comes last so that it
// covers the schema as well.
void TableNames::SetDefaultNames(ProgramState &state)
{
    setParcelDefaults(state);
    setTaskTableDefaults(state);
    addSchema(state);
    if (state.databaseType == DatabaseType::Oracle)
        upperCaseTaskTables(state);
}

// Written out field by field because these names take no part in the list-driven steps. They are
// in capitals already, whatever the database.
void TableNames::setParcelDefaults(TableColumnNames &s)
{
    // There is no default table name: the one of the project opened before must not survive into
    // the next.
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

void TableNames::setTaskTableDefaults(TableColumnNames &s)
{
    // The member access binds tighter than the pointer-to-member operator, so this reads the field
    // pointer from the row first and then assigns to that field of s.
    for (const NameDefault &table : taskTables())
        s.*table.name = table.value;
    for (const NameDefault &column : taskColumns())
        s.*column.name = column.value;
}

// Changes the names in place, so a second run without fresh defaults would give "gis.gis.Tasks".
void TableNames::addSchema(ProgramState &state)
{
    // Without an open project the schema counts as empty and the table names stay bare.
    const QString schema = state.currentProject ? state.currentProject->Schema() : QString();
    if (schema.isEmpty())
        return;
    TableColumnNames &names = state.Names();
    // With the schema "gis", "Tasks" becomes "gis.Tasks"; the columns are left as they are.
    for (const NameDefault &table : taskTables())
        names.*table.name = schema + "." + names.*table.name;
}

// Works on whatever the fields hold now: "gis.TaskTypes" becomes "GIS.TASKTYPES" and the column
// "ParentsMin" becomes "PARENTSMIN".
void TableNames::upperCaseTaskTables(TableColumnNames &names)
{
    for (const NameDefault &table : taskTables())
        names.*table.name = (names.*table.name).toUpper();
    for (const NameDefault &column : taskColumns())
        names.*column.name = (names.*column.name).toUpper();
}
