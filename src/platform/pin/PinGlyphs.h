#pragma once

// The parcel-number formats of the open project, by key. The program uses
// the item "Database", the format of the stored PINs.

#include "platform/pin/PinGlyph.h"

#include <QString>

#include <memory>
#include <vector>

class PinGlyphs {
public:
    bool Exists(const QString &key) const;
    // Removes the item of that key; nothing happens when there is none.
    void Remove(const QString &key);
    // Adds an empty format under `key` and returns it. Throws
    // ProgramError 457 when the key is taken: remove the old item first.
    PinGlyph &Add(const QString &name, const QString &key);
    // Throws ProgramError 5 when no item has that key.
    PinGlyph &Item(const QString &key) const;
    int Count() const { return static_cast<int>(m_items.size()); }

private:
    struct Entry {
        QString key;
        std::unique_ptr<PinGlyph> glyph;
    };
    std::vector<Entry> m_items;
};
