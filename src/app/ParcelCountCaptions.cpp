/*
 * Derives the report captions from the folder level letters by looking each up among the segments
 * of the database format.
 */
#include "app/ParcelCountCaptions.h"

#include "platform/pin/PinGlyph.h"
#include "platform/system/ProgramError.h"

ParcelCountCaptions ParcelCountCaptions::For(const QString &initialGranularity, const QString &maxGranularity,
                                             const PinGlyph &databaseGlyph)
{
    ParcelCountCaptions result;
    if (initialGranularity != maxGranularity) {
        if (maxGranularity.isEmpty())
            throw ProgramError(ErrorNumber::InvalidProcedureCall);
        // The level above is the preceding letter: for a deepest level of d or D, C is looked up.
        const QChar above(maxGranularity.at(0).toUpper().unicode() - 1);
        const int index = databaseGlyph.FieldIndex(QString(above));
        result.showMin = true;
        result.minCaption = databaseGlyph.Fields().Item(index).Name();
    }
    result.maxCaption = databaseGlyph.Fields().Item(databaseGlyph.FieldIndex(maxGranularity)).Name();
    return result;
}
