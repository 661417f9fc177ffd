#pragma once

// frmStart.ctInsertMasterRecord: writes a new parcel of the create-task grid
// (an ADD row whose parcel id cell is empty) into the parcel table, reads its
// id back by its PIN and puts the id into the row; the row is then no longer
// dirty. A condominium header's id and PIN go to the unit rows. A number
// the register already holds (another clerk's task wrote it since it was
// typed) refuses the task, naming the number. Reports its own errors.

#include "base/sql/ProjectSql.h"
#include "taskstore/TaskCommitContext.h"

class NewParcelWriter {
public:
    explicit NewParcelWriter(TaskCommitContext &context);

    bool ctInsertMasterRecord(int row, const clsTaskType &taskType);

private:
    // False (and the clerk told) when a parcel of this number is in the
    // register; on PostgreSQL the number stays held until the commit ends.
    bool pinIsFree(const QString &pin);
    // The SQL value of a cell, or a bound value (added to values) as "?".
    QString valueOf(const FieldDefinition &field, const QString &cell, QVariantList &values) const;

    TaskCommitContext &m_c;
    ProjectSql m_sql;
};
