/*
 * Keeps a format in two matching forms, the list of segments and a layout with one entry per PIN
 * position, and DeSerialize builds both side by side. Checking walks the layout for literals and
 * the segments for character classes and ranges. Counting validates the PIN first, lets one
 * GlyphField work out the next value and puts it back between the unchanged parts.
 */
#include "platform/pin/PinGlyph.h"

#include <QRegularExpression>

#include "platform/system/ProgramError.h"

namespace {

constexpr int kMaxSegments = 26; // lettered A to Z

} // namespace

PinGlyph::PinGlyph(const QString &name) : m_name(name) {}

void PinGlyph::DeSerialize(const QString &text, const QString &separator)
{
    GlyphFields fields;
    std::vector<std::optional<QChar>> layout;
    const QString sep = separator.isEmpty() ? QStringLiteral("~") : separator;
    for (const QString &item : text.split(sep, Qt::SkipEmptyParts)) {
        // An item without an equals sign is literal text. "Block=99~-~Lot=999" puts segment A at
        // position 1, the dash at 3 and segment B at 4, for a length of 6.
        if (!item.contains(u'=')) {
            layout.insert(layout.end(), item.begin(), item.end());
            continue;
        }
        if (fields.Count() == kMaxSegments)
            throw ProgramError(ErrorNumber::InvalidProcedureCall,
                               QStringLiteral("A PIN format has at most 26 segments."));
        const QString letter(QChar(u'A' + fields.Count()));
        const GlyphField field = GlyphField::Parse(item, letter, static_cast<int>(layout.size()) + 1);
        fields.Add(field);
        layout.insert(layout.end(), static_cast<size_t>(field.Length()), std::nullopt);
    }
    if (fields.Count() == 0)
        throw ProgramError(ErrorNumber::InvalidProcedureCall,
                           QStringLiteral("The PIN format has no segment."));
    // Stored only now because the steps above can throw; until then the members still hold the
    // previous format.
    m_fields = fields;
    m_layout = layout;
}

int PinGlyph::LiteralCount() const
{
    int count = 0;
    for (const auto &c : m_layout)
        count += c ? 1 : 0;
    return count;
}

QStringList PinGlyph::FieldMasks() const
{
    QStringList masks;
    for (const GlyphField &field : m_fields)
        masks << field.InputMask();
    return masks;
}

int PinGlyph::ValidatePin(const QString &pin) const
{
    // The length tests come first, so the indexing below stays inside the PIN.
    if (pin.size() < Length())
        return Incomplete;
    if (pin.size() > Length())
        return TooLong;
    for (size_t i = 0; i < m_layout.size(); ++i) {
        if (m_layout[i] && pin[static_cast<qsizetype>(i)] != *m_layout[i])
            return InvalidCharacters;
    }
    for (const GlyphField &field : m_fields) {
        if (!field.FitsPattern(pin.mid(field.StartPosition() - 1, field.Length())))
            return InvalidCharacters;
    }
    // A separate pass, because InRange needs values that fit their pattern and a wrong character
    // in a later segment must win over a range error in an earlier one.
    for (const GlyphField &field : m_fields) {
        if (!field.InRange(pin.mid(field.StartPosition() - 1, field.Length())))
            return OutOfRange;
    }
    return Valid;
}

bool PinGlyph::FitsMask(const QString &pin) const
{
    if (pin.size() > Length())
        return false;
    for (qsizetype i = 0; i < pin.size(); ++i) {
        const std::optional<QChar> &place = m_layout[static_cast<size_t>(i)];
        if (place && pin[i] != *place)
            return false;
    }
    for (const GlyphField &field : m_fields) {
        // For a segment the text has not reached yet mid gives an empty string, which
        // FitsPatternStart accepts.
        if (!field.FitsPatternStart(pin.mid(field.StartPosition() - 1, field.Length())))
            return false;
    }
    return true;
}

qint64 PinGlyph::stepOfMode(const QString &mode)
{
    if (mode.isEmpty())
        return 1;
    for (QChar c : mode) {
        if (c < u'0' || c > u'9')
            return 0;
    }
    // Up to 18 significant digits, so that counting never overflows.
    const QString digits = QString(mode).remove(QRegularExpression("^0+"));
    // "000" has no digits left here and converts to 0, which IncrementPin refuses as a step below
    // 1.
    return digits.size() > 18 ? 0 : digits.toLongLong();
}

int PinGlyph::IncrementPin(const QString &pin, QString &nextPin, int fieldIndex, int /*reserved*/,
                           const QString &mode) const
{
    const qint64 step = stepOfMode(mode);
    // Tested before the PIN, so a bad request is reported as such even when the PIN is invalid
    // too.
    if (fieldIndex < 1 || fieldIndex > m_fields.Count() || step < 1)
        return InvalidRequest;
    if (ValidatePin(pin) != Valid)
        return InvalidPin;
    const GlyphField &field = m_fields.Item(fieldIndex);
    QString value;
    if (!field.NextValue(pin.mid(field.StartPosition() - 1, field.Length()), step, value))
        return NoFurtherValue;
    // EndPosition is 1-based and therefore equals the 0-based index of the first character after
    // the segment: start 3 and length 2 end at 4, and mid(4) takes the rest.
    nextPin = pin.left(field.StartPosition() - 1) + value + pin.mid(field.EndPosition());
    return Valid;
}

QString PinGlyph::WithLiterals(const QString &typed) const
{
    // Each place without a literal uses up one typed character, so this test keeps next within the
    // text.
    if (typed.size() != Length() - LiteralCount())
        return QString();
    QString pin;
    pin.reserve(Length());
    qsizetype next = 0;
    for (const std::optional<QChar> &place : m_layout)
        pin += place ? *place : typed.at(next++);
    return pin;
}
