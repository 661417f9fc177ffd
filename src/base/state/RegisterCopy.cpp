/*
 * Listens to the announced writes and remembers which commands touched the held parcels or tasks,
 * until the holder calls Refreshed or Release.
 */
#include "base/state/RegisterCopy.h"

#include "base/state/RegisterWrites.h"

RegisterCopy::RegisterCopy(RegisterWrites &writes, const void *owner, QObject *parent)
    : QObject(parent), m_owner(owner)
{
    connect(&writes, &RegisterWrites::Written, this, &RegisterCopy::Heard);
}

// Leaves m_changedBy alone, so a change heard earlier still counts after new ids are held.
void RegisterCopy::Hold(const QSet<long> &parcels, const QSet<long> &tasks)
{
    m_parcels = parcels;
    m_tasks = tasks;
}

void RegisterCopy::Release()
{
    m_parcels.clear();
    m_tasks.clear();
    m_changedBy.clear();
}

QString RegisterCopy::ChangedText(const QString &what) const
{
    QStringList quoted;
    for (const QString &command : m_changedBy)
        quoted << (command.isEmpty() ? QStringLiteral("another command")
                                     : QStringLiteral("\"%1\"").arg(command));
    // Both values go in with one arg call, so a "%1" inside a caption is not replaced in turn.
    return QStringLiteral(
               "%1 was changed by %2 meanwhile. Nothing was saved; the page shows the register as it "
               "stands now.")
        .arg(what, quoted.join(QStringLiteral(", ")));
}

void RegisterCopy::Heard(const RegisterWrite &write)
{
    // A write without a writer is heard even by a copy whose owner is null.
    if (write.writer != nullptr && write.writer == m_owner)
        return;
    if (!write.Names(m_parcels, m_tasks))
        return;
    if (!m_changedBy.contains(write.command))
        m_changedBy << write.command;
    emit Touched(write);
}
