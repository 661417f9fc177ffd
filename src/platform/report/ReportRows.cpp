/*
 * Moves over rows held in memory; a refused move still changes the current index, so reading then
 * throws.
 */
#include "platform/report/ReportRows.h"

#include <stdexcept>

bool ReportRows::MoveToRow(int row)
{
    m_current = row;
    return row >= 0 && row < m_rows.size();
}

QVariant ReportRows::GetFieldValue(int index)
{
    if (m_current < 0 || m_current >= m_rows.size())
        throw std::out_of_range("no current row");
    return m_rows.at(m_current).value(index);
}
