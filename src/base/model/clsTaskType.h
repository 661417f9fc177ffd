#pragma once

#include <QString>

// One row of "TaskTypes": what a task of the type takes (parents, children,
// a pivot), the transaction its parents get, whether it is the default for
// its number of parents, and the flags the commit and the inheritance read.
// A new object holds 0 and empty texts; values are stored without checks.
class clsTaskType {
public:
    long ID = 0;
    QString Name;
    QString Alias;
    long Disabled = 0;
    long ParentsMin = 0;
    long ParentsMax = 0;
    // The transaction type of parent rows; -1: retire or un-retire by each
    // parent's active flag.
    long PTransID = 0;
    long ChildrenMin = 0;
    long ChildrenMax = 0;
    long CTransID = 0;
    long Pivot = 0;
    long DefaultType = 0;
    long System = 0;
    long RetireParents = 0;
    long CloneParent = 0;
};
