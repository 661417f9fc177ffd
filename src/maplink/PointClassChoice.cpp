/*
 * Tells whether the chosen point class clashes with the parcel type, and gathers the list entries
 * of the opposite kind, matching them by the text before ": ".
 */
#include "maplink/PointClassChoice.h"

#include <QStringList>

bool PointClassChoice::NeedsOtherKind(long parcelType, long pointClassKind)
{
    // A kind of -1 (none known) fits neither pair, so it never calls for another class.
    return (parcelType == 1 && pointClassKind == 0) || (parcelType == 2 && pointClassKind == 1);
}

PointClassChoice::Offer PointClassChoice::OtherKindClasses(const PointClassTypes &list, long pointClassKind,
                                                           const QString &defaultCentroid,
                                                           const QString &defaultNonCentroid)
{
    const QString wanted = pointClassKind == 1 ? QStringLiteral("NONCENTROID") : QStringLiteral("CENTROID");
    const QString preferred = pointClassKind == 1 ? defaultNonCentroid : defaultCentroid;
    Offer offer;
    bool typeTaken = false;
    for (int i = 0; i < list.Count(); ++i) {
        const QStringList parts = list.item(i).text.split(QStringLiteral(": "));
        if (parts.at(0).toUpper() != wanted)
            continue;
        if (!typeTaken) {
            offer.typeText = parts.at(0);
            typeTaken = true;
        }
        const QString name = parts.value(1);
        // The size before the append is this entry's position among the offered classes, not in
        // the whole list: preferring C in "NonCentroid: A", "Centroid: B", "Centroid: C" gives 1.
        if (offer.preselected < 0 && name == preferred)
            offer.preselected = int(offer.classes.size());
        offer.classes.append({name, list.item(i).code});
    }
    return offer;
}
