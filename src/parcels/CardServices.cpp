#include "parcels/CardServices.h"

#include "app/frmMenus.h"

#include <QMenu>

void CardServices::ShowPopup(frmMenus &menu, const QPoint &globalPos)
{
    menu.mnuTools()->exec(globalPos);
}
