#pragma once

// frmStart.ctRemoveParcelsFromMap: brings the map in line with a task before
// it is written: the listener's edit session, a parcel-fabric plan for the
// new parcels, and the linked parents that the task retires or deletes taken
// off the map. It marks those parents' Status cells and the new parcels'
// SubName cells in the task's rows. What it does on the map is never undone.
// False only when the user stopped the commit.

#include "taskstore/TaskCommitContext.h"

class MapPreparation {
public:
    explicit MapPreparation(TaskCommitContext &context) : m_c(context) {}

    bool ctRemoveParcelsFromMap(const clsTaskType &taskType);

    // The text of the question after a failed preparation: the failure
    // sentence and the question, by the kinds of parents to remove, the
    // count that failed (n) and the count to remove (m).
    static QString FailureQuestion(bool retires, bool deletes, int failed, int count);

private:
    bool removing(int row) const;
    void markRemoved(int row);
    bool prepare(const clsTaskType &taskType, bool &result);

    TaskCommitContext &m_c;
    bool m_fabric = false;
};
