#pragma once

#include "base/state/RegisterWrite.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class RegisterWrites;

// The one rule for a copy of register rows that a page, list or queue keeps
// beyond one call. The holder says which parcels and tasks its copy holds;
// every announced write that names one of them (and is not the holder's own)
// marks the copy changed and is passed on through Touched, so the holder can
// read again at once. Before the holder writes its copy back it asks Changed:
// a changed copy is read again, or the write is refused with ChangedText.
class RegisterCopy : public QObject {
    Q_OBJECT
public:
    // owner: the holder's own writes, announced with it as writer, are not
    // heard.
    RegisterCopy(RegisterWrites &writes, const void *owner, QObject *parent = nullptr);

    void Hold(const QSet<long> &parcels, const QSet<long> &tasks);
    void HoldParcels(const QSet<long> &parcels) { Hold(parcels, m_tasks); }
    void HoldTasks(const QSet<long> &tasks) { Hold(m_parcels, tasks); }
    // Holds nothing; what was heard is forgotten.
    void Release();
    const QSet<long> &Parcels() const { return m_parcels; }
    const QSet<long> &Tasks() const { return m_tasks; }

    // True when another command wrote rows of the copy since it was held or
    // last read again (Refreshed).
    bool Changed() const { return !m_changedBy.isEmpty(); }
    // The commands that wrote meanwhile, in the order heard, each once.
    QStringList ChangedBy() const { return m_changedBy; }
    // The holder has read its rows again.
    void Refreshed() { m_changedBy.clear(); }
    // "<what> was changed by "Retire" meanwhile..." for a refused write.
    QString ChangedText(const QString &what) const;

signals:
    void Touched(const RegisterWrite &write);

private:
    void Heard(const RegisterWrite &write);

    const void *m_owner;
    QSet<long> m_parcels;
    QSet<long> m_tasks;
    QStringList m_changedBy;
};
