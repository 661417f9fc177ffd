/*
 * Tests for the parcel-number column first; a missing glyph collection or "Database" entry gives
 * false before anything is read from it.
 */
#include "maintenance/PinLiterals.h"

#include "base/state/ProgramState.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/pin/PinGlyphs.h"

bool PinLiterals::StoredWithLiterals(const ProgramState &state, const FieldDefinition &field)
{
    return field.ColumnName() == state.colPin && state.pinGlyphs &&
           state.pinGlyphs->Exists(QStringLiteral("Database")) &&
           state.pinGlyphs->Item(QStringLiteral("Database")).LiteralCount() > 0;
}
