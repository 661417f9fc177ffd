#include "maplink/ShownPins.h"

#include "maplink/MapLinkWindow.h"

#include "base/state/ProgramState.h"
#include "platform/db/SqlDialect.h"

ShownPins::Pin ShownPins::Of(ProgramState &state, MapLinkWindow &window)
{
    return [&state, &window](qint64 parcelId) {
        const ParcelRows rows = window.ParcelGridRowsOf({long(parcelId)});
        if (rows.Count() > 0 && state.sqlDialect) {
            const QVariant pin = rows.Value(0, state.colPin);
            if (!pin.isNull())
                return state.sqlDialect->PinToText(pin);
        }
        return window.LinkingPin(parcelId);
    };
}
