/*
 * Gives each parcel a rising number as it joins the selection and sorts by those numbers on
 * request.
 */
#include "parcels/SelectionOrder.h"

#include <algorithm>
#include <limits>

void SelectionOrder::Add(const QList<long> &ids)
{
    // Adding a parcel again renumbers it: 7, 3, 7 comes out as 3, 7.
    for (long id : ids)
        m_selectedAt.insert(id, ++m_count);
}

void SelectionOrder::Remove(const QList<long> &ids)
{
    for (long id : ids)
        m_selectedAt.remove(id);
}

void SelectionOrder::Reset(const QList<long> &ids)
{
    // The counter runs on, since only the order of the numbers matters.
    m_selectedAt.clear();
    Add(ids);
}

QList<long> SelectionOrder::Ordered(const QList<long> &ids) const
{
    QList<long> ordered = ids;
    const quint64 unknown = std::numeric_limits<quint64>::max();
    std::stable_sort(ordered.begin(), ordered.end(), [&](long a, long b) {
        return m_selectedAt.value(a, unknown) < m_selectedAt.value(b, unknown);
    });
    return ordered;
}
