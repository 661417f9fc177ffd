/*
 * Builds a function that names a parcel from the parcel grid's row first and from the link runs
 * second.
 */
#include "maplink/ShownPins.h"

#include "maplink/LinkingRuns.h"
#include "maplink/MapLinkWindow.h"

#include "base/state/ProgramState.h"
#include "platform/db/SqlDialect.h"

ShownPins::Pin ShownPins::Of(ProgramState &state, MapLinkWindow &window, LinkingRuns &runs)
{
    // Captures by reference, so state, window and runs must outlive the returned function.
    return [&state, &window, &runs](qint64 parcelId) {
        const ParcelRows rows = window.ParcelGridRowsOf({long(parcelId)});
        if (rows.Count() > 0 && state.sqlDialect) {
            const QVariant pin = rows.Value(0, state.colPin);
            if (!pin.isNull())
                return state.sqlDialect->PinToText(pin);
        }
        return runs.LinkingPin(parcelId);
    };
}
