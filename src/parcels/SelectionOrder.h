#pragma once

// The order in which the clerk selected the grid's rows. Commands on the
// selection read the rows in this order (a row added to the selection comes
// after the rows selected before it), not in the order the grid shows them.

#include <QHash>
#include <QList>

class SelectionOrder {
public:
    // The parcels join the selection, in this order, after those already in it.
    void Add(const QList<long> &ids);
    void Remove(const QList<long> &ids);
    // The selection becomes these parcels, in this order.
    void Reset(const QList<long> &ids);
    // The given selected parcels in the order they were selected; parcels
    // not noted keep their given order, after the others.
    QList<long> Ordered(const QList<long> &ids) const;

private:
    QHash<long, quint64> m_selectedAt;
    quint64 m_count = 0;
};
