#include "base/grid/GridFilterProxy.h"

void GridFilterProxy::SetRowFilter(const GridRowFilter &filter)
{
    m_rowFilter = filter;
    invalidateFilter();
}

bool GridFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    return m_rowFilter.AcceptsRow(*sourceModel(), sourceRow, sourceParent);
}
