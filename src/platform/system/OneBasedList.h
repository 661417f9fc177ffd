#pragma once

// A small read-mostly list addressed from 1, as the parcel-number format's
// collections are (value ranges, increment codes). Item() of an index outside
// 1..Count() throws ProgramError 9, the run-time error its callers report.

#include <QString>

#include "platform/system/ProgramError.h"
#include <vector>

template <typename T> class OneBasedList {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    const T &Item(int index) const
    {
        if (index < 1 || index > Count())
            throw ProgramError(ErrorNumber::SubscriptOutOfRange);
        return m_items[static_cast<size_t>(index - 1)];
    }
    void Add(const T &item) { m_items.push_back(item); }
    void Clear() { m_items.clear(); }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<T> m_items;
};
