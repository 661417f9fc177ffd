#pragma once

// One segment of a parcel-number format: a run of characters of the PIN that
// is one level of the parcel folder tree ("Township", "Block", "Lot").
//
// Positions are 1-based characters of the entered PIN, literals included. The
// stored PIN holds the segment's DatabaseLength() characters from
// StartPosition() + DatabaseOffset().
//
// Each character of the segment has a class given by its pattern character:
//   9  a digit 0-9
//   A  a capital letter A-Z
//   N  a digit or a capital letter (digits sort first)
// Values of a segment are counted like an odometer whose wheels are those
// classes, so counting order is the order of the characters' codes.

#include "platform/pin/GlyphIncrementCode.h"
#include "platform/pin/GlyphValueRange.h"
#include "platform/system/OneBasedList.h"

#include <QString>

using GlyphValueRanges = OneBasedList<GlyphValueRange>;
using GlyphIncrementCodes = OneBasedList<GlyphIncrementCode>;

class GlyphField {
public:
    // The last character a stored PIN may have; a segment stored beyond it
    // makes the format malformed.
    static constexpr int MaxStoredLength = 1000;

    // Reads one segment item of the format text ("Name=Pattern;option..."),
    // giving it its letter and its first position. Throws ProgramError 5
    // on a malformed item.
    static GlyphField Parse(const QString &item, const QString &letter, int startPosition);

    QString Letter() const { return m_letter; }
    QString Name() const { return m_name; }
    // Equal to the first character of Letter() when the folder caption joins
    // Name and value without a blank; empty otherwise.
    QString CaptionLetter() const { return m_captionLetter; }
    // Text before the PIN prefix in a folder key of this segment's level.
    QString KeyPrefix() const { return m_letter; }

    int StartPosition() const { return m_startPosition; }
    int EndPosition() const { return m_startPosition + Length() - 1; }
    int Length() const { return static_cast<int>(m_pattern.size()); }
    int DatabaseOffset() const { return m_databaseOffset; }
    // The first character of the segment in the stored PIN (1-based).
    int DatabaseStart() const { return m_startPosition + m_databaseOffset; }
    int DatabaseLength() const { return m_databaseLength; }

    const GlyphValueRanges &ValueRanges() const { return m_valueRanges; }
    const GlyphIncrementCodes &IncrementCodes() const { return m_incrementCodes; }

    // The pattern of character classes, one of "9", "A", "N" per character.
    QString Pattern() const { return m_pattern; }
    // The input mask for an entry of this segment (Qt QLineEdit input mask).
    QString InputMask() const;

    // True when every character of value fits its class and the length is the
    // segment's.
    bool FitsPattern(const QString &value) const;
    // True when value is no longer than the segment and every character of
    // it fits its class: the start of an entry the segment's mask accepts.
    bool FitsPatternStart(const QString &value) const;
    // True when value lies within the first value range (value must fit).
    bool InRange(const QString &value) const;
    // The value `step` counts after value; false when the segment has no such
    // value (past the range's end or past the last value of the pattern).
    bool NextValue(const QString &value, qint64 step, QString &next) const;

private:
    void applyOption(const QString &key, const QString &value, bool hasValue);
    void finish();

    QString m_letter;
    QString m_name;
    QString m_captionLetter;
    QString m_pattern;
    int m_startPosition = 1;
    int m_databaseOffset = 0;
    int m_databaseLength = -1;
    bool m_databaseLengthGiven = false;
    QString m_startValue;
    QString m_endValue;
    QString m_description;
    GlyphValueRanges m_valueRanges;
    GlyphIncrementCodes m_incrementCodes;
};
