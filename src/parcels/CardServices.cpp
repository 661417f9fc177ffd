#include "parcels/CardServices.h"

#include "base/frmMenus.h"

#include <QMenu>

void CardServices::ShowPopup(frmMenus &menu, const QPoint &globalPos)
{
    menu.mnuTools()->exec(globalPos);
}
