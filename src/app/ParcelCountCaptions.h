#pragma once

#include <QString>

class PinGlyph;

// Captions of the two parcel-count report tools: the deepest folder level's
// segment name, and the name of the level above it, which is offered only
// when the first and deepest folder levels differ.
struct ParcelCountCaptions {
    bool showMin = false;
    QString minCaption;
    QString maxCaption;

    // Throws ProgramError (9, or 5 for an empty deepest level) when a level
    // letter names no segment of the format.
    static ParcelCountCaptions For(const QString &initialGranularity, const QString &maxGranularity,
                                   const PinGlyph &databaseGlyph);
};
