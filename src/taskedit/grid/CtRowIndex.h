#pragma once

// The rows of a row array by a key of each (the create-task grid's parcel
// id), kept in step while rows are removed and appended, so that finding the
// next row of a key costs no scan of the rows: a routine that looks for each
// parent's twin works in time linear in the rows (logarithmic per step).
// A row is known by its place: removing one moves the later rows up by one.

#include <QHash>
#include <QString>

#include <vector>

class CtRowIndex {
public:
    // The rows' keys in row order; rows with an empty key are never found.
    explicit CtRowIndex(const std::vector<QString> &keys);

    int Count() const { return m_count; }
    // The first row after row whose key is key; -1 when there is none.
    int NextWithKey(int row, const QString &key) const;
    // Row removed; the later rows move up by one.
    void Remove(int row);
    // A row appended after the last.
    void Append(const QString &key);

private:
    // The slot of a row: rows keep their slots as the rows before them go.
    int slotOf(int row) const;
    // The rows standing before a slot.
    int rowsBefore(int slot) const;
    void add(int slot, int delta);
    void rebuild(int capacity);

    int m_count = 0;
    // Per slot: its key and whether its row is still there.
    std::vector<QString> m_keys;
    std::vector<char> m_present;
    // The present slots counted in a Fenwick tree over m_capacity slots.
    std::vector<int> m_tree;
    int m_capacity = 0;
    // The present slots of each key, in order.
    QHash<QString, std::vector<int>> m_slots;
};
