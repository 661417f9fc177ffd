#pragma once

// A parcel-number (PIN) format: a row of segments (GlyphField) with literal
// characters between them. It checks PINs, counts a segment up, and gives the
// input masks of the segments.
//
// The format is read from its setup text (PinGlyph::DeSerialize); the text
// form is described in ARCHITECTURE.md, "Parcel-number format text".

#include "platform/pin/GlyphFields.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class PinGlyph {
public:
    // Results of ValidatePin and IncrementPin.
    enum Result {
        Valid = 0,
        TooLong = 1,           // more characters than the format's length
        InvalidPin = 2,        // IncrementPin: the given PIN is not valid
        Incomplete = 3,        // fewer characters than the format's length
        InvalidCharacters = 4, // a character does not fit its place
        OutOfRange = 5,        // a segment value lies outside its range
        NoFurtherValue = 6,    // IncrementPin: the segment has no next value
        InvalidRequest = 7,    // IncrementPin: no such segment, or a bad mode
    };

    explicit PinGlyph(const QString &name = QString());

    QString Name() const { return m_name; }

    // Loads the format from its text; items are separated by `separator`.
    // Throws ProgramError 5 on a malformed text and then keeps the
    // format it had.
    void DeSerialize(const QString &text, const QString &separator);

    const GlyphFields &Fields() const { return m_fields; }
    // The index of the segment lettered `letter` (exact match); 0 for none.
    int FieldIndex(const QString &letter) const { return m_fields.IndexOfLetter(letter); }
    // The full length of a PIN, literals included; a PIN of this length is complete.
    int Length() const { return static_cast<int>(m_layout.size()); }
    // The number of literal characters; above 0 the PIN holds its literals.
    int LiteralCount() const;
    // The input mask of each segment; item i - 1 belongs to segment i.
    QStringList FieldMasks() const;

    // A PIN typed without its literals ("0010400010003000" for
    // "001-04-0001-0003-000"): the typed characters in the segments' places
    // with the literals between them. Empty when the text does not hold
    // exactly the segments' number of characters.
    QString WithLiterals(const QString &typed) const;

    // 0 valid, 3 incomplete, 4 invalid characters, 1 too long, 5 out of range.
    int ValidatePin(const QString &pin) const;
    // True when the format's mask takes the text as typed: at most Length()
    // characters, each literal in its place and every segment character of
    // its class (an incomplete PIN, the empty one included, fits; ranges
    // are not looked at).
    bool FitsMask(const QString &pin) const;

    // Counts segment `fieldIndex` of `pin` up and writes the result to
    // `nextPin` (left alone unless the result is 0). `reserved` is passed as 0.
    // `mode` is the step in decimal digits ("001" is 1); empty counts by 1.
    // Returns 0, 2 (pin invalid), 6 (no further value in the segment) or
    // 7 (no such segment, or a mode that is not a positive number).
    int IncrementPin(const QString &pin, QString &nextPin, int fieldIndex, int reserved,
                     const QString &mode) const;

private:
    static qint64 stepOfMode(const QString &mode);

    QString m_name;
    GlyphFields m_fields;
    // One entry per PIN position: the literal character, or nothing where a
    // segment's character stands (a literal may be any character, NUL too).
    std::vector<std::optional<QChar>> m_layout;
};
