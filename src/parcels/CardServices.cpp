/*
 * Gives the batch questions a default that asks the single question once for each element, which a
 * subclass may replace with one query.
 */
#include "parcels/CardServices.h"

#include "base/frmMenus.h"

#include <QMenu>

void CardServices::ShowPopup(frmMenus &menu, const QPoint &globalPos)
{
    menu.mnuTools()->exec(globalPos);
}

QSet<long> CardServices::FolderParcelsWithGenealogy(const QList<long> &parcelIds, const QString &)
{
    // The prefix is not needed here, since the ids already limit the answer.
    return ParcelsWithGenealogy(parcelIds);
}

QSet<long> CardServices::ParcelsWithGenealogy(const QList<long> &parcelIds)
{
    QSet<long> found;
    for (long id : parcelIds)
        if (ParcelHasGenealogy(id))
            found.insert(id);
    return found;
}

QSet<QString> CardServices::LinkedViewRecords(int tabIndex, const QStringList &values)
{
    QSet<QString> found;
    for (const QString &value : values)
        if (LinkedViewHasRecord(tabIndex, value))
            found.insert(value);
    return found;
}
