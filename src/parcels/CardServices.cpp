#include "CardServices.h"

#include "shell/frmMenus.h"

#include <QMenu>

void CardServices::ShowPopup(frmMenus &menu, const QPoint &globalPos)
{
    menu.mnuTools()->exec(globalPos);
}
