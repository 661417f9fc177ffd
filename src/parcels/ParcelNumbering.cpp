/*
 * Searches for a PIN that the parcel table does not hold by counting up one segment. Both public
 * searches go through nextParcel, which splits the PIN, fills its gaps, chooses the value to count
 * from and leaves the counting to findFree. They differ in that value: one goes on from the PIN it
 * was given, the other from the highest value stored under the same prefix. The table is only read
 * here, so a number is free just at the moment of the query and a caller that writes it must hold
 * it against other writers.
 */
#include "parcels/ParcelNumbering.h"

#include "platform/db/QueryRows.h"
#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/system/ProgramError.h"
#include "platform/db/SqlDialect.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"

#include <QSqlQuery>
#include <QVariant>

namespace modUtilities {

namespace {

// A segment without value ranges gives an empty text and so adds nothing to a completed PIN.
QString lowestValue(const GlyphField &field)
{
    return field.ValueRanges().Count() > 0 ? field.ValueRanges().Item(1).StartValue : QString();
}

// The highest value of the segment used under the prefix; empty when none.
QString highestUsed(ProgramState &state, const PinGlyph &format, const GlyphField &field,
                    const QString &prefix)
{
    const ProjectSql project(state);
    // Positions count from 1, in the format as in SUBSTRING. The descending order on this group
    // puts the highest value in the first row, the only one read.
    const QString group = project.Filled("SUBSTRING({colPin}, ") + QString::number(field.StartPosition()) +
                          ", " + QString::number(field.Length()) + ")";
    const QString pattern = project.LikeStart(prefix);
    QSqlQuery query = project.Select(project.Convert(
        "SELECT " + group +
        project.Filled(" AS [INCREMENTGROUP], {colPin} FROM {tblParcels} WHERE DATALENGTH({colPin}) IN (") +
        QString::number(format.Length()) + "," + QString::number(2 * format.Length()) +
        project.Filled(") AND {colPin} LIKE '") + pattern + "' ORDER BY " + group + " DESC"));
    return QueryRows::Next(query) ? state.sqlDialect->PinToText(query.value(0)) : QString();
}

bool pinExists(ProgramState &state, const QString &pin)
{
    const ProjectSql project(state);
    QSqlQuery query =
        project.Select(project.Statement("SELECT {colPin} FROM {tblParcels} WHERE {colPin}=?"), {pin});
    return QueryRows::Next(query);
}

// Steps before it looks, so the start PIN itself is not offered: after 007, with 008 taken, the
// result is 009. Each candidate costs one query.
QString findFree(ProgramState &state, const PinGlyph &format, QString pin, int segmentIndex,
                 const QString &mode)
{
    for (;;) {
        QString next;
        const int result = format.IncrementPin(pin, next, segmentIndex, 0, mode);
        if (result == PinGlyph::InvalidPin)
            return InvalidPinResult;
        if (result != PinGlyph::Valid)
            return QString();
        pin = next;
        if (!pinExists(state, pin))
            return pin;
    }
}

enum class Start { Available, Max };

QString nextParcel(ProgramState &state, const QString &pin, int segmentIndex, const QString &folderPrefix,
                   Start start, const char *procedure, bool *failed)
{
    if (failed)
        *failed = false;
    try {
        const PinGlyph &format = state.pinGlyphs->Item("Database");
        const GlyphField &field = format.Fields().Item(segmentIndex);
        PinParts parts = SplitPin(format, pin, segmentIndex);
        // Needed when the PIN is empty or ends before its prefix begins; a prefix taken from the
        // PIN wins over the folder's.
        if (parts.prefix.isEmpty())
            parts.prefix = folderPrefix;
        // Must come before the search for the highest value, which is limited to this prefix.
        parts.prefix =
            CompletePrefix(format, parts.prefix, segmentIndex, format.FieldIndex(state.maxGranularity));
        const QString lowest = lowestValue(field);
        if (start == Start::Available) {
            // The missing tail comes from the lowest value: "1" with the lowest value "001"
            // becomes "101", and an empty segment becomes "001".
            if (parts.segment.size() != field.Length())
                parts.segment += lowest.mid(parts.segment.size());
        } else {
            const QString highest = highestUsed(state, format, field, parts.prefix);
            if (!highest.isEmpty()) {
                if (parts.segment.size() != field.Length())
                    parts.segment += highest.mid(parts.segment.size());
                // Both texts have the segment's full length here, so comparing them as text ranks
                // them by position: "012" gives way to "057".
                if (parts.segment < highest)
                    parts.segment = highest;
            } else if (parts.segment.isEmpty()) {
                parts.segment = lowest;
            }
        }
        parts.suffix = CompleteSuffix(format, parts.suffix, segmentIndex);
        return findFree(state, format, parts.prefix + parts.segment + parts.suffix, segmentIndex,
                        IncrementMode(format, segmentIndex));
    } catch (const ProgramError &e) {
        ErrorBoundary::Report(state, e, ErrorText::Kind::Function, procedure);
    }
    // Reached only after the catch, since the try block returns on its own.
    if (failed)
        *failed = true;
    return QString();
}

} // namespace

// With a segment at positions 5 to 7, 0102007000 gives 0102, 007 and 000. A PIN that ends earlier
// leaves the later parts short or empty.
PinParts SplitPin(const PinGlyph &format, const QString &pin, int segmentIndex)
{
    const GlyphField &field = format.Fields().Item(segmentIndex);
    return {pin.left(field.StartPosition() - 1), pin.mid(field.StartPosition() - 1, field.Length()),
            pin.mid(field.EndPosition())};
}

// The codes AB, CD and EF give "ACF"; a single code AB gives "B".
QString IncrementMode(const PinGlyph &format, int segmentIndex)
{
    const GlyphIncrementCodes &codes = format.Fields().Item(segmentIndex).IncrementCodes();
    QString mode;
    for (int i = 1; i <= codes.Count(); ++i) {
        const QString code = codes.Item(i).Code;
        mode += i < codes.Count() ? code.left(1) : code.mid(1, 1);
    }
    return mode;
}

// The values are appended whole, so a short prefix must end exactly at the level `blockIndex`.
QString CompletePrefix(const PinGlyph &format, const QString &prefix, int segmentIndex, int blockIndex)
{
    QString result = prefix;
    if (result.size() < format.Fields().Item(segmentIndex).StartPosition() - 1)
        for (int i = blockIndex + 1; i < segmentIndex; ++i)
            result += lowestValue(format.Fields().Item(i));
    return result;
}

// A partial suffix keeps its characters: "12" with the tail "000000" becomes "120000".
QString CompleteSuffix(const PinGlyph &format, const QString &suffix, int segmentIndex)
{
    QString tail;
    for (int i = segmentIndex + 1; i <= format.Fields().Count(); ++i)
        tail += lowestValue(format.Fields().Item(i));
    return suffix.size() == tail.size() ? suffix : suffix + tail.mid(suffix.size());
}

QString GetNextAvailableParcel(ProgramState &state, const QString &pin, int segmentIndex,
                               const QString &folderPrefix, bool *failed)
{
    return nextParcel(state, pin, segmentIndex, folderPrefix, Start::Available,
                      "modUtilities.GetNextAvailableParcel", failed);
}

// Gaps below the highest value stay unfilled: counting by ones with 001, 002 and 009 used, this
// gives 010, where GetNextAvailableParcel from 001 gives 003.
QString GetNextMaxParcel(ProgramState &state, const QString &pin, int segmentIndex,
                         const QString &folderPrefix, bool *failed)
{
    return nextParcel(state, pin, segmentIndex, folderPrefix, Start::Max, "modUtilities.GetNextMaxParcel",
                      failed);
}

} // namespace modUtilities
