#pragma once

// Which point class a parcel is linked with. Common areas take a centroid
// class and units a non-centroid class; when the class chosen in the
// point-class list is of the other kind, the user picks one of the needed
// kind (frmSelectPointClass) from the list's entries of that kind.

#include "maplink/PointClassTypes.h"

#include <QList>
#include <QString>

class PointClassChoice {
public:
    // A common area (type 1) while a non-centroid class (kind 0) is chosen,
    // or a unit (type 2) while a centroid class (kind 1) is chosen.
    static bool NeedsOtherKind(long parcelType, long pointClassKind);
    // The kind of a class picked in the dialog: 0 when the chosen class is a
    // centroid class, else 1.
    static long OtherKind(long pointClassKind) { return pointClassKind == 1 ? 0 : 1; }

    // What the dialog offers.
    struct Offer {
        // The first part of the first matching entry, as written
        // ("NonCentroid"); empty when none matches.
        QString typeText;
        // The class names (the entries' second parts) with their codes.
        QList<PointClassTypes::Item> classes;
        // The entry equal to the default class of the wanted kind; -1 for none.
        int preselected = -1;
    };
    // The entries of the other kind than pointClassKind, in list order.
    static Offer OtherKindClasses(const PointClassTypes &list, long pointClassKind,
                                  const QString &defaultCentroid, const QString &defaultNonCentroid);
};
