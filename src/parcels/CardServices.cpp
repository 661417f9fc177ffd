#include "parcels/CardServices.h"

#include "app/frmMenus.h"

#include <QMenu>

void CardServices::ShowPopup(frmMenus &menu, const QPoint &globalPos)
{
    menu.mnuTools()->exec(globalPos);
}

QSet<long> CardServices::ParcelsWithGenealogy(const QList<long> &parcelIds)
{
    QSet<long> found;
    for (long id : parcelIds)
        if (ParcelHasGenealogy(id))
            found.insert(id);
    return found;
}
