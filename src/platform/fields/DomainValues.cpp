/*
 * Keeps a field's values in insertion order, duplicates included, and checks the index on each
 * lookup by Item.
 */
#include "platform/fields/DomainValues.h"

#include <stdexcept>

void DomainValues::Add(const QString &value, const QString &displayText)
{
    m_items.append(DomainValue(value, displayText));
}

// The reference points into the list, so don't hold it across Add or Clear.
const DomainValue &DomainValues::Item(int index) const
{
    if (index < 1 || index > Count())
        throw std::out_of_range("Invalid domain value index");
    return m_items.at(index - 1);
}
