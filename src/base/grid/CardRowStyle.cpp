/*
 * Picks a row's style name by testing the ACTIVE text first, then the PIN, then the status, so an
 * incomplete PIN outranks a historical or a linked status.
 */
#include "base/grid/CardRowStyle.h"

#include "base/text/TaskVocabulary.h"

QString CardRowStyle::Choose(const QString &active, bool pinComplete, const QString &status)
{
    if (active == ParcelActive::No) {
        if (!pinComplete)
            return QStringLiteral("MraUnknownRetired");
        return status == ParcelStatus::Historical ? QStringLiteral("MraFabricHistory")
                                                  : QStringLiteral("MraRetired");
    }
    if (!pinComplete)
        return QStringLiteral("MraUnknown");
    if (IsLinked(status))
        return QStringLiteral("MraLinked");
    return QStringLiteral("MraUnlinked");
}
