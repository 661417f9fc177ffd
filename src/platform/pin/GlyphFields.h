#pragma once

// The segments of a parcel-number format in PIN order, addressed from 1.

#include "platform/pin/GlyphField.h"
#include "platform/system/OneBasedList.h"

class GlyphFields : public OneBasedList<GlyphField> {
public:
    // The index of the segment whose letter is exactly `letter`; 0 when no
    // segment has it.
    int IndexOfLetter(const QString &letter) const;
};
