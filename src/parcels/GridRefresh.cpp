#include "parcels/GridRefresh.h"

#include "platform/system/ProgramError.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"

#include <QSet>

#include <exception>

GridRefresh::GridRefresh(ProgramState &state, View view) : m_state(state), m_view(std::move(view)) {}

GridRefresh::Rows GridRefresh::RowsAfter(const Place &before, int rowCount,
                                         const std::function<int(long)> &rowOfParcel)
{
    Rows after;
    if (rowCount <= 0)
        return after;
    QSet<int> taken;
    taken.reserve(before.selectedIds.size());
    after.selected.reserve(before.selectedIds.size());
    for (long id : before.selectedIds) {
        const int row = rowOfParcel(id);
        if (row >= 0 && row < rowCount && !taken.contains(row)) {
            taken.insert(row);
            after.selected << row;
        }
    }
    const int kept = before.currentId != 0 ? rowOfParcel(before.currentId) : -1;
    if (kept >= 0 && kept < rowCount) {
        after.current = kept;
        // The current parcel stays where it stood on the screen.
        const int offset = before.currentRow - before.firstVisibleRow;
        after.firstVisible = before.firstVisibleRow >= 0 && offset >= 0
                                 ? qMax(kept - offset, 0)
                                 : qBound(0, before.firstVisibleRow, rowCount - 1);
        return after;
    }
    // The current parcel is gone: the cursor rests on the row of its number,
    // which joins the selection only if the clerk had selected its parcel.
    after.current = qBound(0, before.currentRow, rowCount - 1);
    after.firstVisible = qBound(0, before.firstVisibleRow, rowCount - 1);
    return after;
}

GridRefresh::Place GridRefresh::Remember() const
{
    Place place;
    place.selectedIds = m_view.selectedIds();
    place.currentRow = m_view.currentRow();
    place.currentId = place.currentRow >= 0 ? m_view.parcelIdAt(place.currentRow) : 0;
    place.firstVisibleRow = m_view.firstVisibleRow();
    place.readRows = m_view.readRowCount();
    place.shownRows = m_view.rowCount();
    return place;
}

void GridRefresh::Restore(const Place &before)
{
    const int rows = m_view.rowCount();
    if (rows > 0) {
        Rows after;
        // The view kept the selection: nothing of it is looked up again.
        // Not where it held every row: Qt's selection then takes in the
        // rows that came as well.
        if (m_view.placeKept && m_view.placeKept() && before.selectedIds.size() < before.shownRows) {
            Place current = before;
            current.selectedIds.clear();
            after = RowsAfter(current, rows, m_view.rowOfParcel);
            m_view.setCurrent(after.current);
        } else {
            after = RowsAfter(before, rows, m_view.rowOfParcel);
            m_view.setSelection(after.selected, after.current);
        }
        m_view.setFirstVisibleRow(after.firstVisible);
    } else if (m_view.readRowCount() <= 0 && before.readRows > 0) {
        m_view.refreshTreeNode();
    }
    m_view.updateGridSelection();
}

void GridRefresh::RefreshGrids()
{
    try {
        // A filter that hides every row, or a folder that read none, still
        // has rows to read: another clerk's parcel may be there now.
        const QString sql = m_view.sourceText();
        if (sql.isEmpty())
            return;
        const Place before = Remember();
        // The grid's rows come again from its statement, which the report of
        // any failure shows.
        ProjectSql::WhileReading(sql, [&] {
            m_view.reload(sql);
            Restore(before);
        });
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, "modUtilities.RefreshGrids",
                              {.kind = ErrorText::Kind::Function, .notShown = "the folder's parcels"});
    }
}
