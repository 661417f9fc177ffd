#pragma once

// Helpers that present parcel numbers by their segments: the SQL column list
// that splits the PIN column into one column per segment, and the display
// form of a PIN through the PIN column's edit mask. Part of the module
// modUtilities; the forms that read the program state sit beside the plain
// ones, which take everything as arguments.

#include <QString>

#include <functional>

class FieldDefinition;
class GlyphFields;
struct ProgramState;

namespace modUtilities {

using IdentifierQuoter = std::function<QString(const QString &)>;

// One "SUBSTRING(<pin>, <position>, <length>) AS <segment name>" item per
// segment, joined by "," without a blank; the PIN column and the names are
// quoted with `quote`. Positions and lengths are those of the stored PIN, or
// of the entered PIN when `displayForm` is true. Empty without segments.
QString GlyphFieldList(const GlyphFields *segments, bool displayForm, const QString &pinColumn,
                       const IdentifierQuoter &quote);

// The segment column list of the open project: the PIN column and the names
// quoted by the project's SQL dialect for its database kind. An error is
// reported by the program's standard error text, with the list built so far
// as its query, and gives the empty text.
QString BuildGlyphFieldList(ProgramState &state, const GlyphFields *segments, bool displayForm);

// As GlyphFieldList, appending to `list` as it goes, so that after an error
// `list` holds the items built before it.
void AppendGlyphFieldList(QString &list, const GlyphFields *segments, bool displayForm,
                          const QString &pinColumn, const IdentifierQuoter &quote);

// The PIN in the display form of the PIN column: formatted with the column's
// edit mask when its field definition is a masked-text one (control kind 4),
// else unchanged. `pinLength` is the PIN format's full length.
QString FormatPinForDisplay(const FieldDefinition *pinField, const QString &pin, int pinLength);

// The PIN in the display form of the open project's PIN column (the PIN
// column's field definition and the "Database" PIN format's length). Errors
// reach the caller (ProgramError 91 when no project is loaded).
QString FormatPinForDisplay(const ProgramState &state, const QString &pin);

// The PIN formatted with `mask` (see FormatPinWithMask) after the mask has
// lost one character, and its surrounding blanks, for every character by
// which the PIN is shorter than `pinLength`.
QString FormatPinForDisplay(const QString &pin, const QString &mask, int pinLength);

// Formats a text with a mask written in QLineEdit input-mask characters.
// Placeholders (A a N n X x 9 0 D d # H h B b, and @ &) take the text's
// characters in order; ">" upper-cases and "<" lower-cases what follows, "!"
// ends that; "\" makes the next character literal; a trailing ";c" (the
// blank character of an input mask) is ignored; other characters are copied.
// The output ends at the first placeholder for which the text has no
// character left; characters left over after the mask are appended.
QString FormatPinWithMask(const QString &pin, const QString &mask);

} // namespace modUtilities
