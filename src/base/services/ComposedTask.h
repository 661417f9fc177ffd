#pragma once

#include "base/model/clsTaskType.h"
#include "base/sql/TaskAsRead.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/grid/GridArray.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

// One column of the create-task grid as the task commit reads it: the
// database column it shows, its field definition (none for the grid's own
// columns such as CTROLE) and whether it is shown.
struct ComposedTaskColumn {
    QString dataField;
    FieldDefinitionPtr field;
    bool visible = true;
};

// One pending attachment of the task on the create-task page.
struct ComposedTaskAttachment {
    QString name;
    QDateTime dateAttached;
    // The attachment type's id as the page keeps it.
    QString typeId;
    QString path;
};

// A stored transaction of the task in Edit Task that the page does not show
// (a link row, a header row of most task types): the edit keeps it as it is.
struct ComposedTaskTransaction {
    long transId = 0;
    long parcelId = 0;
    long typeId = 0;
};

// A task as the user composed it on the create-task page, handed to the task
// commit. rows is the page's own row array: the commit writes the new
// parcels' ids into it and gives it back as it was when the commit fails.
struct ComposedTask {
    GridArray *rows = nullptr;
    QList<ComposedTaskColumn> columns;
    // The loaded task types in load order, and the one chosen in the list.
    QList<std::shared_ptr<clsTaskType>> taskTypes;
    const clsTaskType *taskType = nullptr;
    long taskTypeId = -1;
    // 0 Add New Task, 1 Add Existing Task, 2 Edit Task, 3 Delete Task.
    int taskMode = -1;
    // The stored task chosen in Edit and Delete Task: its id, type and status.
    QString storedTaskId;
    long storedTaskTypeId = -1;
    QString storedTaskStatus;
    QList<ComposedTaskTransaction> keptTransactions;
    // Its register rows as the page read them: Delete Task deletes it only
    // as they still are.
    TaskAsRead storedTaskAsRead;
    // The page's task date and time; in Edit Task, whether the clerk changed
    // them since the stored task was read.
    QDateTime taskDateTime;
    bool taskDateChanged = true;
    QList<ComposedTaskAttachment> attachments;
    bool attachmentsDirty = false;
    // The attachment types listed on the page: (name, id), in list order.
    QList<QPair<QString, long>> attachmentTypes;
    // The page's "Create Plan" check box.
    bool createPlan = false;
};
