/*
 * Copies rows of the parcel grid into plain values, so that commands can test a parcel without
 * going back to the grid. Reading one row and reading the selection share one path: field
 * positions are looked up first, then each value is converted through the SQL dialect. The id
 * stays text at this stage, and whether it is a number is checked when WholeId is called.
 */
#include "maplink/ParcelRowValues.h"

#include "platform/system/ProgramError.h"
#include "platform/db/SqlDialect.h"
#include "base/text/NumberText.h"
#include "base/grid/ParcelRows.h"
#include "base/state/ProgramState.h"
#include "base/text/TaskVocabulary.h"

namespace {

// The positions of the fields read, found once for many rows.
struct Fields {
    int id, pin, type, status, active;
    Fields(const ProgramState &state, const ParcelRows &rows)
        : id(rows.FieldIndex(state.colParcelID)), pin(rows.FieldIndex(state.colPin)),
          type(rows.FieldIndex(state.colParcelType)), status(rows.FieldIndex(state.colStatus)),
          active(rows.FieldIndex(state.colActive))
    {
    }
};

QString text(const ProgramState &state, const ParcelRows &rows, int row, int field)
{
    const QString text = state.sqlDialect->VariantToText(rows.Value(row, field));
    return text == NullText ? QString() : text;
}

ParcelRowValues read(const ProgramState &state, const ParcelRows &rows, int row, const Fields &f)
{
    ParcelRowValues v;
    v.id = text(state, rows, row, f.id);
    // The PIN has its own conversion in the dialect, so the NullText test in text() is not applied
    // to it.
    v.pin = state.sqlDialect->PinToText(rows.Value(row, f.pin));
    v.type = static_cast<long>(NumberText::Val(text(state, rows, row, f.type)));
    v.status = text(state, rows, row, f.status);
    v.active = text(state, rows, row, f.active);
    return v;
}

} // namespace

QString ParcelRowValues::Text(const ProgramState &state, const ParcelRows &rows, int row,
                              const QString &field)
{
    return text(state, rows, row, rows.FieldIndex(field));
}

ParcelRowValues ParcelRowValues::Read(const ProgramState &state, const ParcelRows &rows, int row)
{
    return read(state, rows, row, Fields(state, rows));
}

QList<ParcelRowValues> ParcelRowValues::Selected(const ProgramState &state, const ParcelRows &rows)
{
    // Looked up before the loop: ten selected rows cost five lookups, not fifty.
    const Fields fields(state, rows);
    QList<ParcelRowValues> values;
    values.reserve(rows.Selected().size());
    for (int row : rows.Selected())
        values << read(state, rows, row, fields);
    return values;
}

qint64 ParcelRowValues::WholeId() const
{
    bool ok = false;
    // Spaces around the number are accepted, so " 42 " gives 42; an empty id, as NULL reads, or
    // "4.5" leaves ok false and throws.
    const qint64 value = id.trimmed().toLongLong(&ok);
    if (!ok)
        throw ProgramError(ErrorNumber::TypeMismatch);
    return value;
}
