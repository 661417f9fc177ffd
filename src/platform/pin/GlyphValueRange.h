#pragma once

#include <QString>

// The span of values one segment of a parcel number may take, both ends at the
// segment's full length, and the text of the "add child" entry that numbers
// new parcels in it.
struct GlyphValueRange {
    QString StartValue;
    QString EndValue;
    QString Description;
};
