#pragma once

// frmStart.UpdateExistingParcels: saves the user's edits to parcels that
// already exist (parents, existing children, a stored task's parcels) as
// part of a task commit: every changed grid row is compared with its parcel
// row and the differing columns are written with one modification date.
// Changes to map attributes of linked parcels need an editable map (or the
// user's leave to skip them); their parcel ids are collected for the map's
// UPDATE after the commit.

#include "base/ProjectSql.h"
#include "taskstore/TaskCommitContext.h"

class ExistingParcelUpdater {
public:
    explicit ExistingParcelUpdater(TaskCommitContext &context);

    // False when the user declined or an error occurred (reported).
    bool UpdateExistingParcels(int taskMode, const clsTaskType &taskType, QString &changedIds);

private:
    bool saved(int row, int taskMode) const;
    bool linked(int row) const;
    bool update(int taskMode, const clsTaskType &taskType, QString &changedIds, QString &lastQuery);
    // Appends the field's typed assignment (ParcelUpdateValues); nothing
    // when the text does not fit a field that refuses null.
    void addChange(const FieldDefinition &field, const QString &column, const QString &text, QString &setList,
                   QVariantList &values) const;

    TaskCommitContext &m_c;
    ProjectSql m_sql;
};
