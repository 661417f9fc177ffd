/*
 * Turns PIN segments into SQL column items and shapes PINs for display through edit masks. The
 * forms that take the program state fetch the column name, quoting, field definition and length
 * from it, then pass them to the plain forms, which do the work. The display forms narrow down
 * step by step: from the state to the field definition, then to the mask text, which is shortened
 * before the PIN is filled in.
 */
#include "parcels/PinSegmentHelpers.h"

#include "platform/fields/EditMask.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/pin/GlyphFields.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/system/ProgramError.h"
#include "base/sql/ProjectSql.h"
#include "platform/db/SqlDialect.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"

#include <QStringList>

namespace modUtilities {

namespace {

QString trimBlanks(const QString &text)
{
    // Only the blank character counts; tabs stay. In a text of blanks alone the first loop moves
    // `from` up to `to`, so the second does nothing and the result is empty.
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.mid(from, to - from);
}

} // namespace

QString GlyphFieldList(const GlyphFields *segments, bool displayForm, const QString &pinColumn,
                       const IdentifierQuoter &quote)
{
    QString list;
    AppendGlyphFieldList(list, segments, displayForm, pinColumn, quote);
    return list;
}

void AppendGlyphFieldList(QString &list, const GlyphFields *segments, bool displayForm,
                          const QString &pinColumn, const IdentifierQuoter &quote)
{
    // Without segments the list is left as the caller passed it, not cleared.
    if (!segments)
        return;
    const QString pin = quote(pinColumn);
    for (const GlyphField &field : *segments) {
        const int position = displayForm ? field.StartPosition() : field.DatabaseStart();
        const int length = displayForm ? field.Length() : field.DatabaseLength();
        // Tests the list itself rather than a loop index, so items appended to a list that already
        // has text are also set off by a comma.
        if (!list.isEmpty())
            list += u',';
        // With a quoter that adds brackets, column PIN and a segment Block at position 3 of length
        // 2, this gives SUBSTRING([PIN], 3, 2) AS [Block].
        list += QLatin1String("SUBSTRING(") + pin + QLatin1String(", ") + QString::number(position) +
                QLatin1String(", ") + QString::number(length) + QLatin1String(") AS ") + quote(field.Name());
    }
}

QString BuildGlyphFieldList(ProgramState &state, const GlyphFields *segments, bool displayForm)
{
    // Declared outside the try block so that the handler can still report the items built before
    // the error.
    QString list;
    try {
        if (!state.sqlDialect)
            throw ProgramError(ErrorNumber::ObjectNotSet);
        const ProjectSql sql(state);
        AppendGlyphFieldList(list, segments, displayForm, state.colPin,
                             [&](const QString &name) { return sql.Quoted(name); });
        return list;
    } catch (const std::exception &e) {
        ErrorBoundary::Report(state, e, ErrorText::Kind::Function,
                              QStringLiteral("modUtilities.BuildGlyphFieldList"), list);
    }
    // Reached only after a reported error; the partial list is not handed back, so no caller
    // selects half of the segments.
    return QString();
}

QString FormatPinForDisplay(const FieldDefinition *pinField, const QString &pin, int pinLength)
{
    if (!pinField || pinField->Format().ControlKind() != FieldFormat::ControlMaskedText)
        return pin;
    return FormatPinForDisplay(pin, pinField->Format().EditMask(), pinLength);
}

QString FormatPinForDisplay(const ProgramState &state, const QString &pin)
{
    if (!state.pinGlyphs || !state.parcelFields)
        throw ProgramError(ErrorNumber::ObjectNotSet);
    const int length = state.pinGlyphs->Item(QStringLiteral("Database")).Length();
    return FormatPinForDisplay(state.parcelFields->ItemByName(state.colPin).get(), pin, length);
}

QString FormatPinForDisplay(const QString &pin, const QString &mask, int pinLength)
{
    // For example, pinLength 7 and a PIN of 5 characters run the loop twice: a shape "99-99 9"
    // becomes "99-99", then "99-9". A PIN of full length or longer leaves the shape whole.
    QString shortened = EditMask::Shape(mask);
    for (qsizetype missing = pinLength - pin.size(); missing > 0; --missing) {
        shortened.chop(1);
        // Trimming in every round keeps a blank that has become the last character from using up
        // the next round's cut.
        shortened = trimBlanks(shortened);
    }
    return EditMask::Fill(pin, shortened);
}

QString FormatPinWithMask(const QString &pin, const QString &mask)
{
    return EditMask::Fill(pin, mask);
}

} // namespace modUtilities
