#pragma once

#include <QString>

// One two-character increment code of a segment. The increment command spells
// its mode text from a segment's codes (see PinGlyph::IncrementPin).
struct GlyphIncrementCode {
    QString Code;
};
