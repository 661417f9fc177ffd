/*
 * Holds a grid's record styles in the order they were added, as a child object of the view that
 * later calls of Of find again.
 */
#include "platform/grid/GridStyles.h"

#include <QAbstractItemView>

GridStyles::GridStyles(QObject *parent) : QObject(parent)
{
    // Of searches by this name; under another one it would make a new collection on each call.
    setObjectName("Styles");
}

GridStyles &GridStyles::Of(QAbstractItemView &grid)
{
    if (auto *styles = grid.findChild<GridStyles *>(QStringLiteral("Styles"), Qt::FindDirectChildrenOnly))
        return *styles;
    return *new GridStyles(&grid);
}

std::shared_ptr<GridStyle> GridStyles::Add(const QString &name)
{
    auto style = std::make_shared<GridStyle>();
    style->name = name;
    m_items << style;
    emit changed();
    return style;
}

std::shared_ptr<GridStyle> GridStyles::Find(const QString &name) const
{
    for (const auto &style : m_items)
        if (style->name.compare(name, Qt::CaseInsensitive) == 0)
            return style;
    return nullptr;
}
