#include "parcels/GridRefresh.h"

#include "platform/system/ProgramError.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"

#include <QSet>

#include <exception>

GridRefresh::GridRefresh(ProgramState &state, View view) : m_state(state), m_view(std::move(view)) {}

QList<int> GridRefresh::RowsToSelect(int currentRow, const QList<long> &selectedIds,
                                     const std::function<int(long)> &rowOfParcel)
{
    QList<int> rows{currentRow};
    QSet<int> taken{currentRow};
    taken.reserve(selectedIds.size() + 1);
    for (long id : selectedIds) {
        const int row = rowOfParcel(id);
        if (row >= 0 && !taken.contains(row)) {
            taken.insert(row);
            rows << row;
        }
    }
    return rows;
}

void GridRefresh::RefreshGrids()
{
    try {
        if (m_view.rowCount() <= 0)
            return;
        const QList<long> selected = m_view.selectedIds();
        const int current = m_view.currentRow();
        const int first = m_view.firstVisibleRow();
        const QString sql = m_view.sourceText();
        // The grid's rows come again from its statement, which the report of
        // any failure shows.
        ProjectSql::WhileReading(sql, [&] {
            m_view.reload(sql);
            const int rows = m_view.rowCount();
            if (rows > 0) {
                m_view.setFirstVisibleRow(qMin(first, rows - 1));
                const int row = current < rows ? qMax(current, 0) : rows - 1;
                m_view.setCurrentRow(row);
                m_view.setSelectedRows(RowsToSelect(row, selected, m_view.rowOfParcel));
            } else {
                m_view.refreshTreeNode();
            }
            m_view.updateGridSelection();
        });
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Function, "modUtilities.RefreshGrids");
    }
}
