#pragma once

#include "platform/fields/DomainValue.h"

#include <QList>

// The allowed values of a field, in the order they were added; 1-based.
class DomainValues {
public:
    void Add(const QString &value, const QString &displayText);
    int Count() const { return static_cast<int>(m_items.size()); }
    // Throws std::out_of_range outside 1..Count.
    const DomainValue &Item(int index) const;
    void Clear() { m_items.clear(); }

    QList<DomainValue>::const_iterator begin() const { return m_items.begin(); }
    QList<DomainValue>::const_iterator end() const { return m_items.end(); }

private:
    QList<DomainValue> m_items;
};
