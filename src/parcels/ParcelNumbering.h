#pragma once

// The next free parcel number in one segment of the parcel-number format.
// Part of the module modUtilities. A PIN is taken apart around the counted
// segment (prefix, segment value, suffix); missing folder levels and later
// segments are filled with their lowest values; then the segment is counted
// up until a number is found that the parcel table does not hold.
//
// Results: a complete PIN; InvalidPinResult when the format refuses the start
// PIN; the empty text when the segment has no further value or an error
// occurred (reported with the program's error text).

#include <QString>

class PinGlyph;
struct ProgramState;

namespace modUtilities {

inline constexpr auto InvalidPinResult = "INVALID PIN";

// The parts of a PIN around segment `segmentIndex`.
struct PinParts {
    QString prefix;
    QString segment;
    QString suffix;
};
PinParts SplitPin(const PinGlyph &format, const QString &pin, int segmentIndex);

// The counting step of a segment spelled from its increment codes: the first
// character of each code but the last, then the last code's second character.
QString IncrementMode(const PinGlyph &format, int segmentIndex);

// The prefix completed with the lowest values of the segments between the
// deepest folder level (`blockIndex`) and the counted segment, when it is
// shorter than the counted segment's start.
QString CompletePrefix(const PinGlyph &format, const QString &prefix, int segmentIndex, int blockIndex);
// The suffix completed with the lowest values of the segments after the
// counted one.
QString CompleteSuffix(const PinGlyph &format, const QString &suffix, int segmentIndex);

// First free number after the PIN (completed from the segment's lowest
// value). `folderPrefix` stands for an empty prefix: the PIN prefix of the
// folder selected in the tree. `failed`, when given, tells an empty result
// after a reported error from a segment that has no further value.
QString GetNextAvailableParcel(ProgramState &state, const QString &pin, int segmentIndex,
                               const QString &folderPrefix, bool *failed = nullptr);
// First free number above the highest one already used under the prefix.
QString GetNextMaxParcel(ProgramState &state, const QString &pin, int segmentIndex,
                         const QString &folderPrefix, bool *failed = nullptr);

} // namespace modUtilities
