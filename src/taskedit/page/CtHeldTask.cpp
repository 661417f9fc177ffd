/*
 * Remembers a stored task as it was read and tells whether it has since changed on either side.
 * RegisterCopy listens for writes by others, while the kept rows and time are compared with what
 * the page now shows. Changed and Unedited are therefore independent answers, and both start
 * afresh with each Hold.
 */
#include "taskedit/page/CtHeldTask.h"

#include "base/state/RegisterCopy.h"
#include "base/state/RegisterWrites.h"

namespace {

bool sameRows(const GridArray &a, const GridArray &b)
{
    // Equal dimensions are settled first, so the loops below read only cells that both arrays
    // have.
    if (a.Count() != b.Count() || a.ColumnCount() != b.ColumnCount())
        return false;
    for (int r = 0; r < a.Count(); ++r)
        for (int c = 0; c < a.ColumnCount(); ++c)
            if (a.Value(r, c) != b.Value(r, c))
                return false;
    return true;
}

} // namespace

CtHeldTask::CtHeldTask(RegisterWrites *writes, const void *owner, QObject *parent) : QObject(parent)
{
    // Without a register there is no m_copy: the task can still be held and compared, but Changed
    // stays false and Touched is not emitted.
    if (!writes)
        return;
    m_copy = new RegisterCopy(*writes, owner, this);
    connect(m_copy, &RegisterCopy::Touched, this, [this] { emit Touched(); });
}

void CtHeldTask::Hold(long taskId, const QSet<long> &parcels, const GridArray &rows,
                      const QDateTime &timeOpen, const TaskAsRead &asRead)
{
    m_taskId = taskId;
    m_asRead = asRead;
    m_rows = rows;
    m_timeOpen = timeOpen;
    if (m_copy) {
        // The previous task's hold is given up before the new one is taken, so the two do not mix.
        m_copy->Release();
        m_copy->Hold(parcels, {taskId});
    }
}

void CtHeldTask::Release()
{
    m_taskId = 0;
    m_rows = GridArray();
    m_timeOpen = QDateTime();
    m_asRead = TaskAsRead();
    if (m_copy)
        m_copy->Release();
}

bool CtHeldTask::Changed() const
{
    return IsHeld() && m_copy && m_copy->Changed();
}

bool CtHeldTask::Unedited(const GridArray &rows, bool attachmentsEdited, const QDateTime &timeOpen) const
{
    return !attachmentsEdited && timeOpen == m_timeOpen && sameRows(rows, m_rows);
}

QString CtHeldTask::ChangedText() const
{
    return m_copy ? m_copy->ChangedText("The task " + QString::number(m_taskId)) : QString();
}
