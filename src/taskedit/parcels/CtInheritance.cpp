/*
 * Writes values into the cells of new child rows, taken from a parent row, from the fields'
 * defaults or from outside records. ctPerformInheritance counts the parent rows, then either hands
 * the range to clone or settles on one parent row and walks the columns, with the outside lookups
 * after that walk. The position of a column in m_columns is also its column number in the
 * GridArray, so both must keep the same order. Apart from clone, every write is guarded by
 * inherits and followed by markChanged.
 */
#include "taskedit/parcels/CtInheritance.h"

#include "base/errors/ErrorBoundary.h"
#include "base/text/NumberText.h"
#include "base/state/ProgramState.h"
#include "base/model/clsTaskType.h"
#include "base/text/TaskVocabulary.h"
#include "platform/ui/Prompter.h"
#include "platform/db/SqlDialect.h"
#include "taskedit/parcels/ExternalInheritanceLookup.h"
#include "taskedit/parcels/clsExtInheritance.h"
#include "taskedit/dialogs/frmParentSelector.h"

#include <QComboBox>

#include <algorithm>

namespace {

// The values of a field's InheritanceMode() that are acted on here. A column with another value,
// or with no field at all (read as 0), is passed over by the column walk.
enum Mode { FromParent = 1, FromDefault = 2, FromOutside = 3 };

} // namespace

CtInheritance::CtInheritance(ProgramState &state, const CtGridColumns &columns, Page page)
    : m_state(state), m_columns(columns), m_page(std::move(page))
{
}

// A negative or too large column number yields an empty text instead of a read outside the array,
// so callers can pass the number of a column the grid does not have.
QString CtInheritance::text(const GridArray &rows, int row, long column) const
{
    if (column < 0 || column >= rows.ColumnCount())
        return {};
    return m_state.sqlDialect->VariantToText(rows.Value(row, static_cast<int>(column)));
}

bool CtInheritance::inherits(const GridArray &rows, int row) const
{
    // An existing parcel (a surviving parent's copy, a parcel taken in as a
    // child) keeps its own register values.
    return IsChildRow(text(rows, row, m_state.ctGridCols.Role)) &&
           NumberText::Val(text(rows, row, m_state.ctGridCols.ParcelID)) == 0;
}

// The Dirty column is optional: with a negative number the row's values are still written, but no
// mark is set.
void CtInheritance::markChanged(GridArray &rows, int row) const
{
    if (m_state.ctGridCols.Dirty >= 0)
        rows.SetValue(row, static_cast<int>(m_state.ctGridCols.Dirty), true);
}

// Finds the first column whose field has exactly this name, case included. Callers must test for
// -1 before they use the result as an index.
int CtInheritance::columnOf(const QString &fieldName) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field && m_columns[c].field->ColumnName() == fieldName)
            return c;
    return -1;
}

// The parent count decides the way taken. With one parent and a cloning task type, clone does all
// the work and the inheritance modes are not looked at. Otherwise a parent row is settled first,
// and only if some column needs one. With no parent, parentRow stays -1: columns in mode 2 still
// get their defaults, while modes 1 and 3 have no source and leave the cells alone.
void CtInheritance::ctPerformInheritance(const clsTaskType *taskType, int firstRow, int lastRow,
                                         GridArray &rows)
{
    try {
        const CtGridCols &cols = m_state.ctGridCols;
        bool parentNeeded = false;
        for (const CtGridColumn &column : m_columns) {
            const int mode = column.field ? column.field->InheritanceMode() : 0;
            if (mode == FromParent || mode == FromOutside) {
                parentNeeded = true;
                break;
            }
        }
        // One parent or more: counting on past two would cost a walk of the
        // rows for each surviving parent's copy.
        int parents = 0;
        for (int r = 0; r < rows.Count() && parents < 2; ++r)
            parents += IsParentRow(text(rows, r, cols.Role));
        if (parents == 1 && taskType && taskType->CloneParent == 1) {
            clone(firstRow, lastRow, rows);
            return;
        }
        // Only new parcels in the range take values: without one, no parent
        // is asked for.
        bool anyNew = false;
        for (int r = std::max(firstRow, 0); r <= lastRow && r < rows.Count(); ++r)
            anyNew = anyNew || inherits(rows, r);
        if (!anyNew)
            return;

        // The number found here is used directly as a grid row: 0 for a single parent, or the
        // index chosen in the list of parent PINs. That is right only while the parent rows stand
        // first in the grid. With parents in rows 0 to 2, choosing the third PIN gives row 2.
        int parentRow = -1;
        if (parentNeeded && parents > 1)
            parentRow = chooseParent(parentPins(rows));
        else if (parentNeeded && parents == 1)
            parentRow = 0;
        // Only Cancel (-2) ends the call. With -1 the walk goes on, so that defaults are still
        // filled in.
        if (parentRow == -2)
            return;

        bool askOutside = false;
        for (int c = 0; c < m_columns.size(); ++c) {
            if (!m_columns[c].field)
                continue;
            const int mode = m_columns[c].field->InheritanceMode();
            // One column in mode 3 is enough to start the outside step, and only with a parent
            // row, since the lookup key is read from that row.
            if (mode == FromOutside && parentRow >= 0)
                askOutside = true;
            if (mode != FromParent && mode != FromDefault)
                continue;
            for (int r = firstRow; r <= lastRow; ++r) {
                if (!inherits(rows, r))
                    continue;
                if (mode == FromParent && parentRow >= 0)
                    rows.SetValue(r, c, rows.Value(parentRow, c));
                else if (mode == FromDefault)
                    rows.SetValue(r, c, m_columns[c].field->DefaultValue());
                markChanged(rows, r);
            }
        }
        if (askOutside) {
            // Each source writes the columns its own field list names, whatever their inheritance
            // mode. Where two sources name the same column, the later one in the list wins.
            for (const auto &source : m_state.externalInheritances)
                if (source)
                    GetExternalInheritanceValues(firstRow, lastRow, rows, *source, parentRow);
        }
        if (m_page.reBind)
            m_page.reBind();
    } catch (const std::exception &e) {
        ErrorBoundary::Report(
            m_state, e, QStringLiteral("frmStart.ctPerformInheritance"),
            {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the inherited values")});
    }
}

// Copies row 0 column by column, so the single parent must be the first row of the grid. Unlike
// the walk over the modes, it looks at no field settings: a column added to the grid is cloned
// unless it is put into the list below.
void CtInheritance::clone(int firstRow, int lastRow, GridArray &rows) const
{
    const CtGridCols &cols = m_state.ctGridCols;
    // A row keeps its own map feature: a parent has none to give, and a
    // drawn child without its feature could never be linked to it.
    const long never[] = {cols.ParcelID,  cols.Pin,        cols.Role,       cols.Transaction,
                          cols.Active,    cols.Status,     cols.Research,   cols.CantLocate,
                          cols.Delivered, cols.ActiveDate, cols.ParcelType, cols.FeatureOID};
    for (int c = 0; c < rows.ColumnCount(); ++c) {
        // A column the grid lacks has a negative number in the list and so matches no c.
        if (std::find(std::begin(never), std::end(never), c) != std::end(never))
            continue;
        // Only the rows of this call: a child added earlier keeps what the
        // clerk typed into it and the to-do task's values it was given.
        for (int r = std::max(firstRow, 0); r <= lastRow && r < rows.Count(); ++r) {
            // A row whose role cell reads "ROLE" is not a parcel and keeps its texts.
            if (text(rows, r, cols.Role) == "ROLE")
                continue;
            if (NumberText::Val(text(rows, r, cols.ParcelID)) != 0)
                continue;
            rows.SetValue(r, c, rows.Value(0, c));
        }
    }
}

QStringList CtInheritance::parentPins(const GridArray &rows) const
{
    const CtGridCols &cols = m_state.ctGridCols;
    QStringList pins;
    for (int r = 0; r < rows.Count(); ++r)
        if (IsParentRow(text(rows, r, cols.Role)))
            pins << m_state.sqlDialect->PinToText(rows.Value(r, static_cast<int>(cols.Pin)));
    return pins;
}

// The result is a position in pins, not a PIN, so pins must keep the order of the parent rows. The
// first entry is preselected, so OK without a further choice means the first parent.
int CtInheritance::chooseParent(const QStringList &pins) const
{
    frmParentSelector chooser(m_page.dialogOwner ? m_page.dialogOwner() : nullptr);
    chooser.cboParents()->clear();
    chooser.cboParents()->addItems(pins);
    chooser.cboParents()->setCurrentIndex(0);
    m_state.prompter->execDialog(&chooser);
    switch (chooser.Result()) {
    // Closed by Escape or its close box, the chooser is cancelled too.
    case frmParentSelector::Closed:
    case frmParentSelector::Cancel:
        return -2;
    case frmParentSelector::OK:
        return chooser.SelectedIndex();
    default:
        return -1;
    }
}

// Works in three steps: read the parent's cell in the source's master column, look up the outside
// record by that text, and write its fields into the new parcels of the range. A source without a
// master field, or whose master field is no column of the grid, ends the call before the lookup.
void CtInheritance::GetExternalInheritanceValues(int firstRow, int lastRow, GridArray &rows,
                                                 const clsExtInheritance &source, int parentRow)
{
    const QString master = source.MasterField();
    if (master.isEmpty() || parentRow < 0)
        return;
    const int masterColumn = columnOf(master);
    if (masterColumn < 0)
        return;
    const QVariant cell = rows.Value(parentRow, masterColumn);
    // A PIN goes through PinToText, as in parentPins; other columns are converted by the general
    // text conversion.
    QString value = master == m_state.colPin ? m_state.sqlDialect->PinToText(cell)
                                             : m_state.sqlDialect->VariantToText(cell);
    // The grid shows a database null as "<Null>".
    if (value == NullText)
        value.clear();
    const ExternalInheritanceLookup::Result found =
        ExternalInheritanceLookup(m_state).MasterRecord(source, value);
    using Outcome = ExternalInheritanceLookup::Outcome;
    if (found.outcome != Outcome::Found && found.outcome != Outcome::Failed)
        return;
    // After an error the fields read before it are written; the rest keep their values.
    for (const auto &[local, outsideValue] : found.values) {
        // A local field that the grid has no column for is skipped; the remaining fields are still
        // written.
        const int column = columnOf(local);
        if (column < 0)
            continue;
        for (int r = firstRow; r <= lastRow; ++r) {
            if (!inherits(rows, r))
                continue;
            rows.SetValue(r, column, outsideValue);
            markChanged(rows, r);
        }
    }
}
