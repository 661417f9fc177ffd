#include "maplink/ParcelRowValues.h"

#include "platform/system/ProgramError.h"
#include "platform/db/SqlDialect.h"
#include "base/text/NumberText.h"
#include "base/grid/ParcelRows.h"
#include "base/state/ProgramState.h"
#include "base/text/TaskVocabulary.h"

QString ParcelRowValues::Text(const ProgramState &state, const ParcelRows &rows, int row,
                              const QString &field)
{
    const QString text = state.sqlDialect->VariantToText(rows.Value(row, field));
    return text == NullText ? QString() : text;
}

ParcelRowValues ParcelRowValues::Read(const ProgramState &state, const ParcelRows &rows, int row)
{
    ParcelRowValues v;
    v.id = Text(state, rows, row, state.colParcelID);
    v.pin = state.sqlDialect->PinToText(rows.Value(row, state.colPin));
    v.type = static_cast<long>(NumberText::Val(Text(state, rows, row, state.colParcelType)));
    v.status = Text(state, rows, row, state.colStatus);
    v.active = Text(state, rows, row, state.colActive);
    return v;
}

QList<ParcelRowValues> ParcelRowValues::Selected(const ProgramState &state, const ParcelRows &rows)
{
    QList<ParcelRowValues> values;
    for (int row : rows.Selected())
        values << Read(state, rows, row);
    return values;
}

qint64 ParcelRowValues::WholeId() const
{
    bool ok = false;
    const qint64 value = id.trimmed().toLongLong(&ok);
    if (!ok)
        throw ProgramError(ErrorNumber::TypeMismatch);
    return value;
}
