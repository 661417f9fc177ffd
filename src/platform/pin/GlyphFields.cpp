/*
 * Finds a segment by its letter, case-sensitively, scanning from index 1.
 */
#include "platform/pin/GlyphFields.h"

int GlyphFields::IndexOfLetter(const QString &letter) const
{
    for (int i = 1; i <= Count(); ++i) {
        if (Item(i).Letter() == letter)
            return i;
    }
    return 0;
}
