#pragma once

// frmStart.IsTaskStructureValid: the shape of a composed task against its
// task type (counts of parents and children, the condominium header, new
// against existing parcels, the pivot, and for a delete task its genealogy
// and the user's confirmation). Each refusal shows its own message.

#include "taskstore/TaskCommitContext.h"

class TaskStructureCheck {
public:
    explicit TaskStructureCheck(TaskCommitContext &context) : m_c(context) {}

    bool IsTaskStructureValid(long taskTypeId);
    // Rows by role: 1 parents ("P", "PS", "XH" with the flag), 2 children
    // ("C", "CX", "CXH" with the flag), 4 "XH".
    long NumOfRelatives(long kind, bool includeHeader) const;

private:
    bool check(long taskTypeId);
    bool deleteRules(long parents);
    bool hasRole(const QString &role) const;
    void info(const QString &text, const QString &caption);

    TaskCommitContext &m_c;
};
