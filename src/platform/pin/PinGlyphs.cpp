/*
 * Keeps the formats in the order they were added and finds them by a linear search for the exact
 * key. Add refuses a taken key, so no two entries share one.
 */
#include "platform/pin/PinGlyphs.h"

#include <algorithm>
#include "platform/system/ProgramError.h"

bool PinGlyphs::Exists(const QString &key) const
{
    return std::any_of(m_items.begin(), m_items.end(), [&](const Entry &e) { return e.key == key; });
}

void PinGlyphs::Remove(const QString &key)
{
    std::erase_if(m_items, [&](const Entry &e) { return e.key == key; });
}

PinGlyph &PinGlyphs::Add(const QString &name, const QString &key)
{
    if (Exists(key))
        throw ProgramError(ErrorNumber::DuplicateKey);
    // The format lives on the heap, so references handed out survive growth of the vector and end
    // with Remove.
    m_items.push_back({key, std::make_unique<PinGlyph>(name)});
    return *m_items.back().glyph;
}

PinGlyph &PinGlyphs::Item(const QString &key) const
{
    for (const Entry &e : m_items) {
        if (e.key == key)
            return *e.glyph;
    }
    throw ProgramError(ErrorNumber::InvalidProcedureCall);
}
