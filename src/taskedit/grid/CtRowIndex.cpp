/*
 * Answers which later row holds a given key without scanning the rows, while rows come and go.
 * Each row gets a slot that it keeps for life; a Fenwick tree counts the slots still present and
 * turns a row number into its slot and back. A search goes from row to slot, then through the
 * key's ascending slot list, then from the found slot back to a row.
 */
#include "taskedit/grid/CtRowIndex.h"

#include <algorithm>
#include <stdexcept>

CtRowIndex::CtRowIndex(const std::vector<QString> &keys)
    : m_count(static_cast<int>(keys.size())), m_keys(keys)
{
    m_present.assign(keys.size(), 1);
    for (int slot = 0; slot < int(keys.size()); ++slot)
        if (!keys[slot].isEmpty())
            m_slots[keys[slot]].push_back(slot);
    // Twice the starting size, at least 16, leaves room for appends before the tree must grow.
    rebuild(std::max<int>(16, int(keys.size()) * 2));
}

void CtRowIndex::rebuild(int capacity)
{
    // A power of two, so that a row's slot is found by halving steps.
    m_capacity = 1;
    while (m_capacity < capacity)
        m_capacity *= 2;
    m_tree.assign(m_capacity + 1, 0);
    for (int slot = 0; slot < int(m_present.size()); ++slot)
        m_tree[slot + 1] = m_present[slot];
    // Each node hands its finished sum up to its parent, so the tree is built in one pass, linear
    // in the capacity.
    for (int i = 1; i <= m_capacity; ++i) {
        const int parent = i + (i & -i);
        if (parent <= m_capacity)
            m_tree[parent] += m_tree[i];
    }
}

void CtRowIndex::add(int slot, int delta)
{
    for (int i = slot + 1; i <= m_capacity; i += i & -i)
        m_tree[i] += delta;
}

int CtRowIndex::rowsBefore(int slot) const
{
    int rows = 0;
    for (int i = slot; i > 0; i -= i & -i)
        rows += m_tree[i];
    return rows;
}

int CtRowIndex::slotOf(int row) const
{
    if (row < 0 || row >= m_count)
        throw std::out_of_range("CtRowIndex: no such row");
    // The slot after which row + 1 present slots stand.
    int slot = 0;
    // Steps over every block holding fewer than left present slots. With slot 0 removed from
    // three, row 0 gives left 1: slot 0 counts 0 and is passed, so the answer is slot 1.
    int left = row + 1;
    for (int step = m_capacity; step > 0; step /= 2) {
        if (slot + step <= m_capacity && m_tree[slot + step] < left) {
            slot += step;
            left -= m_tree[slot];
        }
    }
    return slot;
}

int CtRowIndex::NextWithKey(int row, const QString &key) const
{
    if (key.isEmpty())
        return -1;
    const auto found = m_slots.constFind(key);
    if (found == m_slots.cend())
        return -1;
    const int slot = slotOf(row);
    const auto next = std::upper_bound(found->begin(), found->end(), slot);
    return next == found->end() ? -1 : rowsBefore(*next);
}

void CtRowIndex::Remove(int row)
{
    const int slot = slotOf(row);
    m_present[slot] = 0;
    add(slot, -1);
    --m_count;
    const QString &key = m_keys[slot];
    if (key.isEmpty())
        return;
    // The slot must leave the key's list too, or NextWithKey would return a row that is gone.
    std::vector<int> &ofKey = m_slots[key];
    ofKey.erase(std::lower_bound(ofKey.begin(), ofKey.end(), slot));
}

void CtRowIndex::Append(const QString &key)
{
    const int slot = static_cast<int>(m_present.size());
    m_keys.push_back(key);
    m_present.push_back(1);
    // The rebuild already counts the new slot from m_present; calling add as well would count it
    // twice.
    if (slot >= m_capacity)
        rebuild(m_capacity * 2);
    else
        add(slot, 1);
    ++m_count;
    if (!key.isEmpty())
        m_slots[key].push_back(slot);
}
