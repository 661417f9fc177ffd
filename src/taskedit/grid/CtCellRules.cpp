/*
 * Decides for a cell of the create-task grid whether the cursor may enter it, whether an edit may
 * start and whether a typed text is taken. A commit passes TakesInput first, then the number
 * checks for the PIN column or the value and length checks for a field column, and only after them
 * sets the change mark and stores the text. The answers come from the grid's current rows and from
 * the column positions and type ids in the shared ProgramState, so both must be filled before a
 * call. A text refused by a check is explained in an information box.
 */
#include "taskedit/grid/CtCellRules.h"

#include "base/text/NumberText.h"
#include "base/state/ProgramState.h"
#include "base/model/clsTaskType.h"
#include "base/errors/modMessaging.h"
#include "base/text/TaskVocabulary.h"
#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"
#include "taskedit/grid/CtGrid.h"
#include "taskedit/grid/CtTypedCell.h"
#include "base/sql/ColumnLimits.h"
#include "base/grid/CardRowStyle.h"

CtCellRules::CtCellRules(ProgramState &state, CtGrid &grid, std::function<bool(const QString &)> parcelExists)
    : m_state(state), m_grid(grid), m_parcelExists(std::move(parcelExists))
{
}

CtCellRules::Entry CtCellRules::Enter(int row, int column) const
{
    const CtGridCols &cols = m_state.ctGridCols;
    if (row < 0 || row >= m_grid.Rows().Count() || column < 0 || column >= m_grid.Columns().size())
        return Entry::Refused;
    if (m_grid.Text(row, cols.Role) == CtRowRole::Header)
        return Entry::Refused;
    // These three cells are the page's own bookkeeping. The column is at least 0 here, so a
    // position of -1 for a column the grid does not have matches nothing.
    if (column == cols.Role || column == cols.Dirty || column == cols.FeatureOID)
        return Entry::Refused;
    const QString status = m_grid.Text(row, cols.Status);
    const FieldDefinitionPtr &field = m_grid.Columns().at(column).field;
    // A linked status locks the PIN column alone; the row's other cells still follow their field.
    // A column without a field counts as editable.
    const bool editable = (!IsLinked(status) || column != cols.Pin) && (!field || field->Editable());
    return editable ? Entry::Editable : Entry::Locked;
}

bool CtCellRules::StartEdit(int row, int column, const clsTaskType *type) const
{
    // This also passes over the PIN and field tests below; TakesInput still applies those of
    // Enter, which it asks first.
    if (!type)
        return true;
    const CtGridCols &cols = m_state.ctGridCols;
    const QString role = m_grid.Text(row, cols.Role);
    const bool transaction = column == cols.Transaction;
    const bool pin = column == cols.Pin;
    if (role == CtRowRole::Header)
        return false;
    // A surviving parent's row is closed but for the transaction, and that opens only when the
    // task type leaves it undecided with a PTransID of -1.
    if (role == CtRowRole::SurvivingParent && (!transaction || type->PTransID != -1))
        return false;
    if (role == CtRowRole::Parent && transaction && type->PTransID != -1)
        return false;
    if ((role == CtRowRole::Child || role == CtRowRole::CondoChild || role == CtRowRole::CondoParent) &&
        transaction)
        return false;
    if (role == CtRowRole::SurvivingChild && (transaction || pin))
        return false;
    // The number of a linked or retired parcel stays as it is.
    const QString status = m_grid.Text(row, cols.Status);
    // Enter looks at the link state alone, so the PIN of a retired but unlinked row counts as
    // editable there and is stopped here.
    if (pin && (IsLinked(status) || m_grid.Text(row, cols.Active) == ParcelActive::No))
        return false;
    const FieldDefinitionPtr &field = m_grid.Columns().at(column).field;
    return !field || field->Editable();
}

bool CtCellRules::TakesInput(int row, int column, const clsTaskType *type) const
{
    return Enter(row, column) == Entry::Editable && StartEdit(row, column, type);
}

void CtCellRules::refuse(const QString &text, const QString &title) const
{
    modMessaging::ShowInfo(m_state, text, title);
}

// Judges a number only for a row with no link state whose transaction is the add one; other rows
// pass at once. Under the add task type it also writes the row's role, so it is more than a test.
bool CtCellRules::checkNewPin(int row, const QString &pin, const clsTaskType *type)
{
    const CtGridCols &cols = m_state.ctGridCols;
    GridArray &rows = m_grid.Rows();
    QString status = m_grid.Text(row, cols.Status);
    if (status == NullText)
        status.clear();
    const long transaction = NumberText::RoundToLong(NumberText::Val(m_grid.Text(row, cols.Transaction)));
    const long parcelType = NumberText::RoundToLong(NumberText::Val(m_grid.Text(row, cols.ParcelType)));
    if (!status.isEmpty() || transaction != m_state.addTransTypeID)
        return true;
    // The row's own number typed again is no duplicate.
    for (int r = 0; r < rows.Count(); ++r) {
        if (r != row && m_grid.Text(r, cols.Pin) == pin) {
            refuse("Adding this parcel number would cause a duplicate parcel number.",
                   "Duplicate Parcel Number");
            return false;
        }
    }
    // No chosen type gives -1, which leads to the plain lookup in the parcel table as long as
    // addTaskTypeID is another id.
    const long typeId = type ? type->ID : -1;
    if (typeId == m_state.addTaskTypeID) {
        QString role = Code(CtRowRole::CondoChild);
        // Parcel type 1 makes the row a condo child without a lookup. Any other type, such as the
        // 0 read from an empty cell, is looked up and makes it a plain child.
        if (parcelType != 1) {
            if (m_parcelExists && m_parcelExists(pin)) {
                refuse("This parcel number already exists.", "Duplicate Parcel");
                return false;
            }
            role = Code(CtRowRole::Child);
        }
        rows.SetValue(row, static_cast<int>(cols.Role), role);
        if (cols.ParcelType >= 0)
            rows.SetValue(row, static_cast<int>(cols.ParcelType), QString::number(parcelType));
    } else if (m_parcelExists && m_parcelExists(pin)) {
        refuse("This parcel number already exists.", "Duplicate Parcel");
        return false;
    }
    // The format is judged last, so a malformed number that also stands in another row is reported
    // as a duplicate.
    switch (m_state.pinGlyphs->Item("Database").ValidatePin(pin)) {
    case 0:
        return true;
    case 3:
        refuse("This parcel number is incomplete.", "Incomplete");
        return false;
    case 4:
        refuse("This parcel number has invalid characters.", "Invalid");
        return false;
    default:
        refuse("This parcel number is invalid.", "Invalid");
        return false;
    }
}

bool CtCellRules::Commit(int row, int column, const QString &text, const clsTaskType *type)
{
    const CtGridCols &cols = m_state.ctGridCols;
    if (!TakesInput(row, column, type))
        return false;
    if (column == cols.Pin && !checkNewPin(row, text, type))
        return false;
    // Stays as typed unless the field is a typed one; then the text the reading gives back is
    // stored instead.
    QString cell = text;
    if (column >= 0 && column < m_grid.Columns().size()) {
        const FieldDefinitionPtr &field = m_grid.Columns().at(column).field;
        if (field && column != cols.Pin && CtTypedCell::IsTyped(*field)) {
            // A number or date the commit could not read exactly, or one its
            // column cannot hold, is refused here, never written as a null
            // or a cut-off value.
            const CtTypedCell::Reading reading = CtTypedCell::Read(*field, text);
            if (!reading.accepted) {
                refuse(reading.message, "Invalid Value");
                return false;
            }
            cell = reading.cell;
        } else if (field && column != cols.Pin) {
            // Nor is a text longer than its column.
            if (const QString refusal = ColumnLimits::TextRefusal(*field, text); !refusal.isEmpty()) {
                refuse(refusal, "Invalid Value");
                return false;
            }
        }
    }
    // A new transaction alone does not mark the row. The mark matters later:
    // CtGrid::ReadParentsAgain passes marked rows over.
    if (column != cols.Transaction && cols.Dirty >= 0)
        m_grid.Rows().SetValue(row, static_cast<int>(cols.Dirty), true);
    // SetEdited lists the cell among the row's edited cells, which is how a later refill of the
    // row knows to put the typed text back.
    m_grid.Rows().SetEdited(row, column, cell);
    return true;
}

CtCellRules::Buttons CtCellRules::Follow(int row, int column, int taskMode) const
{
    Buttons buttons;
    if (row < 0 || row >= m_grid.Rows().Count())
        return buttons;
    const QString role = m_grid.Text(row, m_state.ctGridCols.Role);
    if (role == CtRowRole::Header)
        return buttons;
    // A surviving parent's copy is not removed by hand: CtGrid::ctUpdateSurvivingParent adds and
    // removes it with its parent's transaction.
    buttons.remove = taskMode != TaskMode::Delete && role != CtRowRole::SurvivingChild;
    if (column >= 0 && column < m_grid.Columns().size()) {
        const FieldDefinitionPtr &field = m_grid.Columns().at(column).field;
        buttons.apply = field && field->Editable();
    }
    return buttons;
}

long CtCellRules::FlashFeature(int row) const
{
    if (m_state.stateCode != "NM" || row < 0 || row >= m_grid.Rows().Count())
        return 0;
    const QString feature = m_grid.Text(row, m_state.ctGridCols.FeatureOID);
    if (!NumberText::IsNumeric(feature))
        return 0;
    const long id = NumberText::RoundToLong(NumberText::Val(feature));
    return id > 0 ? id : 0;
}

QString CtCellRules::RowStyle(int row) const
{
    const CtGridCols &cols = m_state.ctGridCols;
    if (m_grid.Text(row, cols.Role) == CtRowRole::Header)
        return QString();
    // The PIN counts as complete only at exactly this length: with a length of 13, a PIN of 12
    // characters is passed on as incomplete.
    const int full = m_state.pinGlyphs->Item("Database").Length();
    return CardRowStyle::Choose(m_grid.Text(row, cols.Active), m_grid.Text(row, cols.Pin).size() == full,
                                m_grid.Text(row, cols.Status));
}
