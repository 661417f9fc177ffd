#pragma once

// The parts of a committed task that do not depend on its parcels: the
// "Tasks" row (frmStart.ctInsertTask) and the "Attachments" rows
// (frmStart.ctInsertAttachments). Both run inside the commit's database
// transaction and report their own errors.

#include "base/sql/ProjectSql.h"
#include "taskstore/TaskCommitContext.h"

class TaskRowWriter {
public:
    explicit TaskRowWriter(TaskCommitContext &context);

    // The new task's id, read back by its GUID inside the transaction; -1
    // when the row cannot be written or read back (an empty GUID included).
    long ctInsertTask(const clsTaskType &taskType);
    // The page's attachments; replace first deletes the task's own. False
    // (after the message) when one cannot be written: the commit rolls back.
    bool ctInsertAttachments(long taskId, bool replace);
    // Checked before the map is asked: every attachment's name and file path
    // fit their columns. False after a warning naming the attachment.
    bool AttachmentsFit();

private:
    long attachmentTypeId(const QString &typeId) const;

    TaskCommitContext &m_c;
    ProjectSql m_sql;
};
