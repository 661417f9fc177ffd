#pragma once

// The stored task the create-task page holds in Edit Task and Delete Task:
// its id, its parcels, and the rows and date as they were read. Other
// commands announce their writes to the register; one that names the task
// or one of its parcels marks the held copy changed. A copy the clerk has
// not edited since it was read is read again at once; an edited one is not
// written back (Save Edits is refused and the page reads the task again).

#include "base/sql/TaskAsRead.h"
#include "platform/grid/GridArray.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>

class RegisterCopy;
class RegisterWrites;
struct RegisterWrite;

class CtHeldTask : public QObject {
    Q_OBJECT
public:
    // owner: the page, whose own writes (announced with it as writer) are
    // not heard.
    CtHeldTask(RegisterWrites *writes, const void *owner, QObject *parent = nullptr);

    // The task of that id was read into these rows, with that date and time;
    // `asRead`: its register rows as they were read.
    void Hold(long taskId, const QSet<long> &parcels, const GridArray &rows, const QDateTime &timeOpen,
              const TaskAsRead &asRead = {});
    // The page holds no stored task any more.
    void Release();
    long TaskId() const { return m_taskId; }
    bool IsHeld() const { return m_taskId > 0; }

    // Another command wrote the task or one of its parcels since it was read.
    bool Changed() const;
    // True when the page still shows the task as it was read: the same
    // rows, no attachment edited, the same date and time.
    bool Unedited(const GridArray &rows, bool attachmentsEdited, const QDateTime &timeOpen) const;
    // The task's register rows as they were read, for Delete Task to judge
    // again inside its transaction.
    const TaskAsRead &AsRead() const { return m_asRead; }
    // The date and time the task was read with.
    QDateTime ReadTimeOpen() const { return m_timeOpen; }
    // The message of a refused Save Edits or Delete Task.
    QString ChangedText() const;

signals:
    // A write of another command named the held task or its parcels.
    void Touched();

private:
    RegisterCopy *m_copy = nullptr;
    long m_taskId = 0;
    GridArray m_rows;
    QDateTime m_timeOpen;
    TaskAsRead m_asRead;
};
