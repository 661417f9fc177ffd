/*
 * Builds and keeps the rows of the create-task grid: parents from the selected parcels, children
 * below a header row, and the roles and transactions the task type gives them. BindTaskEditorGrid
 * fills the rows from the selection, UpdateCtGridByTaskType reshapes them for a type and ends in
 * ctUpdateSurvivingParent, and two re-read methods refresh parcels while keeping edits. Parcels
 * arrive as ParcelRows, are mapped to the columns by parcelFields and written by fillParcelRow.
 * Values read from the parcel table are kept for as long as the parcel grid holds the same read.
 * The positions in ctGridCols must match the columns given to SetColumns.
 */
#include "taskedit/grid/CtGrid.h"

#include "base/sql/ExactNumbers.h"
#include "base/sql/ProjectSql.h"
#include "base/errors/ErrorBoundary.h"
#include "base/text/NumberText.h"
#include "base/state/ProgramState.h"
#include "base/text/TaskVocabulary.h"
#include "platform/system/ProgramError.h"
#include "platform/db/SqlDialect.h"
#include "taskedit/grid/CtGridLayout.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The whole number a text begins with, halves to even; 0 for none.
long leadingLong(const QString &text)
{
    return NumberText::RoundToLong(NumberText::Val(text));
}

} // namespace

// The page is reached through callbacks. Many are tested before use and may be left unset, but
// setStartFrom and selectedTreePin are called without a test and must be there.
CtGrid::CtGrid(ProgramState &state, Page page) : m_state(state), m_page(std::move(page)) {}

void CtGrid::SetColumns(const CtGridColumns &columns)
{
    // The row array takes the same number of columns, since a column's index in the list is also
    // its cell's index in a row.
    m_columns = columns;
    m_rows.ReDim(static_cast<int>(m_columns.size()));
}

void CtGrid::ReBind()
{
    if (m_page.reBind)
        m_page.reBind();
}

QString CtGrid::Text(const GridArray &rows, int row, long column) const
{
    // A negative position means the grid has no such column. It reads as an empty text, so callers
    // can compare a cell without testing the position first.
    if (column < 0)
        return {};
    return m_state.sqlDialect->VariantToText(rows.Value(row, static_cast<int>(column)));
}

// Finds the topmost header row by its role cell; -1 when there is none or the grid has no role
// column.
int CtGrid::HeaderRow(const GridArray &rows, long roleColumn)
{
    if (roleColumn < 0)
        return -1;
    for (int r = 0; r < rows.Count(); ++r)
        if (rows.Value(r, static_cast<int>(roleColumn)).toString() == CtRowRole::Header)
            return r;
    return -1;
}

void CtGrid::setRole(GridArray &rows, int row, const QString &role) const
{
    rows.SetValue(row, static_cast<int>(m_state.ctGridCols.Role), role);
}

// ---- filling from the selection

bool CtGrid::parcelGridRows(ParcelRows &grid) const
{
    // With both callbacks set, only the wanted parcels are fetched by id; otherwise the grid is
    // taken whole with its selection marked. Either way the answer is false when it has no PIN
    // field, and the callers then take no parcels from it.
    if (m_page.parcelRowsOf && m_page.selectedParcelIds) {
        // The grid's fields first, with no row: where a column takes a field
        // the grid does not show, the rows come from the parcel table by id
        // alone, and the grid's own are never copied.
        const ParcelRows shape = m_page.parcelRowsOf({});
        if (!shape.HasField(m_state.colPin))
            return false;
        const QList<long> selected = m_page.selectedParcelIds();
        if (showsEveryField(shape)) {
            grid = m_page.parcelRowsOf(selected);
            return true;
        }
        // The parcel table can be asked by id only, so a selection from a grid without the id
        // field cannot be completed and ends in an error.
        if (!selected.isEmpty() && !shape.HasField(m_state.colParcelID))
            throw ProgramError(ErrorNumber::TypeMismatch);
        grid = readSelectedParcels(QList<qlonglong>(selected.begin(), selected.end()), shape.GridRead());
        return true;
    }
    if (m_page.parcelGridRows)
        grid = m_page.parcelGridRows();
    if (!grid.HasField(m_state.colPin))
        return false;
    if (!showsEveryField(grid)) {
        QList<qlonglong> ids;
        ids.reserve(grid.Selected().size());
        const int gridId = grid.FieldIndex(m_state.colParcelID);
        for (int row : grid.Selected()) {
            bool whole = false;
            // An id that is no whole number would convert to 0 and ask for another parcel, so the
            // conversion is checked and the fill ends instead.
            const qlonglong id = grid.Value(row, gridId).toLongLong(&whole);
            if (!whole)
                throw ProgramError(ErrorNumber::TypeMismatch);
            ids << id;
        }
        grid = readSelectedParcels(ids, grid.GridRead());
    }
    return true;
}

bool CtGrid::showsEveryField(const ParcelRows &grid) const
{
    // Only columns with a field definition are asked for; one without it does not send the read to
    // the parcel table.
    for (const CtGridColumn &column : m_columns)
        if (column.field && !grid.HasField(column.dataField))
            return false;
    return true;
}

ParcelRows CtGrid::readSelectedParcels(const QList<qlonglong> &ids, quint64 gridRead) const
{
    // The parcel grid reads only the fields it shows: the selected parcels'
    // other fields come from the parcel table, by their ids. While the grid
    // holds the same read (a filter, a click, the page built anew), a parcel
    // read for the page before is not read again: its values are as recent
    // as the grid's own. Rows from elsewhere are read whole.
    keepParcelsReadOf(gridRead);
    // A grid read of 0 keeps nothing, so all ids are read. With any other number, ids 5, 7 and 9
    // of which 7 is kept lead to a read of 5 and 9.
    QList<qlonglong> toRead;
    for (qlonglong id : ids)
        if (gridRead == 0 || !m_parcelsRead.byId.contains(id))
            toRead << id;
    readIntoParcelsRead(toRead);
    return parcelsReadOf(ids);
}

// Unlike readSelectedParcels, this asks for each id even when its values are kept, and the fresh
// values replace those for later calls.
ParcelRows CtGrid::readParcelsById(const QList<long> &ids) const
{
    // Read afresh: the values stand for the parcels while the grid holds the
    // read it holds now.
    keepParcelsReadOf(m_page.parcelRowsOf ? m_page.parcelRowsOf({}).GridRead() : 0);
    const QList<qlonglong> parcels(ids.begin(), ids.end());
    readIntoParcelsRead(parcels);
    return parcelsReadOf(parcels);
}

void CtGrid::keepParcelsReadOf(quint64 gridRead) const
{
    // This must come before a read is stored: the kept values belong to one grid read, and a new
    // number drops them together with their field list.
    if (gridRead != m_parcelsRead.gridRead)
        m_parcelsRead = ParcelsRead{gridRead, {}, {}};
}

// Gives the kept parcels in the order of the ids, each marked as selected. An id without a kept
// row leaves no gap: of 5, 7 and 9 without 7, two rows come back, selected as 0 and 1.
ParcelRows CtGrid::parcelsReadOf(const QList<qlonglong> &ids) const
{
    QVector<QVector<QVariant>> rows;
    QList<int> selected;
    rows.reserve(ids.size());
    selected.reserve(ids.size());
    for (qlonglong id : ids) {
        const auto found = m_parcelsRead.byId.constFind(id);
        if (found == m_parcelsRead.byId.constEnd())
            continue;
        selected << int(rows.size());
        rows << found.value();
    }
    // When nothing has been read yet the field list holds the PIN alone, so that even an empty
    // result answers that it has a PIN field.
    return ParcelRows(m_parcelsRead.fields.isEmpty() ? QStringList{m_state.colPin} : m_parcelsRead.fields,
                      rows, selected);
}

void CtGrid::readIntoParcelsRead(const QList<qlonglong> &ids) const
{
    const ProjectSql project(m_state);
    // The ids go into the statement's IN list in portions: 1200 ids take three statements of 500,
    // 500 and 200, and an empty list runs none.
    constexpr int Batch = 500;
    for (int from = 0; from < ids.size(); from += Batch) {
        const QList<qlonglong> batch = ids.mid(from, Batch);
        QSqlQuery rows(project.Database());
        rows.setForwardOnly(true);
        ExactNumbers::Ask(rows);
        project.Execute(
            rows, project.Convert(project.Filled("SELECT * FROM {tblParcels} WHERE {colParcelID} IN (") +
                                  ProjectSql::IdList(batch) + ")"));
        // The position is taken from the executed query, because the fields of a SELECT * are
        // known only then.
        const int idField = rows.record().indexOf(m_state.colParcelID);
        const ProjectSql::Rows read = ProjectSql::ReadRows(rows);
        // A parcel the read no longer finds was deleted meanwhile.
        for (qlonglong id : batch)
            m_parcelsRead.byId.remove(id);
        // One field list describes all kept rows, so rows of two different layouts must not stand
        // side by side.
        if (!read.fields.isEmpty() && read.fields != m_parcelsRead.fields) {
            // The table's fields changed: what was read before goes.
            m_parcelsRead.byId.clear();
            m_parcelsRead.fields = read.fields;
        }
        for (const QVector<QVariant> &values : read.values)
            m_parcelsRead.byId.insert(values.value(idField).toLongLong(), values);
    }
}

// Works out once, for a whole set of rows, where each column's cell comes from, so that
// fillParcelRow need not search by name for each cell. An entry of 0 or more is a field's index;
// the others are markers for cells made in another way. With 12 columns the entries 0 to 11 are
// the columns', 12 is the parcel type's and 13 the PIN's.
QVector<int> CtGrid::parcelFields(const ParcelRows &grid) const
{
    QVector<int> fields(m_columns.size(), -1);
    for (int c = 0; c < m_columns.size(); ++c) {
        const CtGridColumn &column = m_columns[c];
        if (column.dataField == CtGridLayout::Role) {
            fields[c] = RoleCell;
        } else if (column.dataField == CtGridLayout::Transaction ||
                   column.dataField == CtGridLayout::FeatureOID) {
            fields[c] = EmptyCell;
        } else if (column.dataField == CtGridLayout::Dirty) {
            // The page's own columns were sorted out above, so the PIN is the one column left that
            // takes no plain parcel field.
            fields[c] = DirtyCell;
        } else if (!takesParcelField(column)) {
            fields[c] = PinCell;
        } else {
            fields[c] = grid.FieldIndex(column.dataField);
            // A column whose field the parcels do not have ends the fill with an error rather than
            // showing blank cells.
            if (fields[c] < 0)
                throw ProgramError(ErrorNumber::ItemNotFound);
        }
    }
    // Past the columns: the parcel type's and the PIN's fields, which every
    // row reads.
    fields << grid.FieldIndex(m_state.colParcelType) << grid.FieldIndex(m_state.colPin);
    return fields;
}

// Writes all cells of the row anew, edited ones too. A caller that has to keep a role, a
// transaction or typed values must save them before the call and put them back after it.
void CtGrid::fillParcelRow(GridArray &rows, int row, const ParcelRows &grid, const QVector<int> &fields,
                           int parcel) const
{
    const SqlDialect &sql = *m_state.sqlDialect;
    // What stays the same from cell to cell is made once a row, and the row
    // is given its cells at once.
    const QVariant nullText = QString(NullText);
    const QVariant empty = QString();
    const int columns = int(m_columns.size());
    // A list without the two entries past the columns still works; the fields are then looked up
    // by name.
    const int typeField = fields.size() > columns ? fields[columns] : grid.FieldIndex(m_state.colParcelType);
    const int pinField = fields.size() > columns + 1 ? fields[columns + 1] : grid.FieldIndex(m_state.colPin);
    const QVariant type = grid.Value(parcel, typeField);
    // An integer is taken as it stands. Any other type goes through its text and is rounded with
    // halves to even, so 2.5 gives 2.
    const long parcelType = type.typeId() == QMetaType::LongLong || type.typeId() == QMetaType::Int
                                ? long(type.toLongLong())
                                : leadingLong(sql.VariantToText(type));
    QVector<QVariant> cells(rows.ColumnCount());
    for (int c = 0; c < cells.size(); ++c) {
        const int field = c < columns ? fields[c] : PastColumns;
        QVariant &cell = cells[c];
        if (field >= 0) {
            const QVariant value = grid.Value(parcel, field);
            // A null shows as the null text, except in a column with the "Edit Mask" format, which
            // gets an empty text.
            if (!value.isNull())
                cell = sql.VariantToText(value);
            else
                cell = m_columns[c].numberFormat == QLatin1String("Edit Mask") ? empty : nullText;
        } else if (field == RoleCell) {
            // Parcel type 1 makes a condo parent, but in the state "NM" it stays a plain parent
            // like the other types.
            cell = QString(parcelType == 1 && m_state.stateCode != QLatin1String("NM")
                               ? Code(CtRowRole::CondoParent)
                               : Code(CtRowRole::Parent));
        } else if (field == EmptyCell) {
            cell = empty;
        } else if (field == DirtyCell) {
            cell = false;
        } else if (field == PinCell) {
            cell = sql.PinToText(grid.Value(parcel, pinField));
        } else {
            // Cells past the known columns keep what the row holds, since SetRow below replaces
            // the whole row.
            cell = rows.Value(row, c);
        }
    }
    rows.SetRow(row, std::move(cells));
}

// The PIN is left out along with the page's own columns because its text is made by PinToText and
// not by the plain conversion of a field.
bool CtGrid::takesParcelField(const CtGridColumn &column) const
{
    return column.dataField != CtGridLayout::Role && column.dataField != CtGridLayout::Transaction &&
           column.dataField != CtGridLayout::FeatureOID && column.dataField != CtGridLayout::Dirty &&
           column.dataField != m_state.colPin;
}

// Rebuilds the rows from the selection. It does nothing while a to-do task is open, so that task's
// rows stay. After an error m_bindFailed is set and the page is still bound again, to show the
// rows as they are.
void CtGrid::BindTaskEditorGrid()
{
    if (m_page.toDoTaskIsOpen && m_page.toDoTaskIsOpen())
        return;
    m_rows.ReDim(static_cast<int>(m_columns.size()));
    m_bindFailed = false;
    try {
        ParcelRows grid;
        if (parcelGridRows(grid)) {
            if (grid.Selected().isEmpty()) {
                m_page.setStartFrom(m_page.selectedTreePin());
            } else {
                // The start-from box takes the last parcel's PIN.
                const QVector<int> fields = parcelFields(grid);
                m_page.setStartFrom(
                    m_state.sqlDialect->PinToText(grid.Value(grid.Selected().last(), m_state.colPin)));
                // All rows are appended in one go and then filled in the order of the selection,
                // so the first selected parcel stands in row 0.
                m_rows.AppendRows(int(grid.Selected().size()));
                int row = 0;
                for (int parcel : grid.Selected())
                    fillParcelRow(m_rows, row++, grid, fields, parcel);
            }
            // Cleared only here, after a complete fill: an error, or a grid without a PIN field,
            // leaves the need to bind standing.
            m_state.taskEditorTabNeedsBind = false;
        }
    } catch (const std::exception &e) {
        m_bindFailed = true;
        ErrorBoundary::Report(m_state, e, "frmStart.BindTaskEditorGrid",
                              {.notShown = QStringLiteral("the create-task page's parcels")});
    }
    ReBind();
}

// False means that no read by id is possible: the page gives no such rows, or the parcel id or
// role column is absent. True with an empty list means that nothing was refilled. The list holds
// row numbers in ascending order.
bool CtGrid::ReadSelectedParcelsAgain(const QSet<long> &parcelIds, bool everyParcel, QList<int> &refilled)
{
    refilled.clear();
    if (!m_page.parcelRowsOf || m_state.ctGridCols.ParcelID < 0 || m_state.ctGridCols.Role < 0)
        return false;
    // Each register parcel's rows, whatever rows the clerk added or removed.
    QHash<long, QList<int>> rowsOf;
    QList<long> ids;
    for (int row = 0; row < m_rows.Count(); ++row) {
        const long id = registerParcelOf(row);
        if (id <= 0 || !(everyParcel || parcelIds.contains(id)))
            continue;
        // A parcel can stand in several rows, such as a surviving parent and its copy. Its id is
        // asked for once, and all its rows are filled from that one answer.
        if (!rowsOf.contains(id))
            ids << id;
        rowsOf[id] << row;
    }
    if (ids.isEmpty())
        return true;
    // The grid's rows where it holds the parcels with every field the page
    // shows, the parcel table's for the others (a child added from another
    // folder); a parcel deleted meanwhile keeps its row as it was read.
    QList<long> fromTable = ids;
    // Without an answer from the grid, all ids stay with the parcel table. With one, only those it
    // did not give remain: of 4, 8 and 9 with 4 and 9 found, the table is asked for 8.
    if (const std::optional<ParcelRows> grid = gridRowsOf(ids)) {
        fromTable.clear();
        const QSet<long> found = refillFrom(*grid, rowsOf, refilled);
        for (long id : ids)
            if (!found.contains(id))
                fromTable << id;
    }
    if (!fromTable.isEmpty())
        refillFrom(readParcelsById(fromTable), rowsOf, refilled);
    // The rows come grouped by parcel and from up to two sources, so they are sorted; the test
    // below relies on the last entry being the highest row.
    std::sort(refilled.begin(), refilled.end());
    // The start-from box follows the last row's PIN when it is a parent
    // read again: no child stands after it.
    const int last = m_rows.UpperBound();
    const QString role = Text(last, m_state.ctGridCols.Role);
    if (!refilled.isEmpty() && refilled.last() == last &&
        (role == CtRowRole::Parent || role == CtRowRole::CondoParent))
        m_page.setStartFrom(Text(last, m_state.ctGridCols.Pin));
    return true;
}

long CtGrid::registerParcelOf(int row) const
{
    const CtGridCols &cols = m_state.ctGridCols;
    const QString role = Text(row, cols.Role);
    // A surviving parent's copy the page has filled (inheritance) is the
    // page's own; the header and new children hold no parcel.
    if (role == CtRowRole::Header ||
        (role == CtRowRole::SurvivingChild && cols.Dirty >= 0 && m_rows.Value(row, int(cols.Dirty)).toBool()))
        return 0;
    bool whole = false;
    // A text that is no whole number, such as an empty cell, gives 0, which the caller passes over
    // as no parcel.
    const long id = long(Text(row, cols.ParcelID).toLongLong(&whole));
    return whole ? id : 0;
}

// Fills the rows of each fresh parcel and returns the ids it met, so that the caller can look for
// the others elsewhere. An id that comes twice is used the first time only, which keeps a row from
// being listed twice.
QSet<long> CtGrid::refillFrom(const ParcelRows &fresh, const QHash<long, QList<int>> &rowsOf,
                              QList<int> &refilled)
{
    QSet<long> found;
    // Leaving before parcelFields matters: an empty result can hold the PIN field alone, and the
    // mapping would raise an error for the other columns.
    if (fresh.Selected().isEmpty())
        return found;
    const QVector<int> fields = parcelFields(fresh);
    const int idField = fresh.FieldIndex(m_state.colParcelID);
    for (int parcel : fresh.Selected()) {
        const long id = long(fresh.Value(parcel, idField).toLongLong());
        if (found.contains(id))
            continue;
        found << id;
        for (int row : rowsOf.value(id)) {
            refillKeepingEdits(row, fresh, fields, parcel);
            refilled << row;
        }
    }
    return found;
}

void CtGrid::refillKeepingEdits(int row, const ParcelRows &fresh, const QVector<int> &fields, int parcel)
{
    // The cells the clerk edited keep what was typed (and what was read
    // before, which the commit judges); so do the page's own cells that no
    // parcel field fills: the transaction, the map feature, whether the row
    // was changed, and the role but a plain parent's, which follows the
    // parcel type as a build gives it.
    const CtGridCols &cols = m_state.ctGridCols;
    QHash<int, QVariant> kept;
    for (int c : m_rows.EditedCells(row).keys())
        kept.insert(c, m_rows.Value(row, c));
    const QString role = Text(row, cols.Role);
    const bool plainParent = role == CtRowRole::Parent || role == CtRowRole::CondoParent;
    // The -1 takes the role off the list for a plain parent, so it gets the role fillParcelRow
    // works out: outside "NM", a parcel whose type has become 1 turns into a condo parent.
    for (long c : {cols.Transaction, cols.FeatureOID, cols.Dirty, plainParent ? -1L : cols.Role})
        if (c >= 0 && !kept.contains(int(c)))
            kept.insert(int(c), m_rows.Value(row, int(c)));
    // This replaces the whole row, so the cells to keep must be collected before it and written
    // back after it.
    fillParcelRow(m_rows, row, fresh, fields, parcel);
    for (auto cell = kept.cbegin(); cell != kept.cend(); ++cell)
        m_rows.SetValue(row, cell.key(), cell.value());
}

std::optional<ParcelRows> CtGrid::gridRowsOf(const QList<long> &ids) const
{
    // The grid's fields, without its rows: whether the page shows fields the
    // grid does not read, which come from the parcel table by id alone.
    const ParcelRows shape = m_page.parcelRowsOf({});
    // No value sends the caller to the parcel table for all ids. Without the id field, the rows
    // could not be matched to their parcels.
    if (shape.FieldIndex(m_state.colParcelID) < 0 || !shape.HasField(m_state.colPin))
        return std::nullopt;
    for (const CtGridColumn &column : m_columns)
        if (column.field && !shape.HasField(column.dataField))
            return std::nullopt;
    return m_page.parcelRowsOf(ids);
}

void CtGrid::AddToDoTaskParents(const clsTaskType &taskType, const ParcelRows &parents)
{
    // A task type that leaves the parents' transaction open with -1 retires them.
    const long transaction = taskType.PTransID == -1 ? m_state.retireTransTypeID : taskType.PTransID;
    const QVector<int> fields = parents.IsEmpty() ? QVector<int>() : parcelFields(parents);
    for (int parcel = 0; parcel < parents.Count(); ++parcel) {
        m_rows.AppendRows(1);
        const int row = m_rows.UpperBound();
        // Set for each parent in turn, so the box ends with the PIN of the last one.
        m_page.setStartFrom(m_state.sqlDialect->PinToText(parents.Value(parcel, m_state.colPin)));
        fillParcelRow(m_rows, row, parents, fields, parcel);
        // This has to follow fillParcelRow, which empties the transaction cell.
        if (m_state.ctGridCols.Transaction >= 0)
            m_rows.SetValue(row, static_cast<int>(m_state.ctGridCols.Transaction), qlonglong(transaction));
    }
    ReBind();
}

// Reads the given parcels from the parcel table again for the rows of parents and of their copies.
// Rows that carry the change mark are left alone, and the page is bound again only if some row
// matched.
void CtGrid::ReadParentsAgain(const QSet<long> &parcelIds)
{
    const CtGridCols &cols = m_state.ctGridCols;
    QHash<long, QList<int>> rowsOf;
    QList<long> ids;
    for (int r = 0; r < m_rows.Count(); ++r) {
        const QString role = Text(r, cols.Role);
        // A surviving parent's copy among the children is the same parcel.
        if (role != CtRowRole::Parent && role != CtRowRole::CondoParent &&
            role != CtRowRole::SurvivingParent && role != CtRowRole::SurvivingChild)
            continue;
        const long id = Text(r, cols.ParcelID).toLong();
        if (!parcelIds.contains(id) || (cols.Dirty >= 0 && m_rows.Value(r, int(cols.Dirty)).toBool()))
            continue;
        if (!rowsOf.contains(id))
            ids << id;
        rowsOf[id] << r;
    }
    if (rowsOf.isEmpty())
        return;
    const ParcelRows fresh = readParcelsById(ids);
    const QVector<int> fields = fresh.IsEmpty() ? QVector<int>() : parcelFields(fresh);
    for (int parcel = 0; parcel < fresh.Count(); ++parcel) {
        const long id = fresh.Value(parcel, m_state.colParcelID).toLongLong();
        for (int r : rowsOf.value(id)) {
            // Saved because fillParcelRow gives the row a parent's role and empties its
            // transaction and map feature; a surviving parent or its copy would lose its place in
            // the task.
            const QVariant role = m_rows.Value(r, int(cols.Role));
            const QVariant transaction = m_rows.Value(r, int(cols.Transaction));
            const QVariant feature =
                cols.FeatureOID >= 0 ? m_rows.Value(r, int(cols.FeatureOID)) : QVariant();
            // Cells given values on the page (a to-do task's values) keep
            // them, with what was read before: the commit judges them.
            QHash<int, QVariant> given;
            for (int c : m_rows.EditedCells(r).keys())
                given.insert(c, m_rows.Value(r, c));
            fillParcelRow(m_rows, r, fresh, fields, parcel);
            m_rows.SetValue(r, int(cols.Role), role);
            m_rows.SetValue(r, int(cols.Transaction), transaction);
            if (cols.FeatureOID >= 0)
                m_rows.SetValue(r, int(cols.FeatureOID), feature);
            for (auto cell = given.cbegin(); cell != given.cend(); ++cell)
                m_rows.SetValue(r, cell.key(), cell.value());
        }
    }
    ReBind();
}

// Makes the same demand on the parcels' fields as parcelFields, but without touching a row, so a
// caller can learn of an absent field beforehand. An empty list passes, as there is nothing to
// fill.
void CtGrid::CheckToDoTaskParents(const ParcelRows &parents) const
{
    if (parents.IsEmpty())
        return;
    for (const CtGridColumn &column : m_columns)
        if (takesParcelField(column) && !parents.HasField(column.dataField))
            throw ProgramError(ErrorNumber::ItemNotFound);
}

// Puts the open to-do task's values into the child rows from firstRow to lastRow, both included;
// rows of other roles are passed over.
void CtGrid::ctGetToDoTaskValues(int firstRow, int lastRow, GridArray &rows)
{
    try {
        if (!m_page.toDoTaskIsOpen || !m_page.toDoTaskIsOpen() || !m_page.toDoValues)
            return;
        const QList<QPair<QString, QString>> values = m_page.toDoValues();
        if (values.isEmpty())
            return;
        QList<int> targets;
        // The columns are looked up once for all rows; targets runs parallel to values, with a
        // negative entry for a name that has no column.
        for (const auto &value : values)
            targets << CtGridLayout::ColumnOf(m_columns, value.first);
        for (int r = firstRow; r <= lastRow; ++r) {
            if (!IsChildRow(Text(rows, r, m_state.ctGridCols.Role)))
                continue;
            for (int v = 0; v < values.size(); ++v) {
                if (targets[v] < 0)
                    throw ProgramError(ErrorNumber::SubscriptOutOfRange);
                // Stored as an edit, so that a later re-read of the parcel keeps the value.
                rows.SetEdited(r, targets[v], values[v].second);
            }
        }
    } catch (const std::exception &e) {
        ErrorBoundary::Report(
            m_state, e, QStringLiteral("frmStart.ctGetToDoTaskValues"),
            {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the to-do task's values")});
    }
}

// ---- roles and the header row

long CtGrid::NumOfRelatives(const GridArray &rows, long relType, bool includeCondoHeaders)
{
    try {
        if (rows.Count() == 0)
            return 0;
        QString list;
        // relType picks the roles to count: 1 for parents, 2 for children, 4 for "XH" alone. The
        // flag widens the first two only, and any other number counts nothing.
        if (relType == 1)
            list = includeCondoHeaders ? "|P|,|PS|,|XH|" : "|P|,|PS|";
        else if (relType == 2)
            list = includeCondoHeaders ? "|C|,|CX|,|CXH|" : "|C|,|CX|";
        else if (relType == 4)
            list = "|XH|";
        else
            return 0;
        long count = 0;
        for (int r = 0; r < rows.Count(); ++r) {
            const QVariant role = rows.Value(r, static_cast<int>(m_state.ctGridCols.Role));
            // The bars make the search match whole codes: "C" is sought as "|C|" and so is not
            // found inside "|CX|", and an empty role, sought as "||", matches nothing.
            if (!role.isNull() && list.contains("|" + role.toString() + "|", Qt::CaseInsensitive))
                ++count;
        }
        return count;
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Function, "frmStart.NumOfRelatives");
        return 0;
    }
}

void CtGrid::fillHeaderRow(GridArray &rows, int row) const
{
    // The role cell gets its column's caption too, and HeaderRow finds the row again only when
    // that caption equals CtRowRole::Header.
    for (int c = 0; c < m_columns.size() && c < rows.ColumnCount(); ++c)
        rows.SetValue(row, c, m_columns[c].caption);
}

int CtGrid::ctAddChildHeader(GridArray &rows, const clsTaskType *&taskType)
{
    return addChildHeader(rows, taskType, [&] { return HeaderRow(rows, m_state.ctGridCols.Role); });
}

// Returns the header's row, appending one if findHeader knows of none, or -1 when the task takes
// no header. A null taskType is replaced by the page's chosen type, which the caller then holds
// too. The search is passed in so that ctUpdateSurvivingParent can hand over the position it
// already keeps instead of scanning.
int CtGrid::addChildHeader(GridArray &rows, const clsTaskType *&taskType,
                           const std::function<int()> &findHeader)
{
    int header = -1;
    try {
        if (!taskType && m_page.selectedTaskType)
            taskType = m_page.selectedTaskType();
        if (!taskType)
            return -1;
        const long mode = m_page.taskMode ? m_page.taskMode() : -1;
        const long storedType = m_page.storedTaskTypeId ? m_page.storedTaskTypeId() : -1;
        // An add task has no header row. In mode 0 the chosen type decides that, in modes 2 and 3
        // the type of the stored task.
        if ((mode == 0 && taskType->ID == m_state.addTaskTypeID) ||
            ((mode == 2 || mode == 3) && storedType == m_state.addTaskTypeID))
            return -1;
        header = findHeader();
        if (header >= 0)
            return header;
        rows.AppendRows(1);
        fillHeaderRow(rows, rows.UpperBound());
        header = rows.UpperBound();
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Function, "frmStart.ctAddChildHeader");
    }
    return header;
}

// ---- the task type's shape

long CtGrid::ParentTransaction(long p, const GridArray &rows, int row) const
{
    // Retire, unretire and the open -1 are settled by the row itself: a parent with active flag
    // "Y" is retired, one with another flag is unretired. Any other transaction applies as it is.
    if (p != -1 && p != m_state.retireTransTypeID && p != m_state.unretireTransTypeID)
        return p;
    // Without an active-flag column the parent counts as active.
    const long active = m_state.ctGridCols.Active;
    const bool isActive = active < 0 || Text(rows, row, active) == "Y";
    return isActive ? m_state.retireTransTypeID : m_state.unretireTransTypeID;
}

void CtGrid::applyParentRule(const clsTaskType &taskType, GridArray &rows, int row) const
{
    const QString role = Text(rows, row, m_state.ctGridCols.Role);
    const long p = taskType.PTransID;
    const int transaction = static_cast<int>(m_state.ctGridCols.Transaction);
    // A condo parent keeps its role whatever the transaction. Only -1 is settled by its active
    // flag; a retire or unretire given by the type is not switched as it is for a plain parent.
    if (role == CtRowRole::CondoParent) {
        // A common area never goes without a real transaction type.
        rows.SetValue(row, transaction, qlonglong(p == -1 ? ParentTransaction(p, rows, row) : p));
        return;
    }
    const long t = ParentTransaction(p, rows, row);
    rows.SetValue(row, transaction, qlonglong(t));
    const bool ends =
        t == m_state.deleteTransTypeID || t == m_state.retireTransTypeID || t == m_state.unretireTransTypeID;
    // The role follows from the transaction: delete, retire and unretire leave a plain parent, and
    // anything else makes it a surviving one, which gets a copy among the children later.
    setRole(rows, row, ends ? Code(CtRowRole::Parent) : Code(CtRowRole::SurvivingParent));
}

void CtGrid::removeRoles(const QStringList &roles, bool survivorsEnd)
{
    // Runs from the bottom up, so that a deletion does not shift the rows still to be visited.
    for (int r = m_rows.UpperBound(); r >= 0; --r) {
        const QString role = Text(r, m_state.ctGridCols.Role);
        if (roles.contains(role))
            m_rows.DeleteRows(r, 1);
        else if (role == CtRowRole::SurvivingParent && survivorsEnd)
            setRole(m_rows, r, Code(CtRowRole::Parent));
    }
}

void CtGrid::setParcelTypeOfChildren()
{
    const long parcelType = m_state.ctGridCols.ParcelType;
    if (parcelType < 0)
        return;
    // The task's children are standard parcels: for an existing child a
    // change made on the clerk's behalf, which its commit writes while the
    // parcel holds what was read.
    for (int r = m_rows.UpperBound(); r >= 0; --r)
        if (Text(r, m_state.ctGridCols.Role) == CtRowRole::Child)
            m_rows.SetEdited(r, static_cast<int>(parcelType), 3);
}

bool CtGrid::addParentsFromSelection(bool inFront)
{
    ParcelRows grid;
    if (!parcelGridRows(grid))
        return false;
    QList<int> parcels = grid.Selected();
    // Each parcel goes in at row 0 and pushes the earlier ones down, so the list is turned round
    // first: A, B, C are inserted as C, B, A and stand as A, B, C.
    if (inFront)
        std::reverse(parcels.begin(), parcels.end());
    const QVector<int> fields = parcels.isEmpty() ? QVector<int>() : parcelFields(grid);
    for (int parcel : parcels) {
        const int row = inFront ? 0 : m_rows.Count();
        m_rows.InsertRows(row, 1);
        fillParcelRow(m_rows, row, grid, fields, parcel);
        m_page.setStartFrom(m_state.sqlDialect->PinToText(grid.Value(parcel, m_state.colPin)));
    }
    return true;
}

// Works in a fixed order: rows the type has no place for go, the header and the parents are made
// sure of, the parents get their transactions, and last the copies are matched. The last step
// reads the transactions the one before it wrote, so the two cannot change places.
void CtGrid::updateByTaskType(const clsTaskType &taskType)
{
    const long role = m_state.ctGridCols.Role;
    const long id = taskType.ID;
    if (id == m_state.addTaskTypeID) {
        for (int r = m_rows.UpperBound(); r >= 0; --r)
            if (Text(r, role) != CtRowRole::Child)
                m_rows.DeleteRows(r, 1);
        setParcelTypeOfChildren();
        m_page.setStartFrom(m_page.selectedTreePin());
        return;
    }
    // For these types the children go along with their header, and surviving parents become plain
    // ones again, so that the parent rule below takes them up.
    if (id == m_state.addCondoTaskTypeID || id == m_state.addCondoUnitsTaskTypeID ||
        id == m_state.deleteTaskTypeID || id == m_state.retireTaskTypeID ||
        id == m_state.unretireTaskTypeID) {
        removeRoles({Code(CtRowRole::Child), Code(CtRowRole::SurvivingChild), Code(CtRowRole::CondoChild),
                     Code(CtRowRole::Header)},
                    true);
    } else {
        removeRoles({Code(CtRowRole::CondoChild)}, false);
        setParcelTypeOfChildren();
    }

    int parents = 0, children = 0;
    for (int r = 0; r < m_rows.Count(); ++r) {
        const QString code = Text(r, role);
        parents += IsParentRow(code);
        children += IsChildRow(code);
    }
    if (children > 0 && HeaderRow(m_rows, role) < 0) {
        // The parents stand on top, so their count is the row just below them: with 3 parents in
        // rows 0 to 2 the header goes in at row 3.
        m_rows.InsertRows(parents, 1);
        fillHeaderRow(m_rows, parents);
    }
    // The selection is used only when no parent is left, and goes in front if there are children.
    // Without usable parcels the rest is skipped, as its rules concern parents.
    if (parents == 0 && !addParentsFromSelection(children > 0))
        return;

    for (int r = m_rows.UpperBound(); r >= 0; --r) {
        const QString code = Text(r, role);
        // Rows that are still surviving parents are not touched, so they keep the transaction they
        // have.
        if (code == CtRowRole::Parent || code == CtRowRole::CondoParent)
            applyParentRule(taskType, m_rows, r);
    }
    ctUpdateSurvivingParent(taskType, m_rows);
}

void CtGrid::UpdateCtGridByTaskType(const clsTaskType *taskType)
{
    try {
        // Without a type the rows stay as they are. The page is bound again in any case, since an
        // error may come after some rows have changed.
        if (taskType)
            updateByTaskType(*taskType);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(
            m_state, e, QStringLiteral("frmStart.UpdateCtGridByTaskType"),
            {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the create-task page's parcels")});
    }
    ReBind();
}

// Brings each parent's role and its copy among the children in line with its transaction. A parent
// set to retire, delete or unretire loses its copy; one set to any other transaction becomes a
// surviving parent and gets a copy, or has the one it has updated.
void CtGrid::ctUpdateSurvivingParent(const clsTaskType &taskType, GridArray &rows)
{
    try {
        const CtGridCols &cols = m_state.ctGridCols;
        // Each parent's twin (the first row below it of its parcel id) and
        // the header row are kept at hand while rows go and come: a scan of
        // the rows for each parent would make the rule quadratic in them.
        SurvivorRows kept = survivorRows(rows);
        // The upper bound is read anew in each pass because rows are removed and appended on the
        // way. Reaching the header ends the walk, so the copies below it are not taken for
        // parents.
        for (int i = 0; i <= rows.UpperBound(); ++i) {
            const QString role = Text(rows, i, cols.Role);
            if (role == CtRowRole::Header)
                break;
            if (role == CtRowRole::CondoParent || role == CtRowRole::Pivot)
                continue;
            const long t = leadingLong(Text(rows, i, cols.Transaction));
            const QString parcelId = Text(rows, i, cols.ParcelID);
            const int twin = kept.byParcelId.NextWithKey(i, parcelId);
            if (t == m_state.retireTransTypeID || t == m_state.deleteTransTypeID ||
                t == m_state.unretireTransTypeID) {
                setRole(rows, i, Code(CtRowRole::Parent));
                if (twin >= 0)
                    removeRow(rows, twin, kept);
                // When the last copy has gone, the header stands at the very end with nothing
                // below it and is removed too, unless it is the only row.
                if (rows.Count() > 1 && Text(rows, rows.UpperBound(), cols.Role) == CtRowRole::Header)
                    removeRow(rows, rows.UpperBound(), kept);
                continue;
            }
            setRole(rows, i, Code(CtRowRole::SurvivingParent));
            // A copy is found again by its parcel id, so a parent without one gets none.
            if (parcelId.isEmpty())
                continue;
            // An existing copy takes over the parent's transaction only; its other cells, filled
            // or edited before, stay.
            if (twin >= 0) {
                rows.SetValue(twin, static_cast<int>(cols.Transaction),
                              rows.Value(i, static_cast<int>(cols.Transaction)));
                continue;
            }
            const clsTaskType *type = &taskType;
            const int before = rows.Count();
            // The header has to be there before the copy is appended, so that the copy stands
            // below it. The row count tells whether one was added and must go into the index.
            addChildHeader(rows, type, [&] { return kept.header; });
            if (rows.Count() > before)
                appendedRow(rows, kept);
            rows.AppendRows(1);
            const int copy = rows.UpperBound();
            rows.CopyRow(i, copy);
            // The role must be set before the to-do task's values are put in, because
            // ctGetToDoTaskValues fills child rows only.
            setRole(rows, copy, Code(CtRowRole::SurvivingChild));
            if (m_page.performInheritance)
                m_page.performInheritance(taskType, copy, copy, rows);
            ctGetToDoTaskValues(copy, copy, rows);
            if (rows.Count() == copy + 1)
                appendedRow(rows, kept);
            else
                kept = survivorRows(rows); // the inheritance added or removed rows
        }
    } catch (const std::exception &e) {
        ErrorBoundary::Report(
            m_state, e, QStringLiteral("frmStart.ctUpdateSurvivingParent"),
            {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the create-task page's parcels")});
    }
}

// Indexes the rows by the text of their parcel id. Rows without an id are entered as well, so that
// a position in the index is also the row's number.
CtGrid::SurvivorRows CtGrid::survivorRows(const GridArray &rows) const
{
    std::vector<QString> parcelIds;
    parcelIds.reserve(rows.Count());
    for (int r = 0; r < rows.Count(); ++r)
        parcelIds.push_back(Text(rows, r, m_state.ctGridCols.ParcelID));
    return {CtRowIndex(parcelIds), HeaderRow(rows, m_state.ctGridCols.Role)};
}

// Rows must be deleted through here while the index is in use, or its positions no longer fit.
// With the header in row 5, deleting row 2 moves it to 4 and deleting row 7 leaves it.
void CtGrid::removeRow(GridArray &rows, int row, SurvivorRows &kept) const
{
    rows.DeleteRows(row, 1);
    kept.byParcelId.Remove(row);
    if (row < kept.header) {
        --kept.header;
    } else if (row == kept.header) {
        // The next header row, if any, stood below it.
        kept.header = -1;
        const int role = static_cast<int>(m_state.ctGridCols.Role);
        // The deletion has moved the rows below up by one, so the search starts at the deleted
        // row's own number.
        for (int r = row; r < rows.Count() && kept.header < 0; ++r)
            if (rows.Value(r, role).toString() == CtRowRole::Header)
                kept.header = r;
    }
}

// Call it once right after each single append, since it reads the last row only. A header already
// known stays, which keeps the topmost one, as HeaderRow does.
void CtGrid::appendedRow(const GridArray &rows, SurvivorRows &kept) const
{
    const int row = rows.UpperBound();
    kept.byParcelId.Append(Text(rows, row, m_state.ctGridCols.ParcelID));
    const long role = m_state.ctGridCols.Role;
    if (kept.header < 0 && role >= 0 &&
        rows.Value(row, static_cast<int>(role)).toString() == CtRowRole::Header)
        kept.header = row;
}
