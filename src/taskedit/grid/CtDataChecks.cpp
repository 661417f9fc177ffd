/*
 * Tests a composed task's new children for values they must have, and looks a PIN up in the parcel
 * table. Cells are read through the grid's Text, so they are judged by their display text, and the
 * rows are not changed. Both methods catch standard exceptions, report them and answer false.
 */
#include "taskedit/grid/CtDataChecks.h"

#include "base/errors/ErrorBoundary.h"
#include "base/text/NumberText.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/errors/modMessaging.h"
#include "base/text/TaskVocabulary.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/QueryRows.h"
#include "taskedit/grid/CtGrid.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// A null can stand in a cell as an empty text or as the written null text, so both count as no
// value.
bool hasNoValue(const QString &text)
{
    return text.isEmpty() || text == NullText;
}

} // namespace

bool CtDataChecks::IsTaskDataValid(const GridArray &rows)
{
    try {
        const CtGridCols &cols = m_state.ctGridCols;
        const CtGridColumns &columns = m_grid.Columns();
        for (int r = 0; r < rows.Count(); ++r) {
            if (m_grid.Text(rows, r, cols.Role) == "ROLE")
                continue;
            // The transaction cell must hold a number (a stored task's as text).
            const QString transaction = m_grid.Text(rows, r, cols.Transaction);
            if (NumberText::ToLong(transaction) != m_state.addTransTypeID)
                continue;
            // Without a parcel id column each add row counts as new; with one, a row that holds an
            // id is an existing parcel and is passed over.
            const QVariant parcelId = cols.ParcelID < 0 ? QVariant() : rows.Value(r, cols.ParcelID);
            if (!parcelId.isNull() && !parcelId.toString().isEmpty())
                continue;
            for (int c = 0; c < columns.size() && c < rows.ColumnCount(); ++c) {
                const FieldDefinitionPtr &field = columns[c].field;
                // A field that is not required and allows nulls may stay empty, so it is skipped
                // before its cell is read.
                if (!field || !(field->Required() || !field->AllowsNull()))
                    continue;
                // An empty cell in a field that cannot be edited is let through, since the clerk
                // could not fill it.
                if (!hasNoValue(m_grid.Text(rows, r, c)) || !field->Editable())
                    continue;
                modMessaging::ShowInfo(
                    m_state,
                    field->Required()
                        ? "The field, " + field->Caption() +
                              ", requires a value before the task can be created."
                        : "The field, " + field->Caption() +
                              ", does not allow <Null> values, so a value is required before the task "
                              "can be created.");
                // Ending at the first gap shows one box at a time; the next gap comes up when the
                // check is run again.
                return false;
            }
        }
        return true;
    } catch (const std::exception &e) {
        ErrorBoundary::Report(
            m_state, e, QStringLiteral("frmStart.IsTaskDataValid"),
            {.kind = ErrorText::Kind::Function, .notShown = QStringLiteral("the task's parcels")});
        // A check that failed counts as not passed, so the data is not taken as complete.
        return false;
    }
}

bool CtDataChecks::ParcelExists(const QString &pin)
{
    try {
        const ProjectSql sql(m_state);
        // The PIN is a bound value: whatever it holds stays a value.
        QSqlQuery count =
            sql.Select(sql.Statement("SELECT COUNT(*) FROM {tblParcels} WHERE {colPin} = ?"), {pin});
        return QueryRows::Next(count) &&
               NumberText::RoundToLong(NumberText::Val(count.value(0).toString())) > 0;
    } catch (const std::exception &e) {
        ErrorBoundary::Report(
            m_state, e, QStringLiteral("frmStart.ParcelExists"),
            {.kind = ErrorText::Kind::Function, .notShown = QStringLiteral("the task's parcels")});
        return false;
    }
}
