/*
 * Composes PINs for drawn parcels and moves them on until neither the grid nor the register holds
 * them. The caller first reports the existing rows through AddGridRow, then calls Pins for each
 * item; each PIN given out is recorded as a grid row, so items of one list cannot collide. Multi
 * items are numbered by floor in the unit segment, the other types by counting in the segments
 * before the condominium code. Answers from the register are cached for the life of the object, so
 * it should serve one list and not be kept while the register changes.
 */
#include "taskedit/parcels/DrawnParcelNumbers.h"

#include "base/text/NumberText.h"
#include "platform/pin/PinGlyph.h"
#include "platform/system/ProgramError.h"

namespace {

constexpr long MaxFloor = 9;

} // namespace

// Empty fields count, so "PIN||" is accepted with two empty texts; anything after the third field
// is ignored.
DrawnParcelNumbers::Item DrawnParcelNumbers::ParseItem(const QString &text)
{
    const QStringList fields = text.split(QLatin1Char('|'));
    if (fields.size() < 3)
        throw ProgramError(ErrorNumber::SubscriptOutOfRange);
    return {fields[0], fields[1], fields[2]};
}

// Puts a backslash before each wildcard and before the backslash itself: "A_1%" becomes "A\_1\%".
QString DrawnParcelNumbers::LikeLiteral(const QString &text)
{
    QString pattern;
    pattern.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    return pattern;
}

// Positions are 1-based. With segments at 1-2, 3-5, 6-8, 9-11 and 12-14, the code starts at 9, the
// unit at 12 with length 3, and the counted range runs from 3 to 9, one past its last character. A
// format of two segments has nothing to count in, and both range values stay 0.
DrawnParcelNumbers::DrawnParcelNumbers(const PinGlyph &glyph, long typeId, int floorsWanted, Register stored)
    : m_glyph(glyph), m_typeId(typeId), m_floorsWanted(floorsWanted), m_stored(std::move(stored))
{
    const GlyphFields &fields = glyph.Fields();
    m_fields = fields.Count();
    m_unitStart = fields.Item(m_fields).StartPosition();
    m_unitLength = fields.Item(m_fields).Length();
    m_codeStart = fields.Item(m_fields - 1).StartPosition();
    // Counting up changes segment n - 2, else n - 3, and nothing else.
    m_countedFrom = m_countedTo = 0;
    for (int i = qMax(1, m_fields - 3); i <= m_fields - 2; ++i) {
        const GlyphField &field = fields.Item(i);
        m_countedFrom =
            m_countedFrom == 0 ? field.StartPosition() : qMin(m_countedFrom, field.StartPosition());
        m_countedTo = qMax(m_countedTo, field.EndPosition() + 1);
    }
}

// Reads the unit segment as a number, so "007" is floor 7.
long DrawnParcelNumbers::floorOf(const QString &pin) const
{
    return NumberText::RoundToLong(NumberText::Val(pin.mid(m_unitStart - 1, m_unitLength)));
}

void DrawnParcelNumbers::AddGridRow(const QString &pin, const QString &featureId, bool adds)
{
    m_gridPins.insert(pin);
    m_gridFeatures.insert(featureId);
    if (!adds)
        return;
    // The start a Multi item's floors are compared by: up to its "CM0".
    const QString start = pin.left(m_codeStart + 2);
    const long floor = floorOf(pin);
    auto it = m_gridFloors.find(start);
    if (it == m_gridFloors.end())
        m_gridFloors.insert(start, floor);
    else
        *it = qMax(*it, floor);
}

// Standard keeps the item's own PIN; Common and Single keep only what precedes the code and get a
// fixed code and a unit of zeros. A Multi item leaves before the feature check, so a feature
// already in the grid can get further floors.
QStringList DrawnParcelNumbers::Pins(const Item &item)
{
    const QString prefix = item.pin.left(m_codeStart - 1);
    if (m_typeId > Standard)
        return floors(item, prefix);
    if (m_gridFeatures.contains(item.featureId))
        return {};
    QString pin = item.pin;
    const QString zeros(m_unitLength, QLatin1Char('0'));
    if (m_typeId == Common)
        pin = prefix + QStringLiteral("CA0") + zeros;
    else if (m_typeId == Single)
        pin = prefix + QStringLiteral("CS0") + zeros;
    const QString free = freePin(pin);
    if (free.isEmpty()) {
        m_unnumbered << pin;
        return {};
    }
    AddGridRow(free, item.featureId, true);
    return {free};
}

// Starts above the highest floor known from either the register or the grid. With 3 stored, 5 in
// the grid and 5 floors wanted, it begins at 6, gives 6 to 9, then sets m_floorsExceeded and drops
// the rest.
QStringList DrawnParcelNumbers::floors(const Item &item, const QString &prefix)
{
    const QString code = prefix + QStringLiteral("CM0");
    // Floors are read after the code itself, so that an item whose PIN is
    // shorter than the format still counts on from the floors given before.
    const auto floorAfterCode = [&](const QString &pin) {
        return NumberText::RoundToLong(NumberText::Val(pin.mid(code.size(), m_unitLength)));
    };
    auto stored = m_storedFloor.find(code);
    if (stored == m_storedFloor.end()) {
        const QString highest = m_stored.highestPin ? m_stored.highestPin(code) : QString();
        stored = m_storedFloor.insert(code, highest.isEmpty() ? 0 : floorAfterCode(highest));
    }
    long first = *stored + 1;
    // Floors already in the grid but not stored yet.
    if (auto it = m_gridFloors.constFind(code); it != m_gridFloors.cend())
        first = qMax(first, *it + 1);
    QStringList pins;
    for (long floor = first; floor < first + m_floorsWanted; ++floor) {
        if (floor > MaxFloor) {
            m_floorsExceeded = true;
            break;
        }
        pins << code + QString::number(floor).rightJustified(m_unitLength, QLatin1Char('0'));
    }
    for (const QString &pin : pins)
        AddGridRow(pin, item.featureId, false);
    // The floor is recorded under code itself. AddGridRow cuts its key at a fixed position, which
    // for a short PIN would take in unit digits and never match; hence the false passed above.
    if (!pins.isEmpty()) {
        long &highest = m_gridFloors[code];
        highest = qMax(highest, floorAfterCode(pins.last()));
    }
    return pins;
}

// Asks the grid first, then the register by pattern. In the five-segment example a PIN becomes its
// first 2 characters, six "_" and the rest from position 9. The set that comes back is kept, so
// counting within that range needs no further query. A PIN too short for the counted range is
// asked for exactly.
bool DrawnParcelNumbers::taken(const QString &pin)
{
    if (m_gridPins.contains(pin))
        return true;
    if (!m_stored.pinsLike)
        return false;
    // The PINs counting can reach from here differ only in the counted
    // segments: one question covers them all.
    const QString pattern = pin.size() >= m_countedTo - 1 && m_countedFrom > 0
                                ? LikeLiteral(pin.left(m_countedFrom - 1)) +
                                      QString(m_countedTo - m_countedFrom, QLatin1Char('_')) +
                                      LikeLiteral(pin.mid(m_countedTo - 1))
                                : LikeLiteral(pin);
    auto it = m_storedByPattern.find(pattern);
    if (it == m_storedByPattern.end())
        it = m_storedByPattern.insert(pattern, m_stored.pinsLike(pattern));
    return it->contains(pin);
}

// Follows known jumps before it counts. If 001 and 002 are taken, both are noted as leading to
// 003. A later item starting at 001 goes straight to 003, finds it given out, and counts on to
// 004. An empty entry marks a dead end.
QString DrawnParcelNumbers::freePin(const QString &pin)
{
    QStringList passed;
    QString candidate = pin;
    bool none = false;
    while (taken(candidate)) {
        passed << candidate;
        if (auto it = m_skip.constFind(candidate); it != m_skip.cend()) {
            if (it->isEmpty()) {
                none = true;
                break;
            }
            candidate = *it;
            continue;
        }
        QString next;
        int result = m_glyph.IncrementPin(candidate, next, m_fields - 2, 0, QStringLiteral("001"));
        // Only an exhausted segment moves the count to the one before it; any other failure ends
        // the search without a number.
        if (result == PinGlyph::NoFurtherValue)
            result = m_glyph.IncrementPin(candidate, next, m_fields - 3, 0, QStringLiteral("001"));
        if (result != PinGlyph::Valid) {
            none = true;
            break;
        }
        candidate = next;
    }
    const QString found = none ? QString() : candidate;
    // Every PIN passed leads here: the next count from any of them starts here.
    for (const QString &p : passed)
        m_skip.insert(p, found);
    return found;
}
