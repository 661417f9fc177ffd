#pragma once

// The main window's queue of link messages (m_linkQueue): message texts in
// the order they are sent. The Link command fills it and sends the first
// entry; each "linked" or "geolinked" reply takes the entry it names out and
// sends the first one left. An entry's second "|"-separated field names what
// it links: a parcel id, or a comma list of unit ids.

#include <QString>
#include <QStringList>

class LinkQueue {
public:
    void Clear() { m_entries.clear(); }
    void Append(const QString &entry) { m_entries << entry; }
    bool IsEmpty() const { return m_entries.isEmpty(); }
    int Count() const { return int(m_entries.size()); }
    QString First() const { return m_entries.value(0); }
    const QStringList &Entries() const { return m_entries; }
    void RemoveAt(qsizetype index) { m_entries.removeAt(index); }
    void Replace(qsizetype index, const QString &entry) { m_entries[index] = entry; }

    // LinkParcelRecordRemove: removes the last entry whose second field is
    // exactly masterId (case counts, nothing trimmed); nothing for a blank
    // id. At most one entry leaves.
    void Remove(const QString &masterId);

private:
    QStringList m_entries;
};
