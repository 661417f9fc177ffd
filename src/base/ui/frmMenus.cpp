/*
 * Builds the tools pop-up menu with its parcel type submenu and lets callers reach the entries by
 * object name. The constructor names each action as it adds it, and Item, SetVisible and
 * SetCaption find it again by that name. A click on one of the three type entries leaves as the
 * ChangeParcelType signal with its number.
 */
#include "base/ui/frmMenus.h"

#include <QAction>
#include <QMenu>

frmMenus::frmMenus(QObject *parent) : QObject(parent)
{
    setObjectName("frmMenus");
    // The menu has no parent, because a widget's parent must be a widget and this object is none;
    // the destructor therefore deletes it.
    m_tools = new QMenu;
    m_tools->setObjectName("mnuTools");
    add(m_tools, "mnuForceParcel", "Force XXX to Unlinked");
    add(m_tools, "Separator1", "-");
    add(m_tools, "mnuUnlinkParcel", "Unlink Parcels From Map");
    add(m_tools, "Separator2", "-");
    add(m_tools, "mnuCreateFolder", "Create XXX Folder");
    add(m_tools, "mnuIncrementSingle", "Increment XXX Entry");
    add(m_tools, "mnuIncrementMultiple", "Increment XXX Entry Custom");
    add(m_tools, "Separator3", "-");
    QAction *type = add(m_tools, "mnuChangeParcelType", "Change Parcel Type");
    // As a child of m_tools the submenu is deleted with it, and Item's recursive search reaches
    // its entries.
    auto *types = new QMenu(m_tools);
    types->setObjectName("mnuChangeParcelTypeMenu");
    type->setMenu(types);
    add(types, "mnuCondoCommon", "Condo Common Area")->setCheckable(true);
    add(types, "mnuCondoUnit", "Condo Unit")->setCheckable(true);
    add(types, "mnuStandardParcel", "Standard Parcel")->setCheckable(true);
    const struct {
        const char *name;
        long newType;
    } parcelTypes[] = {{"mnuCondoCommon", 1}, {"mnuCondoUnit", 2}, {"mnuStandardParcel", 3}};
    // This must follow the adding of the entries, since Item finds them by name. The number is
    // copied into the lambda, which outlives the loop.
    for (const auto &item : parcelTypes) {
        const long newType = item.newType;
        connect(Item(item.name), &QAction::triggered, this,
                [this, newType] { emit ChangeParcelType(newType); });
    }
    add(m_tools, "Separator4", "-");
    add(m_tools, "mnuGenealogyReport", "Quick Genealogy Report");
}

frmMenus::~frmMenus()
{
    delete m_tools;
}

QAction *frmMenus::add(QMenu *menu, const char *name, const char *caption)
{
    // A caption of "-" makes a separator, which gets a name like any item and so can be hidden by
    // SetVisible.
    QAction *action =
        QLatin1String(caption) == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

QAction *frmMenus::Item(const QString &name) const
{
    return m_tools->findChild<QAction *>(name);
}

void frmMenus::SetVisible(const QString &name, bool visible)
{
    // An unknown name is passed over silently.
    if (QAction *a = Item(name))
        a->setVisible(visible);
}

void frmMenus::SetCaption(const QString &name, const QString &caption)
{
    if (QAction *a = Item(name))
        a->setText(caption);
}

QStringList frmMenus::VisibleItems() const
{
    QStringList names;
    for (QAction *a : m_tools->actions()) {
        // Skipping a hidden parent also leaves out its submenu entries, even those that are
        // visible themselves.
        if (!a->isVisible())
            continue;
        names << a->objectName();
        if (a->menu())
            for (QAction *sub : a->menu()->actions())
                if (sub->isVisible())
                    names << sub->objectName();
    }
    return names;
}
