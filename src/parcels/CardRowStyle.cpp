/*
 * Picks a row's style name by testing the active mark first, then whether the PIN is complete; the
 * status matters only for a complete PIN.
 */
#include "parcels/CardRowStyle.h"

QString CardRowStyle::Choose(const QString &active, bool pinComplete, const QString &status)
{
    if (active == QLatin1String("N")) {
        if (!pinComplete)
            return QStringLiteral("MraUnknownRetired");
        return status == QLatin1String("H") ? QStringLiteral("MraFabricHistory") : QStringLiteral("MraRetired");
    }
    if (!pinComplete)
        return QStringLiteral("MraUnknown");
    if (status == QLatin1String("L") || status == QLatin1String("B"))
        return QStringLiteral("MraLinked");
    return QStringLiteral("MraUnlinked");
}
