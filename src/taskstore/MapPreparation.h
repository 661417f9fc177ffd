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
    // Whether to take the linked parents off the map; whether to go on
    // when the map failed and no parent was to be taken off.
    static QString RemoveQuestion();
    static QString CreateAnywayQuestion(bool planFailed);

private:
    // The linked parents the task retires or deletes.
    struct Removal {
        int count = 0;
        bool retires = false, deletes = false;
    };

    bool removing(int row) const;
    Removal removals() const;
    void markRemoved(int row);
    void wait(const QString &message, int seconds);
    // The command: what to remove, the map's side, the user's answer to a
    // failure. False when the user stopped the commit.
    bool prepare(const clsTaskType &taskType);
    // Asks for a parcel-fabric plan and has the map make it; false when the
    // map failed. planBuilt is set when it was made or the user skipped it.
    bool createPlan(bool &planBuilt);
    // Takes the removed parents off the map; the number that failed.
    int retireOnMap();

    TaskCommitContext &m_c;
    bool m_fabric = false;
};
