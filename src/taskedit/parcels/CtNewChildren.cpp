/*
 * Appends new child rows to the create-task grid, each with the next PIN that no grid row holds
 * yet. AddNew checks the input and passes it to ctAddNewParcelsToGrid, which gets its numbers from
 * the page's nextNumber and lets fillRow set the cells of each appended row. The start-from box is
 * part of the state: it is read for the first number and moved along with every child, so a later
 * call continues after the last one. When the rows are in place, the added callback receives their
 * range.
 */
#include "taskedit/parcels/CtNewChildren.h"

#include "base/errors/ErrorBoundary.h"
#include "base/state/ProgramState.h"
#include "base/model/clsTaskType.h"
#include "base/errors/modMessaging.h"
#include "base/text/TaskVocabulary.h"
#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/ui/WaitCursor.h"
#include "taskedit/grid/CtGrid.h"
#include "taskedit/grid/CtGridLayout.h"

#include <QDate>

// nextNumber reports failure through its text: empty when the numbers are used up, "INVALID PIN"
// when the start cannot be counted. Every number from it must pass here before it goes into a row
// or the start-from box. The user has been told when this returns false, so callers just stop.
bool CtNewChildren::numberOk(const QString &pin) const
{
    if (pin.isEmpty()) {
        modMessaging::ShowInfo(m_state, "Maximum increment number exceeded.");
        return false;
    }
    if (pin == "INVALID PIN") {
        modMessaging::ShowInfo(m_state, "The start from value is invalid.");
        return false;
    }
    return true;
}

void CtNewChildren::AddNew(int count, int field, const clsTaskType *type)
{
    try {
        const PinGlyph &format = m_state.pinGlyphs->Item("Database");
        const int deepest = format.FieldIndex(m_state.maxGranularity);
        // EndPosition is the 1-based position of the field's last character, so it equals the
        // length a PIN needs to reach through that field. If the deepest field ends at position
        // 14, a text of 11 characters is incomplete and the question is asked. Answering No puts
        // the focus back into the box and adds nothing.
        if (deepest > 0 && m_page.startFrom().size() < format.Fields().Item(deepest).EndPosition()) {
            if (!modMessaging::AskYesNo(m_state,
                                        "The start from value is incomplete.  Do you want to use the "
                                        "selected folder from the treeview as the start from value?")) {
                if (m_page.focus)
                    m_page.focus(Box::StartFrom);
                return;
            }
            m_page.setStartFrom(m_page.selectedTreePin());
        }
        // A menu entry counts in its own field of the chosen type's parcels.
        if (field > 0 && !type)
            return;
        if (count <= 0) {
            modMessaging::ShowInfo(m_state, "The number of children to add must be greater than zero.",
                                   "Invalid Count");
            if (m_page.focus)
                m_page.focus(Box::Count);
            return;
        }
        ctAddNewParcelsToGrid(count, field, type);
    } catch (const std::exception &e) {
        // A menu entry counts in a field of its own; the face adds by the last one.
        ErrorBoundary::Report(m_state, e,
                              field > 0 ? QStringLiteral("frmStart.cmdCtAddNewChild_DropdownItemClick")
                                        : QStringLiteral("frmStart.cmdCTAddNewChild_Click"),
                              {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the new children")});
    }
}

// Expects the row to be appended already. Columns with a negative number are not in the grid and
// are skipped by set. The role decides the legal text, the subdivision name and the parcel type;
// the other values are the same for each role.
void CtNewChildren::fillRow(int row, const QString &pin, const QString &role, const clsTaskType *type)
{
    const CtGridCols &c = m_state.ctGridCols;
    GridArray &rows = m_grid.Rows();
    auto set = [&rows, row](long column, const QVariant &value) {
        if (column >= 0)
            rows.SetValue(row, static_cast<int>(column), value);
    };
    const bool child = role == CtRowRole::Child;
    set(c.Pin, pin);
    set(c.Role, role);
    set(c.Transaction, qlonglong(m_state.addTransTypeID));
    set(c.Legal, child ? QStringLiteral("See county update for legal description.") : QString());
    set(c.Active, "Y");
    set(c.Research, "N");
    set(c.CantLocate, "N");
    set(c.Delivered, "Y");
    set(c.ActiveDate, QDate::currentDate().toString(Qt::ISODate));
    set(c.Acreage, "0");
    if (!child)
        set(c.SubName, QString());
    const long id = type ? type->ID : -1;
    // A child gets "2" only when both hold: the task is one of the two condominium types and
    // hasCondoHeader is on. In all other cases it gets "3". The header row's "1" is what
    // EnabledEntries later looks for to recognise a condominium-unit grid. A pivot row gets no
    // parcel type here.
    if (role == CtRowRole::Child)
        set(c.ParcelType, (id == m_state.addCondoTaskTypeID || id == m_state.addCondoUnitsTaskTypeID) &&
                                  m_state.hasCondoHeader
                              ? "2"
                              : "3");
    else if (role == CtRowRole::CondoChild)
        set(c.ParcelType, "1");
    set(c.EsriParcelType, QString::number(m_state.newParcelEsriType));
    if (role == CtRowRole::Pivot) {
        if (const int oldPin = CtGridLayout::ColumnOf(m_grid.Columns(), m_state.colOldPin); oldPin >= 0)
            rows.SetValue(row, oldPin, "PIVOT");
    }
}

// Gets a first number, adds the header or pivot row if one is due, then adds the children one at a
// time. Every way out rebinds the grid, also after an error or when the numbers run out, so that
// rows appended up to then are shown.
void CtNewChildren::ctAddNewParcelsToGrid(int count, int field, const clsTaskType *type)
{
    const WaitCursor busy;
    GridArray &rows = m_grid.Rows();
    const CtGridCols &cols = m_state.ctGridCols;
    try {
        const PinGlyph &format = m_state.pinGlyphs->Item("Database");
        const int counting = field > 0 ? field : format.FieldIndex(m_state.parcelGlyph);
        const int condo = format.FieldIndex(m_state.condoGlyph);
        // The first number is already one step after the start-from text; that text itself is not
        // given to a row.
        const QString first = m_page.nextNumber(m_page.startFrom(), counting, m_page.nextAvailable());
        if (!numberOk(first)) {
            m_grid.ReBind();
            return;
        }
        m_page.setStartFrom(first);
        // Without a task type the start-from box still moves on to the number found, but no row is
        // added.
        if (!type) {
            m_grid.ReBind();
            return;
        }
        const clsTaskType *t = type;
        m_grid.ctAddChildHeader(rows, t);
        // Taken after ctAddChildHeader, so that any rows it appends stay out of the range passed
        // to added. A condominium header or pivot row appended below does fall into that range.
        const int firstRow = rows.Count();
        // Looks through the whole grid, so adding children a second time does not bring a second
        // header or pivot row.
        auto hasRole = [&](const QString &role) {
            for (int r = 0; r < rows.Count(); ++r)
                if (m_grid.Text(r, cols.Role) == role)
                    return true;
            return false;
        };
        const bool condoTask = type->ID == m_state.addCondoTaskTypeID;
        if (condoTask && m_state.hasCondoHeader) {
            if (!hasRole(Code(CtRowRole::CondoChild))) {
                QString header = first;
                // With "INCREMENT" the header takes the first number unchanged. Otherwise the
                // configured text replaces the condominium segment: for a segment at positions 5
                // to 7, "123456789" and "000" give "1234" + "000" + "89", that is "123400089".
                if (m_state.condoHeader.toUpper() != "INCREMENT" && condo > 0) {
                    const GlyphField &f = format.Fields().Item(condo);
                    header =
                        first.left(f.StartPosition() - 1) + m_state.condoHeader + first.mid(f.EndPosition());
                }
                rows.AppendRows(1);
                fillRow(rows.UpperBound(), header, Code(CtRowRole::CondoChild), type);
            }
        } else if (type->Pivot == 1 && !hasRole(Code(CtRowRole::Pivot))) {
            rows.AppendRows(1);
            fillRow(rows.UpperBound(), first, Code(CtRowRole::Pivot), type);
        }
        QString candidate = first;
        // The search compares with every row, including those appended in this call. A pivot row
        // that took the first number therefore pushes the first child to the next one, and each
        // child does the same for its successor: first number 001 with a pivot row and a count of
        // 2 gives children 002 and 003. A condominium task counts on in the condominium segment,
        // even though its first number was counted in the chosen field.
        for (int i = 0; i < count; ++i) {
            for (;;) {
                bool taken = false;
                for (int r = 0; r < rows.Count() && !taken; ++r)
                    taken = m_grid.Text(r, cols.Pin) == candidate;
                if (!taken)
                    break;
                candidate =
                    m_page.nextNumber(candidate, condoTask ? condo : counting, m_page.nextAvailable());
                if (!numberOk(candidate)) {
                    m_grid.ReBind();
                    return;
                }
            }
            m_page.setStartFrom(candidate);
            rows.AppendRows(1);
            fillRow(rows.UpperBound(), candidate, Code(CtRowRole::Child), type);
        }
        if (m_page.added)
            m_page.added(*type, firstRow, rows.UpperBound());
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmStart.ctAddNewParcelsToGrid"),
                              {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the new children")});
    }
    m_grid.ReBind();
}

QList<bool> CtNewChildren::EnabledEntries(const ProgramState &state, const CtGrid &grid,
                                          const QList<int> &fields, const clsTaskType *type)
{
    QList<bool> enabled(fields.size(), true);
    const PinGlyph &format = state.pinGlyphs->Item("Database");
    const int condo = format.FieldIndex(state.condoGlyph);
    // With no separate condominium segment, or no menu entry for it, there is nothing to tell
    // apart and all entries stay enabled.
    if (condo == format.FieldIndex(state.parcelGlyph) || !fields.contains(condo))
        return enabled;
    bool unitTask = type && type->ID == state.addCondoUnitsTaskTypeID;
    for (int r = 0; r < grid.Rows().Count() && !unitTask; ++r)
        unitTask = grid.Text(r, state.ctGridCols.ParcelType) == "1";
    // Exactly one side is enabled. For fields 3 and 4 with the condominium segment in 4, a unit
    // task gives false, true and any other task true, false.
    for (int i = 0; i < fields.size(); ++i)
        enabled[i] = (fields[i] == condo) == unitTask;
    return enabled;
}
