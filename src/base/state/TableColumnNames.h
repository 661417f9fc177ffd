/*
 * Keeps the table and column names as plain strings, empty until TableNames fills them. TableNames
 * reaches the task tables' fields through pointers to members, in two lists that the defaults and
 * the upper-casing share, while it assigns the parcel fields one by one.
 */
#pragma once

#include <QString>

// The names of the program's tables and their columns, one part of the
// program state. TableNames::SetDefaultNames sets them at every start of the
// main window; the Setup table completes the parcel table's.
struct TableColumnNames {
    // Empty means that no parcel table is configured; setting the defaults clears it again.
    QString tblParcels;
    QString colParcelID, colPin, colParentID, colParentPin, colParcelType, colEsriParcelType, colAcreage,
        colActive, colStatus, colSubName, colOldPin, colLegal, colResearch, colCantLocate, colDelivered,
        colAg, colActiveDate, colModDate, colDocument, colRemarks;
    // From here on each field has a row in the lists of TableNames.cpp. A field added without one
    // would get no default and no upper-casing, and a table no schema prefix.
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
    QString colTransTypesID, colTransTypesName, colTransTypesCondition, colTransTypesImage,
        colTransTypesSystem;
    QString tblUsers;
    QString colUsersID, colUsersUserName, colUsersMachine;

    // Compares field by field and case-sensitively, so "Tasks" differs from "TASKS" and from
    // "gis.Tasks".
    bool operator==(const TableColumnNames &) const = default;
};
