#pragma once

// An ordered collection of items addressed from 1 or by an optional key
// (letter case ignored), as the program's keyed collections are. A missing
// key raises ProgramError 5, an index out of range ProgramError 9.

#include "platform/system/ProgramError.h"

#include <QList>
#include <QString>

template <typename T> class VbCollection {
public:
    int Count() const { return int(m_items.size()); }

    // Adds at the end, or before the 1-based position `before` when it is given.
    void Add(const T &item, const QString &key = QString(), int before = 0)
    {
        if (!key.isEmpty() && indexOfKey(key) >= 0)
            throw ProgramError(ErrorNumber::DuplicateKey);
        const int at = before > 0 ? checkedIndex(before) : int(m_items.size());
        m_items.insert(at, {item, key});
    }
    const T &Item(int index) const { return m_items[checkedIndex(index)].item; }
    const T &Item(const QString &key) const { return m_items[checkedKey(key)].item; }
    QString KeyAt(int index) const { return m_items[checkedIndex(index)].key; }
    bool ContainsKey(const QString &key) const { return indexOfKey(key) >= 0; }
    void Remove(int index) { m_items.removeAt(checkedIndex(index)); }
    void Remove(const QString &key) { m_items.removeAt(checkedKey(key)); }

private:
    struct Entry {
        T item;
        QString key;
    };
    int indexOfKey(const QString &key) const
    {
        for (int i = 0; i < m_items.size(); ++i)
            if (!m_items[i].key.isEmpty() && m_items[i].key.compare(key, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    int checkedKey(const QString &key) const
    {
        const int i = indexOfKey(key);
        if (i < 0)
            throw ProgramError(ErrorNumber::InvalidProcedureCall);
        return i;
    }
    int checkedIndex(int index) const
    {
        if (index < 1 || index > m_items.size())
            throw ProgramError(ErrorNumber::SubscriptOutOfRange);
        return index - 1;
    }

    QList<Entry> m_items;
};
